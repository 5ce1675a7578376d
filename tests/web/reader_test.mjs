// A whole game played as a screen reader's user plays it: through the accessibility tree alone,
// finding the buttons by role and name and the question by its words, activating them as the
// keyboard and a screen reader do, and hearing what the focus says where it lands (the question
// is the first answer's description) and the live region; never by a point of the canvas nor the
// page's own hooks. Then a finger and the mouse on the layer's buttons, which press once, as on
// the canvas.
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

const kWait = 15000;

// The tree as playwright-core shows it, and the buttons in it.
const tree = (page) => page.locator('body').ariaSnapshot({timeout: kWait});
function buttons(snapshot) {
  return [...snapshot.matchAll(/button "([^"]*)"( \[disabled\])?/g)]
      .map(([, name, disabled]) => ({name, disabled: Boolean(disabled)}));
}

// Every control of the tree has a name.
function assertAllNamed(snapshot) {
  for (const line of snapshot.split('\n')) {
    if (/\b(button|link|checkbox|switch|textbox|slider)\b/.test(line)) {
      assert.match(line, /(button|link|checkbox|switch|textbox|slider) "[^"]+"/,
                   `an unnamed control: ${line}`);
    }
  }
}


// The live region's words as they come, each once, as a screen reader hears them.
async function listen(page) {
  await page.evaluate(() => {
    const region = document.querySelector('[aria-live="polite"]');
    window.heardByTest = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const added of change.addedNodes) {
          window.heardByTest.push(added.textContent);
        }
      }
    }).observe(region, {childList: true, subtree: true});
  });
}
const heard = (page) => page.evaluate(() => window.heardByTest);
async function hear(page, what, check) {
  return h.waitUntil(`the live region to say ${what}`, async () => {
    const all = await heard(page);
    return all.find(check);
  }, kWait).catch(async (e) => {
    throw new Error(`${e.message}; it said ${JSON.stringify(await heard(page))}`);
  });
}

// The question in words, once its paragraph is in the tree.
async function question(page, not = null) {
  return h.waitUntil('a question in the tree', async () => {
    const line = (await tree(page)).split('\n').map((l) => l.replace(/^\s*- paragraph: /, ''))
        .find((l) => h.kQuestion.test(l) && l !== not);
    return line;
  }, kWait);
}

const button = (page, name) => page.getByRole('button', {name, exact: true});
const focusedName = (page) => page.locator(':focus').textContent({timeout: kWait});

// What a screen reader says of the focus: the focused node of chromium's accessibility tree, by
// its role, name and description.
async function focusSays(page) {
  const root = await page.accessibility.snapshot();
  const find = (n) => (n.focused ? n : (n.children || []).map(find).find(Boolean));
  const at = root && find(root);
  return at ? {role: at.role, name: at.name, description: at.description || ''} : null;
}
async function says(page, what, check) {
  let last = null;
  return h.waitUntil(`the focus to say ${what}`, async () => {
    last = await focusSays(page);
    return last && check(last) ? last : null;
  }, kWait).catch((e) => {
    throw new Error(`${e.message}; it says ${JSON.stringify(last)}`);
  });
}
const questionOnFocus = (f) => f.role === 'button' && /^Answer 1: /.test(f.name) &&
                               h.kQuestion.test(f.description);

