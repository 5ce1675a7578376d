// The time heard and more of it, on the page: the last three seconds of a timed question tick
// through Web Audio and "3 seconds" is said once in the live region; with ?more-time in the
// address a timed question allows 15 s (4 s of the game's time into it, 10 s or more are left),
// its game over says so and stores no best, and the page's switch turns the assist off again.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';

const {until, tap, settled} = h;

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

// Before the page's own scripts: each buffer Web Audio is given to play (the effects, made once)
// and each one started, and the live region's lines as they come.
function watchSoundAndSpeech() {
  window.buffersByTest = [];
  window.startedByTest = [];
  const make = AudioContext.prototype.createBuffer;
  AudioContext.prototype.createBuffer = function (...args) {
    const buffer = make.apply(this, args);
    window.buffersByTest.push(buffer);
    return buffer;
  };
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.startedByTest.push(window.buffersByTest.indexOf(this.buffer));
    return start.apply(this, args);
  };
  window.heardByTest = [];
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const added of change.addedNodes) {
          window.heardByTest.push(added.textContent);
        }
      }
    }).observe(document.getElementById('announce'), {childList: true, subtree: true});
  });
}

async function open(query) {
  const context = await browser.newContext(h.phone);
  await context.addInitScript(watchSoundAndSpeech);
  const opened = await h.openGame(context, server.url + query);
  return {...opened, context};
}

// How many times the tick was started: the shortest of the effects the page was given.
const ticks = (page) => page.evaluate(() => {
  const lengths = window.buffersByTest.map((b) => b.duration);
  const tick = lengths.indexOf(Math.min(...lengths));
  return window.startedByTest.filter((i) => i === tick).length;
});
const heard = (page) => page.evaluate(() => window.heardByTest);

test('the last three seconds tick and "3 seconds" is said once', async () => {
  const {page, context, problems} = await open('?seed=11&ad-fill=never');
  await h.playToCountdown(page);
  const before = (await heard(page)).length;
  const ticksBefore = await ticks(page);
  await until(page, 'the time-out\'s end screen', (s) => s.panels[0] === 'End' && settled('End')(s),
              20000);
  assert.equal(await page.evaluate(() => window.buffersByTest.length), 4, 'four effects made');
  assert.equal(await ticks(page) - ticksBefore, 3, 'a tick at 3, 2 and 1 s left');
  const said = (await heard(page)).slice(before);
  assert.deepEqual(said.filter((line) => /second/.test(line)), ['3 seconds']);
  assert.ok(said.some((line) => line.startsWith('Time is up')), said.join(' / '));
  assert.deepEqual(problems, []);
  await context.close();
});

test('?more-time gives 15 s a question, keeps its best apart and is switched off', async () => {
  const {page, context, problems} = await open('?seed=11&ad-fill=never&more-time');
  assert.equal((await h.state(page)).moreTime, true);
  const timed = await h.playToCountdown(page);
  assert.ok(timed.timer.left > 14 && timed.timer.left <= 15, `${timed.timer.left} s at first`);
  const later = await until(page, '4 s of the game\'s time into the question',
                            (s) => s.time >= timed.time + 4);
  // A state read later than 4 s in (a busy machine) is given back the time it came late by.
  assert.ok(later.timer.counting && later.timer.left + (later.time - timed.time - 4) >= 10,
            `4 s in: ${JSON.stringify(later.timer)} at ${later.time}, timed from ${timed.time}`);

  const wrong = (Number(later.right) + 1) % 4;
  await tap(page, `Play/Answers/${wrong}`);
  const end = await until(page, 'the end screen', (s) => s.panels[0] === 'End' && settled('End')(s));
  assert.equal(h.node(end, 'End/Card/MoreTime').active, true);
  assert.equal(h.node(end, 'End/Card/NewBest').active, false);
  assert.equal(end.announce, 'Game over: score 1, best 1, with more time');
  assert.equal(await h.storedValue(page, 'Best Score'), null, 'nothing stored');

  assert.equal(await page.evaluate(() => window.snapsumSetMoreTime(false)), false);
  assert.equal((await h.state(page)).moreTime, false);
  assert.equal(await page.evaluate(() => window.snapsumSetMoreTime(true)), true);
  assert.deepEqual(problems, []);
  await context.close();
});
