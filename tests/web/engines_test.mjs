// The page in each engine a phone's browser uses (driver.mjs: chromium, Firefox ESR, WebKitGTK),
// each check written once: a whole game by keys alone from where the focus lands.
import assert from 'node:assert/strict';
import {after, before, describe, test} from 'node:test';
import {engines, openBrowser} from './driver.mjs';
import * as h from './harness.mjs';

const {settled, until} = h;

async function firstFrame(page) {
  await page.waitFor('the first frame', () => window.snapsumFirstFrame && window.snapsumFirstFrame());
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
  });
}
