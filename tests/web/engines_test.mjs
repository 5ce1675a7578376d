// The page in each engine a phone's browser uses (driver.mjs: chromium, Firefox ESR, WebKitGTK),
// each check written once: the first frame drawn and a clean console, a whole game by the mouse
// and by a finger, a whole game by keys alone from where the focus lands, a whole game as a
// screen reader plays it (the engine's own accessibility tree: roles and names), the best and the
// mode across a reload, a reload offline from the service worker, the back button from the level
// select (and backs queued in one task during a game), the level pages' "Previous level" and
// "Next level" by a pointer and a touch, and a cold load that fetches each file once.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import {controlRoles, engines, openBrowser} from './driver.mjs';
import * as h from './harness.mjs';

const {settled, until} = h;

async function firstFrame(page) {
  await page.waitFor('the first frame',
                     () => window.snapsumFirstFrame && window.snapsumFirstFrame());
}

// A pointer's press of the node at `path`, where it is drawn: the mouse's click or a finger's tap.
async function click(page, path, pointer = 'mouse') {
  const at = await h.centreOf(page, path);
  await (pointer === 'touch' ? page.tap(at.x, at.y) : page.click(at.x, at.y));
}

// Presses the level button of page `index` of the level select by `pointer` (harness.mjs's
// pressLevel presses again a press read as held).
const pressLevel = (page, index, pointer) =>
  h.pressLevel(page, index, (p, path) => click(p, path, pointer));

// The page's console lines of the levels error and warning, but for the line that tells the seed
// the questions are dealt with.
const kSeedLine = /^snapsum: questions dealt with --seed \d+$/;
async function consoleTrouble(page) {
  return (await page.console()).filter((m) => (m.type === 'error' || m.type === 'warn') &&
                                              !kSeedLine.test(m.text));
}

// The live region's words as they come, each once, as a screen reader hears them.
async function listen(page) {
  await page.evaluate(() => {
    const region = document.querySelector('[aria-live]');
    window.heardByTest = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        if (change.type === 'characterData') {
          window.heardByTest.push(change.target.data);
        }
        for (const added of change.addedNodes) {
          window.heardByTest.push(added.textContent);
        }
      }
    }).observe(region, {childList: true, subtree: true, characterData: true});
  });
}
const heard = (page) => page.evaluate(() => window.heardByTest);
async function hear(page, what, check) {
  return h.waitUntil(`the live region to say ${what}`, async () =>
    (await heard(page)).find(check)).catch(async (e) => {
    throw new Error(`${e.message}; it said ${JSON.stringify(await heard(page))}`);
  });
}

// Waits for the player to be told of `what`: the live region says `line`, or the focus comes to
// a control whose name starts with `focus`, which a screen reader says.
async function toldOf(page, what, line, focus) {
  const focused = (start) => !!document.activeElement &&
                             document.activeElement.textContent.startsWith(start);
  await h.waitUntil(`${what} said`, async () =>
    (await heard(page)).some((t) => t.startsWith(line)) || page.evaluate(focused, focus))
      .catch(async (e) => {
        throw new Error(`${e.message}; the live region said ${JSON.stringify(await heard(page))}`);
      });
}

// The layer's texts as a screen reader reads them: its headings and paragraphs, and what its
// controls name as their descriptions.
const texts = (page) => page.evaluate(() => {
  const found = [...document.querySelectorAll('#reader h1, #reader p')].map((el) => el.textContent);
  for (const el of document.querySelectorAll('#reader [aria-describedby]')) {
    for (const id of el.getAttribute('aria-describedby').split(/\s+/)) {
      const described = document.getElementById(id);
      if (described && !found.includes(described.textContent)) {
        found.push(described.textContent);
      }
    }
  }
  return found;
});

// Waits for the engine's accessibility tree to hold controls that pass `check`; gives them.
async function controls(page, what, check) {
  let last = [];
  return h.waitUntil(what, async () => {
    last = await page.accessible(controlRoles);
    return check(last) ? last : null;
  }).catch((e) => {
    throw new Error(`${e.message}; the tree's controls: ${JSON.stringify(last)}`);
  });
}
const buttonNames = (list) => list.filter((c) => c.role === 'button').map((c) => c.name);

