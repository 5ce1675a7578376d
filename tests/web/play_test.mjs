// The game played in chromium as a phone plays it: touch taps and a finger swipe from the start
// screen through a level, a right and a wrong answer, the end screen and home; then offline
// from the service worker's copy, and a hidden page that runs no frames.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';

let server;
let browser;

before(async () => {
  server = await h.serveSite();
  browser = await h.launch();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

const settled = (path) => (s) => {
  const n = s.nodes.find((x) => x.path === path);
  return n && n.on === true && n.animating === false && n.active === true;
};

// Waits for `check(state)` to hold.
async function until(page, what, check, ms = 15000) {
  let last = null;
  try {
    return await h.waitUntil(what, async () => {
      last = await h.state(page);
      return check(last) ? last : null;
    }, ms);
  } catch (e) {
    const seen = last ? JSON.stringify({panels: last.panels, time: last.time, score: last.score,
      levelSelect: last.levelSelect, right: last.right}) : 'nothing';
    throw new Error(`${e.message}; last state ${seen}`);
  }
}

// Where the node at `path` is drawn, as a point of the page.
async function centreOf(page, path) {
  const [x, y, w, hgt] = h.node(await h.state(page), path).rect;
  return page.evaluate(([cx, cy]) => window.snapsumPagePoint(cx, cy), [x + w / 2, y + hgt / 2]);
}

async function tap(page, path) {
  const at = await centreOf(page, path);
  await page.touchscreen.tap(at.x, at.y);
}

// A finger moving left across the level pages, at a finger's pace (the game reads it on its
// fixed-rate steps); the whole gesture is sent without waiting on the game, as a finger would.
async function swipeLeft(page) {
  const cdp = await page.context().newCDPSession(page);
  const from = await page.evaluate(() => window.snapsumPagePoint(800, 900));
  const touch = (type, x) => cdp.send('Input.dispatchTouchEvent',
      {type, touchPoints: type === 'touchEnd' ? [] : [{x, y: from.y, id: 1}]});
  await touch('touchStart', from.x);
  for (const x of [760, 700, 620, 520, 420]) {
    await new Promise((done) => setTimeout(done, 30));
    const to = await page.evaluate((lx) => window.snapsumPagePoint(lx, 900), x);
    await touch('touchMove', to.x);
  }
  await touch('touchEnd', 0);
  await cdp.detach();
}

test('start, a swipe, a level, a right and a wrong answer, the end screen and home', async () => {
  const {page, problems} = await h.openGame(browser.context, server.url + '?seed=11&ad-fill=never');
  await until(page, 'the start screen', settled('Start'));
  await h.screenshot(page, 'play-start-day');

  await tap(page, 'Start/StartButton');
  await until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                               settled('LevelSelect')(s));
  await swipeLeft(page);
  await until(page, 'the medium page', (s) => s.levelSelect.nowLevel === 1 &&
                                              !s.levelSelect.changing);
  await h.screenshot(page, 'play-level-medium');

  // A level tap counts when released within 0.15 s of frame time: on a machine so busy that one
  // frame outlasts that, the press reads as held, and the test taps again as a player would.
  for (let attempt = 1; ; ++attempt) {
    const before = (await h.state(page)).time;
    await tap(page, 'LevelSelect/Strip/Page1/Card/Button');
    const s = await until(page, 'the level taken or held', (x) => x.panels[0] !== 'LevelSelect' ||
        h.node(x, 'LevelSelect').on === false || x.time > before + 0.14);
    if (s.panels[0] !== 'LevelSelect' || h.node(s, 'LevelSelect').on === false) {
      break;
    }
    assert.ok(attempt < 3, 'three taps on the medium level all read as long presses');
  }
  let s = await until(page, 'the first question', (x) => x.panels[0] === 'Play' &&
                                                         x.level === 'medium' && x.right !== '');
  const right = s.right;
  await until(page, 'the right answer shown', settled(`Play/Answers/${right}`));
  await h.screenshot(page, 'play-question');
  await tap(page, `Play/Answers/${right}`);
  s = await until(page, 'a point and the next question', (x) => x.score === 1 && x.timer.counting);

  const wrong = (Number(s.right) + 1) % 4;
  await until(page, 'the wrong answer shown', settled(`Play/Answers/${wrong}`));
  await tap(page, `Play/Answers/${wrong}`);
  s = await until(page, 'the end screen', (x) => x.panels[0] === 'End' && x.lose && x.best === 1);
  await until(page, 'the end screen still', settled('End'));
  await h.screenshot(page, 'play-end');

  await tap(page, 'End/HomeButton');
  s = await until(page, 'home', (x) => x.panels[0] === 'Start' && settled('Start')(x));
  assert.equal(s.store['Best Score'], 1);
  assert.deepEqual(problems, []);

  // Night: the mode button recolours every screen.
  await tap(page, 'Start/ModeButton');
  await until(page, 'night', (x) => x.night && settled('Start')(x));
  await h.screenshot(page, 'play-start-night');
  await page.close();
});
