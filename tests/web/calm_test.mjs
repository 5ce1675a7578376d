// What the page does for a player who needs it calm and plain: the small texts read from the
// real pixels by day and by night on a phone 360 CSS pixels wide, the browser's back button does
// what Escape does, a wrong answer and a time-out vibrate the phone (never with the sound off),
// and reduced motion draws the pops at their place, from the start or once the setting changes.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';
import {drawnContrast} from './pixels.mjs';

const {settled, until, tap, tapLevel} = h;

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

const game = () => server.url + '?seed=11&ad-fill=never';

async function open(options = {}) {
  const context = await browser.newContext({...h.phone, ...options});
  const opened = await h.openGame(context, game());
  return {...opened, context};
}

// The text at `path` reads at 4.5:1 from its pixels; the frame may be drawn a moment after the
// state says so, so the pixels are read again for a while before this fails.
async function expectReadable(t, page, path, look) {
  let last = null;
  await h.waitUntil(`${path} to read at 4.5:1 by ${look}`, async () => {
    last = await drawnContrast(page, path);
    return last.ratio >= 4.5;
  }, 5000).catch((e) => {
    throw new Error(`${e.message}: ${JSON.stringify(last)}`);
  });
  t.diagnostic(`${look} ${path}: ${last.ink} on ${last.ground} is ${last.ratio.toFixed(2)}:1`);
}

test('the small texts read at 4.5:1 from the pixels, by day and by night', async (t) => {
  const {page, context, problems} = await open({viewport: {width: 360, height: 740}});
  for (const look of ['day', 'night']) {
    await until(page, 'the start screen', settled('Start'));
    if (look === 'night') {
      await tap(page, 'Start/ModeButton');
      await until(page, 'night', (s) => s.night && settled('Start')(s));
    }
    await expectReadable(t, page, 'Start/Tagline', look);
    await tap(page, 'Start/StartButton');
    await until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                                 settled('LevelSelect')(s));
    await expectReadable(t, page, 'LevelSelect/Strip/Page0/Card/Hint', look);
    await tapLevel(page, 0);
    const s = await until(page, 'the first question', (x) => x.panels[0] === 'Play' &&
                                                             x.right !== '');
    // A key in use shows the answers' keys (the finger's tap on the level hid them); this swipe
    // turns no page, none being shown.
    await page.keyboard.press('ArrowLeft');
    await until(page, 'the answers in', (x) => [0, 1, 2, 3].every(
        (i) => settled(`Play/Answers/${i}`)(x) && h.node(x, `Play/Answers/${i}/Key`).active));
    for (const i of [0, 1, 2, 3]) {
      await expectReadable(t, page, `Play/Answers/${i}/Key`, look);
    }
    await tap(page, `Play/Answers/${(Number(s.right) + 1) % 4}`);
    await until(page, 'the end screen', (x) => x.panels[0] === 'End' && settled('End')(x));
    await expectReadable(t, page, 'End/Card/ScoreCaption', look);
    await expectReadable(t, page, 'End/Card/BestCaption', look);
    await tap(page, 'End/HomeButton');
  }
  assert.deepEqual(problems, []);
  await context.close();
});

test('the back button: level select and end screen to the start, nothing in a game, and from ' +
     'the start it leaves the page', async () => {
  const {page, context, problems} = await open();
  const ours = page.url();
  await until(page, 'the start screen', settled('Start'));
  await tap(page, 'Start/StartButton');
  await until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                               settled('LevelSelect')(s));
  await page.goBack();
  await until(page, 'the start screen again', (s) => s.panels[0] === 'Start' && settled('Start')(s));
  assert.equal(page.url(), ours);

  await tap(page, 'Start/StartButton');
  await until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                               settled('LevelSelect')(s));
  await tapLevel(page, 0);
  let s = await until(page, 'the first question', (x) => x.panels[0] === 'Play' && x.right !== '');
  await page.goBack();
  await h.waitFor(page, 'the game\'s history entry pushed again',
                  () => history.state && history.state.snapsumGame);
  const time = (await h.state(page)).time;
  s = await until(page, 'a moment of the game after the back', (x) => x.time > time + 0.3);
  assert.equal(s.panels[0], 'Play', 'a game goes on after a back');
  assert.equal(h.node(s, 'Play').active, true);

  await tap(page, `Play/Answers/${(Number(s.right) + 1) % 4}`);
  await until(page, 'the end screen', (x) => x.panels[0] === 'End' && settled('End')(x));
  await page.goBack();
  await until(page, 'the start screen from the end', (x) => x.panels[0] === 'Start' &&
                                                            settled('Start')(x));
  assert.equal(page.url(), ours);

  await page.goBack();
  await h.waitUntil('the page left', () => page.url() !== ours);
  assert.deepEqual(problems, []);
  await context.close();
});