// Does to the control of the tree with `role` and `name` what a screen reader does: 'click', a
// double tap (a click with no pointer), or 'focus', the focus moved onto it.
async function activate(page, name, how, role = 'button') {
  await h.waitUntil(`the ${role} "${name}" in the accessibility tree`,
                    () => page.activate(role, name, how));
}


// Waits for a question in the layer's texts other than `not`, with `also` among the texts.
async function question(page, not = null, also = null) {
  let last = [];
  return h.waitUntil('a question in the layer', async () => {
    last = await texts(page);
    return (also === null || last.includes(also)) &&
           last.find((t) => h.kQuestion.test(t) && t !== not);
  }).catch((e) => {
    throw new Error(`${e.message}; its texts: ${JSON.stringify(last)}`);
  });
}

const toLevelSelect = async (page) => {
  await until(page, 'the start screen', settled('Start'));
  await click(page, 'Start/StartButton');
  await until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                               settled('LevelSelect')(s));
};

// Waits for the focus on the control named `name` (or whose name starts so, with `prefix`).
const focusedIs = (page, name, prefix = false) => page.waitFor(
    `the focus on "${name}"`, ([want, starts]) => {
      const named = document.activeElement ? document.activeElement.textContent : '';
      return starts ? named.startsWith(want) : named === want;
    }, [name, prefix]);