test('a screen reader plays a whole game: start, the medium level, right, wrong, again', async () => {
  const {page, problems} = await h.openGame(browser.context, server.url + '?seed=5&ad-fill=never');
  await listen(page);
  const start = await tree(page);
  assertAllNamed(start);
  assert.deepEqual(buttons(start).map((b) => b.name),
                   ['Play', 'Day mode', 'Sound on', 'Rate the game']);
  // The best score does nothing when pressed: a text, and no stop of Tab.
  assert.ok(start.includes('paragraph: "Best Score: 0"'), `the best is a text:\n${start}`);
  assert.equal(await page.getByText('Best Score: 0', {exact: true}).evaluate((el) => el.tabIndex),
               -1);
  await h.waitUntil('the focus on Play', async () => (await focusedName(page)) === 'Play', kWait);

  await button(page, 'Play').press('Enter');
  // The focus lands on the card of the page in view, which says the page; the live region does
  // not say it again.
  const easy = await says(page, 'the easy card', (f) => f.name ===
                          'Easy: two or three numbers, plus and minus');
  assert.equal(easy.description, 'Level 1 of 3');
  const levels = await tree(page);
  assertAllNamed(levels);
  assert.deepEqual(buttons(levels).find((b) => b.name === 'Previous level'),
                   {name: 'Previous level', disabled: true});
  // On "Next level" the focus stays, and the live region says the page that comes into view. A
  // screen reader's double tap is a click with no pointer.
  await button(page, 'Next level').focus();
  await button(page, 'Next level').dispatchEvent('click');
  await hear(page, 'the medium page', (t) => t ===
             'Medium, level 2 of 3: up to four numbers, plus, minus and times');
  await button(page, 'Medium: up to four numbers, plus, minus and times').press('Space');

  // A new question puts the focus on its first answer, which the question describes.
  const first = (await says(page, 'the first question', questionOnFocus)).description;
  assert.equal(await question(page), first, 'the description is the question shown');
  const asked = await tree(page);
  assertAllNamed(asked);
  console.log(`# the tree of a question:\n${asked}`);
  const right = buttons(asked).find((b) => /^Answer \d: /.test(b.name) &&
                                          b.name.endsWith(': ' + h.said(h.valueOf(first))));
  await button(page, right.name).press('Enter');
  await hear(page, '"Right"', (t) => t === 'Right');

  const second = (await says(page, 'the second question',
                             (f) => questionOnFocus(f) && f.description !== first)).description;
  assert.equal(await question(page, first), second);
  const timed = await tree(page);
  assert.ok(timed.includes('paragraph: "Score: 1"'), `the score is a text:\n${timed}`);
  assert.match(timed, /paragraph: [1-5] seconds? left/, 'the seconds left are a text');
  const wrong = buttons(timed).find((b) => /^Answer \d: /.test(b.name) &&
                                           !b.name.endsWith(': ' + h.said(h.valueOf(second))));
  await button(page, wrong.name).press('Enter');
  await hear(page, 'the wrong answer', (t) => t === `Wrong, it was ${h.said(h.valueOf(second))}`);
  await hear(page, 'the end', (t) => t === 'Game over: score 1, best 1, new best');
  const end = await tree(page);
  assertAllNamed(end);
  console.log(`# the tree of the end screen:\n${end}`);
  for (const text of ['heading "Game over"', 'paragraph: "Score: 1"', 'paragraph: "Best: 1"',
                      'paragraph: New best!']) {
    assert.ok(end.includes(text), `the end screen shows ${text}:\n${end}`);
  }
  assert.deepEqual(buttons(end).map((b) => b.name), ['Home', 'Play again']);

  await button(page, 'Play again').dispatchEvent('click');
  const third = (await says(page, 'a new game\'s question', questionOnFocus)).description;
  assert.equal(await question(page), third);
  const all = await heard(page);
  assert.deepEqual(all.filter((t) => h.kQuestion.test(t) || t.startsWith('Easy')), [],
                   `the live region says nothing the focus says: ${JSON.stringify(all)}`);
  assert.deepEqual(problems, []);
  await page.close();
});

test('a finger and the mouse on the layer\'s buttons press once, as on the canvas', async () => {
  const {page, problems} = await h.openGame(browser.context, server.url + '?ad-fill=never');
  await button(page, 'Day mode').waitFor({timeout: kWait});
  await button(page, 'Day mode').tap();
  await button(page, 'Night mode').waitFor({timeout: kWait});
  await button(page, 'Night mode').click();
  await button(page, 'Day mode').waitFor({timeout: kWait});
  // Enter on a focused button presses that button, not the game's Enter (which starts).
  await button(page, 'Sound on').press('Enter');
  await button(page, 'Sound off').waitFor({timeout: kWait});
  assert.ok(await button(page, 'Play').isVisible());
  assert.deepEqual(problems, []);
  await page.close();
});
