// A page at rest costs a phone nothing: once the start screen has settled and nothing is due, the
// game asks for no animation frame; while ad loads fail, it wakes only when the ads answer and
// when the interstitial is asked for again, 10 s after each failure; and its sound output sleeps.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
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

// Keeps, in the page, when each animation frame that ran the game began and when each of the
// game's log lines came, and the page's audio context.
function recordFramesAndLog() {
  window.__idle = {frames: [], log: [], audio: null};
  const Audio = window.AudioContext;
  window.AudioContext = class extends Audio {
    constructor(...args) {
      super(...args);
      window.__idle.audio = this;
    }
  };
  const ask = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => ask((t) => {
    const start = performance.now();
    const from = window.snapsumFrames ? window.snapsumFrames() : 0;
    callback(t);
    if (window.snapsumFrames && window.snapsumFrames() !== from) {
      window.__idle.frames.push(start);
    }
  });
  const log = console.log.bind(console);
  console.log = (...args) => {
    window.__idle.log.push([performance.now(), String(args[0])]);
    log(...args);
  };
}

async function open(url) {
  const context = await browser.newContext({...h.phone});
  await context.addInitScript(recordFramesAndLog);
  const {page, problems} = await h.openGame(context, url);
  return {page, problems, context};
}

// The page's own clock, waited on in the page, for `ms`.
const rest = (page, ms) => page.evaluate((wait) => new Promise((done) => setTimeout(done, wait)), ms);

// The start-up overlay's window (4 s from the start) is over and the start screen has settled.
const atRest = (s) => h.settled('Start')(s) && !h.node(s, 'StartupOverlay').active;

// The two pages wait out their seconds at once, each in a context of its own.
describe('a page at rest', {concurrency: true}, () => {
  test('settled with nothing due, the start screen runs no frame for 10 s', async () => {
    const {page, problems, context} = await open(server.url + '?seed=3&ad-fill=always');
    await h.until(page, 'the start-up interstitial', (s) => s.ads.interstitial === 'shown' &&
                                                           h.node(s, 'Interstitial/Close').active);
    await h.tap(page, 'Interstitial/Close');
    // Every ad loaded, the overlay's window over and the 10 s cool-down after the interstitial
    // run out: nothing is due any more.
    await h.until(page, 'the cool-down over', (s) => atRest(s) && s.ads.m_timeShowInter <= 0 &&
                                                    s.ads.interstitial === 'loaded' &&
                                                    s.ads.bannerShown, 30000);
    const frames = await page.evaluate(() => window.snapsumFrames());
    await rest(page, 10000);
    assert.equal(await page.evaluate(() => window.snapsumFrames()), frames,
                 'the game ran frames with nothing due');
    // Nothing has played for 10 s (the close's tap the last): the output sleeps.
    assert.equal(await page.evaluate(() => window.__idle.audio && window.__idle.audio.state),
                 'suspended', 'the sound output is awake at rest');
    assert.deepEqual(problems, []);
    await context.close();
  });

  test('while ads fail to load, frames run only when the ads answer and at each retry',
       async () => {
    const {page, problems, context} = await open(server.url + '?seed=3&ad-fill=never');
    await h.until(page, 'the start screen at rest', atRest);
    const from = await page.evaluate(() => performance.now());
    // Two rounds of the interstitial's retry and its answer.
    await rest(page, 21000);
    const {frames, log} = await page.evaluate(() => window.__idle);
    // The due moments: each ad's answer (its log line) and the retry 10 s after each failure.
    const due = [];
    for (const [at, line] of log) {
      if (/^Handle\w+ event received/.test(line)) {
        due.push({at, what: line.match(/^Handle\w+/)[0], frames: 0});
        if (line.startsWith('HandleInterstitialFailedToLoad')) {
          due.push({at: at + 10000, what: 'the interstitial asked for again', frames: 0});
        }
      }
    }
    const seen = frames.filter((t) => t >= from);
    // A frame is the nearest due moment's when it begins a little before it (the answer's own
    // frame logs it) up to a second after (a busy machine may run a timer late).
    const stray = [];
    for (const t of seen) {
      const near = due.filter((d) => t >= d.at - 250 && t <= d.at + 1000);
      const moment = near.sort((a, b) => Math.abs(t - a.at) - Math.abs(t - b.at))[0];
      if (moment) {
        ++moment.frames;
      } else {
        stray.push(((t - from) / 1000).toFixed(3) + ' s');
      }
    }
    const asked = due.filter((d) => d.what === 'the interstitial asked for again' &&
                                    d.at >= from && d.at < from + 20000);
    assert.ok(asked.length >= 1, `no retry in the 21 s watched: ${JSON.stringify(log)}`);
    assert.ok(asked.every((d) => d.frames >= 1), `a retry ran no frame: ${JSON.stringify(due)}`);
    assert.deepEqual(stray, [], 'frames at no due moment');
    for (const d of due) {
      assert.ok(d.frames <= 2, `${d.frames} frames at ${d.what}`);
    }
    assert.deepEqual(problems, []);
    await context.close();
  });
});