// The engines play at once, each in a browser, an X server and a site server of its own (a
// third of the time on a machine of two cores); within an engine, the checks come one by one.
describe('the engines', {concurrency: engines.length}, () => {
for (const engine of engines) {
  describe(engine, {concurrency: 1}, () => {
    let server;
    let browser;

    before(async () => {
      server = await h.serveSite();
      browser = await openBrowser(engine);
    });

    after(async () => {
      await browser?.close();
      await server?.close();
    });

    const game = () => server.url + '?seed=5&ad-fill=never';

    // A server of its own: an origin, and so a store and a service worker, of its own.
    async function withFreshSite(run) {
      const fresh = await h.serveSite();
      try {
        await run(fresh);
      } finally {
        await fresh.close();
      }
    }

    test('the first frame is drawn and the console holds no error nor warning', async () => {
      await withFreshSite(async (fresh) => {
        // The game's glue waits until the page is watched: WebKit's page is watched from within.
        const release = fresh.hold('/snapsum.js');
        const page = await browser.newPage(fresh.url + '?seed=5&ad-fill=never');
        release();
        await firstFrame(page);
        await until(page, 'the start screen', settled('Start'));
        // The canvas holds the start screen: opaque, in more than a few colours, read once from
        // a copy 16 pixels square.
        const drawn = await page.waitFor('a picture on the canvas', () => {
          const copy = document.createElement('canvas');
          copy.width = copy.height = 16;
          const g = copy.getContext('2d');
          g.imageSmoothingEnabled = false;
          g.drawImage(document.getElementById('game'), 0, 0, 16, 16);
          const pixels = g.getImageData(0, 0, 16, 16).data;
          const colours = new Set();
          let opaque = true;
          for (let i = 0; i < pixels.length; i += 4) {
            opaque = opaque && pixels[i + 3] === 255;
            colours.add(pixels.slice(i, i + 3).join());
          }
          return opaque && colours.size >= 4 ? {colours: colours.size} : null;
        });
        assert.ok(drawn.colours >= 4);
        const said = await page.console();
        assert.ok(said.some((m) => m.type === 'warn' &&
                                   m.text === 'snapsum: questions dealt with --seed 5'),
                  `the seed said on the console: ${JSON.stringify(said)}`);
        assert.deepEqual(await consoleTrouble(page), []);
        assert.deepEqual(await page.problems(), []);
        await page.close();
      });
    });

    for (const pointer of ['mouse', 'touch']) {
      const skip = engine === 'webkit' && pointer === 'touch' &&
                   'WebKitGTK\'s WebDriver sends a touch as the mouse';
      test(`a whole game by the ${pointer}: start, a level, a right and a wrong answer, home, ` +
           'night and day', {skip}, async () => {
        const page = await browser.newPage(game());
        await firstFrame(page);
        await until(page, 'the start screen', settled('Start'));
        await click(page, 'Start/StartButton', pointer);
        await until(page, 'the level select', (x) => x.panels[0] === 'LevelSelect' &&
                                                     settled('LevelSelect')(x));
        await pressLevel(page, 0, pointer);
        let s = await until(page, 'the first question', (x) => x.panels[0] === 'Play' &&
                                                               x.level === 'easy' &&
                                                               x.right !== '');
        await until(page, 'the right answer shown', settled(`Play/Answers/${s.right}`));
        await click(page, `Play/Answers/${s.right}`, pointer);
        s = await until(page, 'a point and the next question', (x) => x.score === 1 &&
                                                                      x.timer.counting);
        const wrong = (Number(s.right) + 1) % 4;
        await until(page, 'the wrong answer shown', settled(`Play/Answers/${wrong}`));
        await click(page, `Play/Answers/${wrong}`, pointer);
        s = await until(page, 'the end screen', (x) => x.panels[0] === 'End' && x.lose &&
                                                       settled('End')(x));
        assert.equal(s.score, 1);
        await click(page, 'End/HomeButton', pointer);
        s = await until(page, 'home', (x) => x.panels[0] === 'Start' && settled('Start')(x));
        // One press, one switch: counted twice (a touch again as the mouse), it would switch back.
        const night = !s.night;
        await click(page, 'Start/ModeButton', pointer);
        await until(page, 'the other look after one press',
                    (x) => x.night === night && settled('Start')(x));
        await click(page, 'Start/ModeButton', pointer);
        await until(page, 'the first look again', (x) => x.night === !night && settled('Start')(x));
        assert.deepEqual(await consoleTrouble(page), []);
        assert.deepEqual(await page.problems(), []);
        await page.close();
      });
    }

    test('a whole game by keys alone: Enter, Right, Enter, a right and a wrong answer by their ' +
         'numbers, Enter plays again', async () => {
      const page = await browser.newPage(game());
      await firstFrame(page);
      await until(page, 'the start screen', settled('Start'));
      await focusedIs(page, 'Play');
      await page.press('Enter');
      await until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                                   settled('LevelSelect')(s));
      await page.press('ArrowRight');
      await until(page, 'the medium page', (s) => s.levelSelect.nowLevel === 1 &&
                                                  !s.levelSelect.changing);
      await focusedIs(page, 'Medium: ', true);
      await page.press('Enter');
      let s = await until(page, 'a medium game', (x) => x.panels[0] === 'Play' &&
                                                        x.level === 'medium' && x.right !== '');
      await until(page, 'the right answer shown', settled(`Play/Answers/${s.right}`));
      await page.press(String(Number(s.right) + 1));
      s = await until(page, 'a point and the next question', (x) => x.score === 1 &&
                                                                    x.timer.counting);
      const wrong = (Number(s.right) + 1) % 4;
      await until(page, 'the wrong answer shown', settled(`Play/Answers/${wrong}`));
      await page.press(String(wrong + 1));
      await until(page, 'the end screen', (x) => x.panels[0] === 'End' && x.lose &&
                                                 settled('End')(x));
      await focusedIs(page, 'Play again');
      await page.press('Enter');
      await until(page, 'a new medium game', (x) => x.panels[0] === 'Play' && x.score === 0 &&
                                                    x.level === 'medium' && x.right !== '');
      assert.deepEqual(await page.problems(), []);
      await page.close();
    });

    test('a screen reader plays a whole game by role and name: start, the medium level, right, ' +
         'wrong, again', async () => {
      await withFreshSite(async (fresh) => {
        const page = await browser.newPage(fresh.url + '?seed=5&ad-fill=never');
        await firstFrame(page);
        await listen(page);
        const start = await controls(page, 'the start screen\'s buttons', (list) =>
          buttonNames(list).join() === 'Play,Day mode,Sound on,Rate the game');
        assert.ok(start.every((c) => c.name), `a control has no name: ${JSON.stringify(start)}`);
        assert.deepEqual(await page.accessible(['heading']), [{role: 'heading', name: 'Snapsum'}]);
        // The best score does nothing when pressed: a text, and no stop of Tab.
        assert.ok((await texts(page)).includes('Best Score: 0'));
        assert.ok(!start.some((c) => c.name.startsWith('Best')), 'the best is no control');
        assert.equal(await page.evaluate(() => [...document.querySelectorAll('#reader *')]
            .find((el) => el.textContent === 'Best Score: 0').tabIndex), -1);
        await focusedIs(page, 'Play');
        await page.press('Enter');
        await toldOf(page, 'the easy page', 'Easy, level 1 of 3', 'Easy: ');
        const levels = await controls(page, 'the level select\'s buttons', (list) =>
          buttonNames(list).includes('Next level'));
        assert.ok(levels.every((c) => c.name), `a control has no name: ${JSON.stringify(levels)}`);
        assert.ok(buttonNames(levels).includes('Previous level'));
        assert.equal((await page.reader()).find((i) => i.name === 'Previous level').disabled, true,
                     'Previous level is refused on the first page');
        await activate(page, 'Next level', 'click');
        await toldOf(page, 'the medium page',
                     'Medium, level 2 of 3: up to four numbers, plus, minus and times', 'Medium: ');
        await activate(page, 'Medium: up to four numbers, plus, minus and times', 'focus');
        await page.press(' ');

        const first = await question(page);
        await focusedIs(page, 'Answer 1: ', true);
        const asked = await controls(page, 'four answers', (list) =>
          buttonNames(list).filter((n) => /^Answer \d: /.test(n)).length === 4);
        const right = buttonNames(asked).find((n) => /^Answer \d: /.test(n) &&
                                                     n.endsWith(': ' + h.said(h.valueOf(first))));
        assert.ok(right, `an answer of ${h.valueOf(first)} to "${first}": ${buttonNames(asked)}`);
        await activate(page, right, 'focus');
        await page.press('Enter');
        await hear(page, '"Right"', (t) => t === 'Right');

        const second = await question(page, first, 'Score: 1');
        assert.ok((await texts(page)).some((t) => /^[1-5] seconds? left$/.test(t)),
                  'the seconds left are a text');
        const timed = await controls(page, 'the second question\'s answers', (list) =>
          buttonNames(list).filter((n) => /^Answer \d: /.test(n)).length === 4);
        const wrong = buttonNames(timed).find((n) => /^Answer \d: /.test(n) &&
                                                     !n.endsWith(': ' + h.said(h.valueOf(second))));
        await activate(page, wrong, 'focus');
        await page.press('Enter');
        await hear(page, 'the wrong answer',
                   (t) => t === `Wrong, it was ${h.said(h.valueOf(second))}`);
        await hear(page, 'the end', (t) => t === 'Game over: score 1, best 1, new best');
        const end = await controls(page, 'the end screen\'s buttons', (list) =>
          buttonNames(list).join() === 'Home,Play again');
        assert.ok(end.every((c) => c.name), `a control has no name: ${JSON.stringify(end)}`);
        assert.deepEqual(await page.accessible(['heading']),
                         [{role: 'heading', name: 'Game over'}]);
        const shown = await texts(page);
        for (const text of ['Score: 1', 'Best: 1', 'New best!']) {
          assert.ok(shown.includes(text), `the end screen shows ${text}: ${shown}`);
        }

        await activate(page, 'Play again', 'click');
        await h.waitUntil('the end screen gone', async () =>
          !(await page.accessible(['heading'])).some((c) => c.name === 'Game over'));
        await question(page);
        await focusedIs(page, 'Answer 1: ', true);
        assert.deepEqual(await consoleTrouble(page), []);
        assert.deepEqual(await page.problems(), []);
        await page.close();
      });
    });

    test('the best and the night look are there after a reload', async () => {
      await withFreshSite(async (fresh) => {
        const page = await browser.newPage(fresh.url + '?seed=5&ad-fill=never');
        await firstFrame(page);
        let s = await until(page, 'the start screen', settled('Start'));
        assert.equal(s.best, 0);
        assert.equal(s.night, false);
        await focusedIs(page, 'Play');
        await page.press('Enter');
        await until(page, 'the level select', (x) => x.panels[0] === 'LevelSelect' &&
                                                     settled('LevelSelect')(x));
        await page.press('Enter');
        s = await until(page, 'an easy game', (x) => x.panels[0] === 'Play' && x.right !== '');
        await until(page, 'the right answer shown', settled(`Play/Answers/${s.right}`));
        await page.press(String(Number(s.right) + 1));
        s = await until(page, 'the next question', (x) => x.score === 1 && x.timer.counting);
        const wrong = (Number(s.right) + 1) % 4;
        await until(page, 'the wrong answer shown', settled(`Play/Answers/${wrong}`));
        await page.press(String(wrong + 1));
        await until(page, 'the end screen', (x) => x.panels[0] === 'End' && settled('End')(x));
        await page.press('Escape');
        await until(page, 'the start screen', (x) => x.panels[0] === 'Start' &&
                                                     settled('Start')(x));
        await page.press('m');
        await until(page, 'night', (x) => x.night && settled('Start')(x));
        await h.waitUntil('the best and the mode stored', async () =>
          await h.storedValue(page, 'Best Score') === 1 && await h.storedValue(page, 'Mode') === 0);
        await page.reload();
        await firstFrame(page);
        s = await until(page, 'the start screen after the reload', settled('Start'));
        assert.equal(s.best, 1);
        assert.equal(s.night, true);
        assert.equal(h.node(s, 'Start/BestScoreButton/Label').text, 'Best Score : 1');
        assert.deepEqual(s.store, {'Best Score': 1, 'Mode': 0});
        assert.deepEqual(await page.problems(), []);
        await page.close();
      });
    });

    test('after the first load the game starts again and plays offline, from the service worker',
         async () => {
      const offline = await h.serveSite();
      let page;
      try {
        page = await browser.newPage(offline.url + '?ad-fill=never');
        await firstFrame(page);
        await page.waitFor('the service worker in control',
                           () => !!navigator.serviceWorker.controller);
      } finally {
        await offline.close();
      }
      await page.reload();
      await firstFrame(page);
      assert.ok(await page.evaluate(() => !!navigator.serviceWorker.controller),
                'the page is the service worker\'s');
      await until(page, 'the start screen', settled('Start'));
      await click(page, 'Start/StartButton');
      await until(page, 'the level select', (x) => x.panels[0] === 'LevelSelect' &&
                                                   settled('LevelSelect')(x));
      await pressLevel(page, 0, 'mouse');
      let s = await until(page, 'the first question', (x) => x.panels[0] === 'Play' &&
                                                             x.right !== '');
      await until(page, 'the right answer shown', settled(`Play/Answers/${s.right}`));
      await click(page, `Play/Answers/${s.right}`);
      s = await until(page, 'a point and the next question', (x) => x.score === 1 &&
                                                                    x.timer.counting);
      const wrong = (Number(s.right) + 1) % 4;
      await until(page, 'the wrong answer shown', settled(`Play/Answers/${wrong}`));
      await click(page, `Play/Answers/${wrong}`);
      const end = await until(page, 'the end screen', (x) => x.panels[0] === 'End' && x.lose &&
                                                             settled('End')(x));
      assert.equal(end.score, 1);
      await page.screenshot('offline-end');
      assert.deepEqual(await page.problems(), []);
      await page.close();
    });

    test('back from the level select is the start screen, and back again leaves', async () => {
      // A page before the game's, for the back to leave to.
      const page = await browser.newPage(server.url + 'icons/icon.svg');
      await page.goto(game());
      await firstFrame(page);
      const ours = await page.url();
      await toLevelSelect(page);
      await page.back();
      await until(page, 'the start screen again', (s) => s.panels[0] === 'Start' &&
                                                         settled('Start')(s));
      assert.equal(await page.url(), ours);
      await page.back();
      await h.waitUntil('the page before the game\'s', async () =>
        (await page.url()) === server.url + 'icons/icon.svg');
      await page.close();
    });

    for (const backs of [2, 3, 10]) {
      test(`${backs} backs queued in one task during a game leave the game as it was`, async () => {
        const page = await browser.newPage(game());
        await firstFrame(page);
        const ours = await page.url();
        await toLevelSelect(page);
        await click(page, 'LevelSelect/Strip/Page0/Card/Button');
        await until(page, 'the first question', (x) => x.panels[0] === 'Play' && x.right !== '');
        const entry = await page.evaluate(() => history.state);
        await page.evaluate((count) => {
          window.popsByTest = 0;
          addEventListener('popstate', () => ++window.popsByTest);
          for (let i = 0; i < count; ++i) {
            history.back();
          }
        }, backs);
        await page.waitFor('a back come to the page, or the page left',
                           () => !window.snapsumState || window.popsByTest > 0);
        assert.equal(await page.url(), ours, 'the page left');
        const time = (await h.state(page)).time;
        const s = await until(page, 'a moment of the game after the backs',
                              (x) => x.time > time + 0.3);
        assert.equal(await page.url(), ours, 'the page left');
        assert.equal(s.panels[0], 'Play', 'a game goes on after backs');
        assert.deepEqual(await page.evaluate(() => history.state), entry,
                         'the game\'s history entries are pushed again');
        await page.close();
      });
    }

    test('"Previous level" and "Next level" take a click and a tap, and are a finger\'s size',
         async () => {
      const page = await browser.newPage(game(), {viewport: {width: 360, height: 740}});
      await firstFrame(page);
      await toLevelSelect(page);
      const control = async (name) => {
        const box = await page.waitFor(`"${name}" in the layer`, (label) => {
          const button = [...document.querySelectorAll('#reader button')]
              .find((b) => b.textContent === label);
          if (!button) {
            return null;
          }
          const r = button.getBoundingClientRect();
          return {x: r.x, y: r.y, width: r.width, height: r.height, vw: innerWidth};
        }, name);
        assert.ok(box.width >= 44 && box.height >= 44,
                  `${name} is ${box.width} x ${box.height} CSS px at ${box.vw} wide`);
        return {x: box.x + box.width / 2, y: box.y + box.height / 2};
      };
      const onPage = (level) => (s) => s.levelSelect.nowLevel === level && !s.levelSelect.changing;
      let at = await control('Next level');
      await page.click(at.x, at.y);
      await until(page, 'the medium page by a click', onPage(1));
      at = await control('Next level');
      await page.tap(at.x, at.y);
      await until(page, 'the hard page by a tap', onPage(2));
      at = await control('Previous level');
      await page.click(at.x, at.y);
      await until(page, 'the medium page by a click', onPage(1));
      at = await control('Previous level');
      await page.tap(at.x, at.y);
      const s = await until(page, 'the easy page by a tap', onPage(0));
      assert.equal(s.panels[0], 'LevelSelect', 'the level select is still up');
      assert.deepEqual(await page.problems(), []);
      await page.close();
    });

    test('a cold load fetches each file once, and the service worker keeps them all', async () => {
      const fresh = await h.serveSite();
      try {
        const page = await browser.newPage(fresh.url);
        await firstFrame(page);
        await page.waitFor('the service worker in control',
                           () => !!navigator.serviceWorker.controller);
        const kept = await page.waitFor('the worker\'s cache', async () => {
          const names = (await caches.keys()).filter((n) => n.startsWith('snapsum-'));
          if (names.length !== 1) {
            return null;
          }
          const cache = await caches.open(names[0]);
          return {name: names[0], files: (await cache.keys()).map((r) => new URL(r.url).pathname)};
        });
        const byPath = new Map();
        for (const r of fresh.requests) {
          byPath.set(r.path, [...(byPath.get(r.path) || []), r]);
        }
        const seen = Object.fromEntries([...byPath].map(([path, list]) =>
          [path, list.map((r) => r.status + (r.revalidates ? ' revalidated' : ''))]));
        for (const [path, list] of byPath) {
          const full = list.filter((r) => r.status === 200);
          assert.equal(full.length, 1, `${path} sent whole once: ${JSON.stringify(seen)}`);
          assert.ok(list.every((r) => r.status === 200 || (r.status === 304 && r.revalidates)),
                    `${path}: ${JSON.stringify(seen)}`);
        }
        const needed = ['/', '/snapsum.js', '/snapsum.wasm', '/page.js', '/service_worker.js'];
        for (const path of needed) {
          assert.ok(byPath.has(path), `${path} fetched: ${JSON.stringify(seen)}`);
        }
        assert.deepEqual(kept.files.sort(), ['/', '/fonts/dejavu-sans-bold.woff2',
          '/fonts/dejavu-sans.woff2', '/icons/icon-192.png', '/icons/icon-512.png',
          '/icons/icon.svg', '/manifest.webmanifest', '/page.js', '/snapsum.js',
          '/snapsum.wasm'], `the worker's cache ${kept.name}`);
        assert.deepEqual(await page.problems(), []);
        await page.close();
      } finally {
        await fresh.close();
      }
    });
  });
}
});