test('a wrong answer and a time-out vibrate once for 80 ms, a right answer never, nor muted',
     async () => {
  const context = await browser.newContext(h.phone);
  await context.addInitScript(() => {
    window.snapsumVibrations = [];
    Object.defineProperty(Navigator.prototype, 'vibrate', {
      configurable: true,
      value: (ms) => {
        window.snapsumVibrations.push(ms);
        return true;
      },
    });
  });
  const {page, problems} = await h.openGame(context, game());
  const vibrations = () => page.evaluate(() => window.snapsumVibrations);

  await h.playToCountdown(page);
  assert.deepEqual(await vibrations(), [], 'a right answer');
  await until(page, 'the time-out\'s end screen', (x) => x.panels[0] === 'End' &&
                                                         settled('End')(x), 20000);
  assert.deepEqual(await vibrations(), [80], 'a time-out');
  await tap(page, 'End/HomeButton');
  await h.playGame(page, 0);
  assert.deepEqual(await vibrations(), [80, 80], 'a wrong answer');

  await tap(page, 'End/HomeButton');
  await until(page, 'home', settled('Start'));
  await tap(page, 'Start/SoundButton');
  await until(page, 'the sound off', (x) => x.volume === 0);
  await h.playGame(page, 0);
  assert.deepEqual(await vibrations(), [80, 80], 'a wrong answer with the sound off');
  assert.deepEqual(problems, []);
  await context.close();
});

// The drawn widths of answer button 0 on each of the next `frames` animation frames, while the
// right answer is tapped and the next question's buttons pop in.
async function widthsThroughAPop(page) {
  const s = await until(page, 'the answers in', (x) => x.right !== '' &&
                                                       settled(`Play/Answers/${x.right}`)(x));
  const sampled = page.evaluate((frames) => new Promise((done) => {
    const widths = [];
    const tick = () => {
      const button = JSON.parse(window.snapsumState()).nodes
          .find((n) => n.path === 'Play/Answers/0');
      if (button.active) {
        widths.push(button.rect[2]);
      }
      if (widths.length < frames) {
        requestAnimationFrame(tick);
      } else {
        done(widths);
      }
    };
    requestAnimationFrame(tick);
  }), 80);
  await tap(page, `Play/Answers/${s.right}`);
  return sampled;
}

test('reduced motion draws a pop at its place, from the start and once the setting changes',
     async () => {
  const {page, context, problems} = await open();
  await h.playToCountdown(page);
  const popping = await widthsThroughAPop(page);
  assert.ok(popping.some((w) => w < 450), `a pop is seen: ${popping}`);
  await page.emulateMedia({reducedMotion: 'reduce'});
  const calmed = await widthsThroughAPop(page);
  assert.ok(calmed.every((w) => w === 450), `drawn at its place once calmed: ${calmed}`);
  assert.deepEqual(problems, []);
  await context.close();

  const calm = await open({reducedMotion: 'reduce'});
  await h.playToCountdown(calm.page);
  const widths = await widthsThroughAPop(calm.page);
  assert.ok(widths.every((w) => w === 450), `drawn at its place from the start: ${widths}`);
  assert.deepEqual(calm.problems, []);
  await calm.context.close();
});
