// The page's sound output sleeps when nothing plays and wakes for the next sound, which is heard
// whole: on the settled start screen the audio context is suspended; a press's sound then waits
// for it to run again; and a sound with no press before it (a time-out's), asked for while the
// context is suspended, waits for it too.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';

let server;
let browser;

before(async () => {
  server = await h.serveSite();
  browser = await h.launchFresh();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Before the page's own scripts: the page's audio context, each change of its state, and each
// effect started (the context's state then, the effect's length, and where it ended).
function watchSound() {
  const watched = {context: null, changes: [], starts: [], suspended: []};
  window.soundByTest = watched;
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(...args) {
      super(...args);
      watched.context = this;
      this.addEventListener('statechange', () => {
        watched.changes.push([performance.now(), this.state]);
      });
    }
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    const context = this.context;
    const entry = {at: performance.now(), state: context.state, from: context.currentTime,
                   duration: this.buffer.duration, ended: null, to: null};
    watched.starts.push(entry);
    this.addEventListener('ended', () => {
      entry.ended = performance.now();
      entry.to = context.currentTime;
    });
    return start.apply(this, args);
  };
}

async function open(query) {
  const context = await browser.newContext(h.phone);
  await context.addInitScript(watchSound);
  const opened = await h.openGame(context, server.url + query);
  return {...opened, context};
}

const sound = (page) => page.evaluate(() => {
  const w = window.soundByTest;
  return {state: w.context ? w.context.state : 'none', changes: w.changes, starts: w.starts,
          suspended: w.suspended};
});

// Heard whole: started on a running context, played to its end, and the context not suspended
// between.
function assertWhole(s, entry, what) {
  assert.ok(entry, `no ${what} started: ${JSON.stringify(s.starts)}`);
  assert.equal(entry.state, 'running', `${what} started on a context ${entry.state}`);
  assert.ok(entry.to - entry.from >= entry.duration - 0.01,
            `${what} stopped after ${entry.to - entry.from} s of ${entry.duration} s`);
  const between = s.changes.filter(([t, state]) => t > entry.at && t < entry.ended &&
                                                   state !== 'running');
  assert.deepEqual(between, [], `the context left running while ${what} played`);
}

test('asleep on the settled start screen, a press\'s sound waits for the output and is heard ' +
     'whole', async () => {
  const {page, problems, context} = await open('?seed=3&ad-fill=never');
  await h.until(page, 'the start screen', h.settled('Start'));
  await h.waitFor(page, 'the sound output asleep', () => {
    const w = window.soundByTest;
    return w.context && w.context.state === 'suspended';
  }, undefined, 20000);
  const before = (await sound(page)).starts.length;
  await h.tap(page, 'Start/StartButton');
  await h.waitFor(page, 'the press\'s sound played out', (n) => {
    const starts = window.soundByTest.starts;
    return starts.length > n && starts[n].ended !== null;
  }, before);
  const s = await sound(page);
  assertWhole(s, s.starts[before], 'the press\'s sound');
  assert.deepEqual(problems, []);
  await context.close();
});

test('a time-out\'s sound asked for while the output is suspended is heard whole', async () => {
  const {page, problems, context} = await open('?seed=11&ad-fill=never');
  // Once the third tick of the question's last seconds has played out, the context is
  // suspended, with no press: the time-out's sound comes about a second later.
  await page.evaluate(() => {
    const w = window.soundByTest;
    let ticks = 0;
    const start = AudioBufferSourceNode.prototype.start;
    AudioBufferSourceNode.prototype.start = function (...args) {
      const shortest = Math.min(...w.starts.map((e) => e.duration), this.buffer.duration);
      if (window.timedByTest && this.buffer.duration === shortest && ++ticks === 3) {
        this.addEventListener('ended', () => {
          this.context.suspend().then(() => w.suspended.push(performance.now()));
        });
      }
      return start.apply(this, args);
    };
  });
  await h.playToCountdown(page);
  await page.evaluate(() => {
    window.timedByTest = true;
  });
  await h.until(page, 'the time-out\'s end screen', (x) => x.panels[0] === 'End' &&
                                                          h.settled('End')(x), 20000);
  const started = await h.waitFor(page, 'the time-out\'s sound started', () => {
    const w = window.soundByTest;
    const found = w.suspended.length === 1 && w.starts.find((e) => e.at > w.suspended[0]);
    return found ? found.state : null;
  });
  assert.equal(started, 'running', `the time-out's sound started on a context ${started}`);
  await h.waitFor(page, 'the time-out\'s sound played out', () => {
    const w = window.soundByTest;
    return w.starts.find((e) => e.at > w.suspended[0]).ended !== null;
  });
  const s = await sound(page);
  const timeOut = s.starts.find((e) => e.at > s.suspended[0]);
  assertWhole(s, timeOut, 'the time-out\'s sound');
  assert.ok(timeOut.duration > Math.min(...s.starts.map((e) => e.duration)), 'not a tick');
  assert.deepEqual(problems, []);
  await context.close();
});
