// The page in each engine a phone's browser uses (driver.mjs: chromium, Firefox ESR, WebKitGTK),
// each check written once: a whole game by keys alone from where the focus lands, the back
// button from the level select (and backs queued in one task during a game), the level pages'
// "Previous level" and "Next level" by a pointer and a touch, and a cold load that fetches each
// file once.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import {engines, openBrowser} from './driver.mjs';
import * as h from './harness.mjs';

const {settled, until} = h;

async function firstFrame(page) {
  await page.waitFor('the first frame',
                     () => window.snapsumFirstFrame && window.snapsumFirstFrame());
}

// A pointer's press of the node at `path`, where it is drawn.
async function click(page, path) {
  const at = await h.centreOf(page, path);
  await page.click(at.x, at.y);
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

for (const engine of engines) {
  describe(engine, () => {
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
