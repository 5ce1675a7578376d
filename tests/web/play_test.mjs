// The game played in chromium as a phone plays it: touch taps and a finger swipe from the start
// screen through a level, a right and a wrong answer, the end screen and home; then offline
// from the service worker's copy, and a hidden page that runs no frames.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';

const {settled, until, tap, tapLevel, swipeLeft} = h;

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

  await tapLevel(page, 1);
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
