// What the page does for a player who needs it calm and plain: the look read from the real
// pixels by day and by night on a phone 360 CSS pixels wide (the small texts, the inks of the
// cards, the page in view of the level select marked by shape), the browser's back button does
// what Escape does, a wrong answer and a time-out vibrate the phone (never with the sound off),
// and reduced motion draws the pops at their place, from the start or once the setting changes.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';
import {drawnContrast, drawnRing} from './pixels.mjs';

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

// The text at `path` reads at 4.5:1 from its pixels (3:1 when `large`), and with `light` in an
// ink lighter than its ground; the frame may be drawn a moment after the state says so, so the
// pixels are read again for a while before this fails.
async function expectReadable(t, page, path, look, {light = false, large = false} = {}) {
  let last = null;
  const needed = large ? 3 : 4.5;
  const what = `${path} to read at ${needed}:1${light ? ' in a light ink' : ''} by ${look}`;
  await h.waitUntil(what, async () => {
    last = await drawnContrast(page, path);
    return last.ratio >= needed && (!light || last.light);
  }, 5000).catch((e) => {
    throw new Error(`${e.message}: ${JSON.stringify(last)}`);
  });
  t.diagnostic(`${look} ${path}: ${last.ink} on ${last.ground} is ${last.ratio.toFixed(2)}:1`);
}

// The indicator of page `inView` is marked by shape: along its middle row at least twice as many
// pixels are of its ring as along any other indicator's, and every ring reads at 3:1 or more
// against the background.
async function expectPageMarked(t, page, inView, look) {
  let rings = [];
  await h.waitUntil(`page ${inView} marked by its indicator's ring by ${look}`, async () => {
    rings = [];
    for (const i of [0, 1, 2]) {
      rings.push(await drawnRing(page, `LevelSelect/Indicators/${i}`));
    }
    return rings.every((r, i) => r.ratio >= 3 &&
                       (i === inView || (r.pixels > 0 && rings[inView].pixels >= 2 * r.pixels)));
  }, 5000).catch((e) => {
    throw new Error(`${e.message}: ${JSON.stringify(rings)}`);
  });
  t.diagnostic(`${look} page ${inView} marked: ` + rings.map(
      (r, i) => `indicator ${i} ${r.pixels} pixels of ${r.outline} on ${r.ground} at ` +
                `${r.ratio.toFixed(2)}:1`).join('; '));
}

// A screenshot named `name` while `check(state)` holds, if it comes to hold within 3 s: the marks
// of an answer show for a moment of frame time only, which a busy machine may never poll.
async function shotWhile(page, name, check) {
  const seen = await h.waitUntil(name, async () => check(await h.state(page)), 3000)
      .then(() => true, () => false);
  if (seen) {
    await h.screenshot(page, name);
  }
}

test('the look read from the pixels by day and by night: the small texts at 4.5:1, a level\'s ' +
     'name at 3:1, the cards\' inks light by night, the page in view marked by its ring',
     async (t) => {
  const {page, context, problems} = await open({viewport: {width: 360, height: 740}});
  for (const look of ['day', 'night']) {
    // By night the texts on a card or panel are a light ink on its dark surface.
    const onCard = look === 'night';
    await until(page, 'the start screen', settled('Start'));
    if (look === 'night') {
      await tap(page, 'Start/ModeButton');
      await until(page, 'night', (s) => s.night && settled('Start')(s));
    }
    await expectReadable(t, page, 'Start/Tagline', look);
    await h.screenshot(page, `look-start-${look}`);
    await tap(page, 'Start/StartButton');
    await until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                                 settled('LevelSelect')(s));
    await expectPageMarked(t, page, 0, look);
    // ArrowRight turns to the second page, ArrowLeft back.
    await page.keyboard.press('ArrowRight');
    await until(page, 'the second page', (s) => s.levelSelect.nowLevel === 1 &&
                                                !s.levelSelect.changing);
    await expectPageMarked(t, page, 1, look);
    await page.keyboard.press('ArrowLeft');
    await until(page, 'the first page again', (s) => s.levelSelect.nowLevel === 0 &&
                                                     !s.levelSelect.changing);
    await expectReadable(t, page, 'LevelSelect/Strip/Page0/Card/Hint', look, {light: onCard});
    await expectReadable(t, page, 'LevelSelect/Strip/Page0/Card/Name', look, {large: true});
    await h.screenshot(page, `look-level-select-${look}`);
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
    await expectReadable(t, page, 'Play/TimeAndScore/Score', look, {light: onCard});
    await h.screenshot(page, `look-question-${look}`);
    await tap(page, `Play/Answers/${s.right}`);
    await shotWhile(page, `look-marks-right-${look}`, (x) => x.feedback.marks.includes('right'));
    const next = await until(page, 'the next question', (x) => x.score === 1 && x.timer.counting &&
        [0, 1, 2, 3].every((i) => settled(`Play/Answers/${i}`)(x)));
    const wrong = (Number(next.right) + 1) % 4;
    await tap(page, `Play/Answers/${wrong}`);
    await shotWhile(page, `look-marks-wrong-${look}`, (x) => x.feedback.marks.includes('wrong'));
    await until(page, 'the end screen', (x) => x.panels[0] === 'End' && settled('End')(x));
    await expectReadable(t, page, 'End/Card/ScoreCaption', look, {light: onCard});
    await expectReadable(t, page, 'End/Card/BestCaption', look, {light: onCard});
    await expectReadable(t, page, 'End/Card/Question', look, {light: onCard});
    await h.screenshot(page, `look-end-${look}`);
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
