// What a keyboard player sees and does on the page, from where the focus lands and by keys alone:
// the switch "More time" right after Play (found by role and name in chromium's accessibility
// tree, turned by Space and Enter, and a game then allows 15 s), drawn over the best score only
// while it has the focus and readable in both looks; a focus ring 3 px wide at 3:1 or more
// against what is around it, read from real pixels, by day and by night, shown for the keyboard
// and not after a finger's tap; and a page that zooms, by two fingers on the game too.
import assert from 'node:assert/strict';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';
import {contrastIn, drawnRingLeftOf} from './pixels.mjs';

const {settled, until} = h;
const kWait = 15000;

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

async function open(query = '?seed=5&ad-fill=never') {
  const context = await browser.newContext(h.phone);
  const opened = await h.openGame(context, server.url + query);
  // At rest: the badge of the start-up has faded out.
  await until(opened.page, 'the start screen at rest', (s) => settled('Start')(s) &&
              h.node(s, 'StartupOverlay/Badge').animating === false);
  return {...opened, context};
}

const theSwitch = (page) => page.getByRole('switch', {name: 'More time', exact: true});
const focused = (page, what, locator) => h.waitUntil(
    `the focus on ${what}`, () => locator.evaluate((el) => el === document.activeElement), kWait);
const play = (page) => page.getByRole('button', {name: 'Play', exact: true});

// The focused node of chromium's accessibility tree: what a screen reader is told of the focus.
async function focusSays(page) {
  const root = await page.accessibility.snapshot();
  const find = (n) => (n.focused ? n : (n.children || []).map(find).find(Boolean));
  return root && find(root);
}

test('More time by keys alone: Tab from Play reaches the switch, Space and Enter turn it, and a ' +
     'game then allows 15 s', async () => {
  const {page, context, problems} = await open();
  await focused(page, 'Play', play(page));
  await page.keyboard.press('Tab');
  await focused(page, 'More time', theSwitch(page));
  const says = await focusSays(page);
  assert.deepEqual([says.role, says.name, says.checked], ['switch', 'More time', false]);
  for (const [key, on] of [['Space', true], ['Enter', false], ['Enter', true]]) {
    await page.keyboard.press(key);
    await h.waitFor(page, `${key} turning more time ${on ? 'on' : 'off'}`,
                    (want) => JSON.parse(window.snapsumState()).moreTime === want, on);
    assert.equal(await theSwitch(page).getAttribute('aria-checked'), String(on));
    assert.equal((await focusSays(page)).checked, on, `${key}: the tree says the switch is ${on}`);
  }
  assert.equal((await h.state(page)).panels[0], 'Start', 'the switch starts no game');

  await page.keyboard.press('Shift+Tab');
  await focused(page, 'Play again', play(page));
  await page.keyboard.press('Enter');
  await until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                               settled('LevelSelect')(s));
  await page.keyboard.press('Enter');
  const first = await until(page, 'the first question', (s) => s.panels[0] === 'Play' &&
                                                               s.right !== '');
  await until(page, 'the answers in', settled(`Play/Answers/${first.right}`));
  await page.keyboard.press(String(Number(first.right) + 1));
  const timed = await until(page, 'the countdown', (s) => s.score === 1 && s.timer.counting);
  assert.ok(timed.timer.left > 14, `a 15 s countdown: ${timed.timer.left} s left at first`);
  assert.deepEqual(problems, []);
  await context.close();
});

// The box of an element of the page, in CSS pixels.
const boxOf = (locator) => locator.evaluate((el) => {
  const r = el.getBoundingClientRect();
  return {x: r.x, y: r.y, width: r.width, height: r.height};
});
// A screenshot of `box` with the reader's layer unseen (but its focus kept): what the canvas
// alone shows there.
async function canvasOnly(page, box) {
  await page.evaluate(() => {
    document.getElementById('reader').style.opacity = '0';
  });
  const shot = await page.screenshot({clip: box});
  await page.evaluate(() => {
    document.getElementById('reader').style.opacity = '';
  });
  return shot;
}

for (const look of ['day', 'night']) {
  test(`by ${look}: the focus ring, 3 px at 3:1, for the keyboard and not for a finger; the ` +
       'switch drawn while it has the focus', async () => {
    const {page, context, problems} = await open();
    // A finger alone: no ring where the focus lands.
    if (look === 'night') {
      await h.tap(page, 'Start/ModeButton');
      await until(page, 'the night look', (s) => s.night);
    }
    await h.tap(page, 'Start/StartButton');
    const card = page.getByRole('button', {name: /^Easy: /});
    await focused(page, 'the easy level', card);
    await until(page, 'the level select', (s) => settled('LevelSelect')(s));
    const none = await drawnRingLeftOf(page, await boxOf(card));
    assert.equal(none.width, 0, `no ring after a tap: ${JSON.stringify(none)}`);

    // Then the keyboard: back to the start screen, and Tab from Play.
    await page.keyboard.press('Escape');
    await until(page, 'the start screen', settled('Start'));
    await focused(page, 'Play', play(page));
    const box = await boxOf(theSwitch(page));
    assert.ok((await page.screenshot({clip: box})).equals(await canvasOnly(page, box)),
              'without the focus the switch is not seen');
    await page.keyboard.press('Tab');
    await focused(page, 'More time', theSwitch(page));
    assert.ok(!(await page.screenshot({clip: box})).equals(await canvasOnly(page, box)),
              'with the focus the switch is drawn');
    const face = await contrastIn(page, box);
    assert.ok(face.ratio >= 4.5 && face.light, `its words read: ${JSON.stringify(face)}`);

    const mode = page.getByRole('button', {name: look === 'day' ? 'Day mode' : 'Night mode'});
    for (const [name, locator] of [['More time', theSwitch(page)], ['the mode', mode]]) {
      if (locator === mode) {
        await page.keyboard.press('Tab');
      }
      await focused(page, name, locator);
      const ring = await drawnRingLeftOf(page, await boxOf(locator));
      assert.ok(ring.width >= 3, `${name}: a ring 3 px wide or more at 3:1 or more, found ` +
                                 JSON.stringify(ring));
    }
    assert.deepEqual(problems, []);
    await context.close();
  });
}

test('the page zooms: its viewport allows it, and two fingers on the game zoom in', async () => {
  const {page, context, problems} = await open();
  const viewport = await page.evaluate(() =>
    document.querySelector('meta[name="viewport"]').getAttribute('content'));
  const fields = Object.fromEntries(viewport.split(',').map((f) => f.trim().split('=')));
  assert.notEqual(fields['user-scalable'], 'no', viewport);
  assert.ok(!('maximum-scale' in fields) || Number(fields['maximum-scale']) >= 5, viewport);

  // Two fingers spread apart over the game's title, at a finger's pace.
  const cdp = await context.newCDPSession(page);
  const at = await page.evaluate(() => window.snapsumPagePoint(540, 380));
  const fingers = (d) => [{x: at.x - d, y: at.y, id: 1}, {x: at.x + d, y: at.y, id: 2}];
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: fingers(20)});
  for (let d = 30; d <= 120; d += 10) {
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: fingers(d)});
  }
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await h.waitFor(page, 'the page zoomed in', () => window.visualViewport.scale > 1.5);
  assert.equal((await h.state(page)).panels[0], 'Start');
  assert.deepEqual(problems, []);
  await context.close();
});
