// What a blind player hears through a whole game, read frame by frame: each time the page puts
// the focus on a control (what a screen reader then says: its role, name and description) and
// each line the live region says or drops, stamped with the browser's frame. The player plays by
// the keyboard alone from where the focus lands, switches more time on by its switch, answers two
// questions right (the question is heard as the first answer's description) and lets the third
// one's 15 s run out. Nothing the player must hear is said twice in a frame, nor given way in the
// frame it was said: the focus lands at most once a frame, and never in the frame of a live
// line, which a screen reader may cut off. The game as heard is left in the screenshots folder as
// blind-game.txt.
import assert from 'node:assert/strict';
import {mkdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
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

const kWait = 15000;

// Before the page's scripts: every focus the page gives (HTMLElement.focus called by its script)
// and every one a key moves, and every line added to or removed from the live region, each with
// the frame it came in (document.timeline's time, one for all of a frame's callbacks) and the
// game's clock once the task is over.
function record() {
  window.heardByTest = [];
  let byPage = 0;
  const focus = HTMLElement.prototype.focus;
  HTMLElement.prototype.focus = function (...args) {
    ++byPage;
    try {
      return focus.apply(this, args);
    } finally {
      --byPage;
    }
  };
  const note = (entry) => {
    entry.frame = document.timeline.currentTime;
    entry.time = null;
    window.heardByTest.push(entry);
    queueMicrotask(() => {
      entry.time = window.snapsumState ? JSON.parse(window.snapsumState()).time : null;
    });
  };
  const describedBy = (el) => (el.getAttribute('aria-describedby') || '').split(' ')
      .map((id) => document.getElementById(id)).filter(Boolean).map((d) => d.textContent)
      .join(' ');
  document.addEventListener('focusin', (e) => {
    const el = e.target;
    if (el.closest && el.closest('#reader')) {
      note({kind: byPage > 0 ? 'landed' : 'moved', role: el.getAttribute('role') || 'button',
            name: el.textContent, description: describedBy(el),
            checked: el.getAttribute('aria-checked')});
    }
  }, true);
  const saidIn = new WeakMap();
  document.addEventListener('DOMContentLoaded', () => {
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const line of change.addedNodes) {
          note({kind: 'said', words: line.textContent});
          saidIn.set(line, document.timeline.currentTime);
        }
        for (const line of change.removedNodes) {
          note({kind: 'dropped', words: line.textContent,
                saidThisFrame: saidIn.get(line) === document.timeline.currentTime});
        }
      }
    }).observe(document.getElementById('announce'), {childList: true});
    // A switch turned where it has the focus says its new state.
    new MutationObserver((changes) => {
      for (const change of changes) {
        const el = change.target;
        if (el === document.activeElement && el.getAttribute(change.attributeName) !==
            change.oldValue) {
          note({kind: 'turned', role: 'switch', name: el.textContent, description: '',
                checked: el.getAttribute('aria-checked')});
        }
      }
    }).observe(document.getElementById('reader'), {subtree: true, attributeFilter: ['aria-checked'],
                                                   attributeOldValue: true});
  });
}

const heard = (page) => page.evaluate(() => window.heardByTest);
// Waits for an entry after the first `from` that `check` takes.
async function next(page, from, what, check) {
  let all = [];
  return h.waitUntil(what, async () => {
    all = await heard(page);
    const at = all.findIndex((e, i) => i >= from && check(e));
    return at >= 0 ? {entry: all[at], at} : null;
  }, 30000).catch((e) => {
    throw new Error(`${e.message}; heard ${JSON.stringify(all.slice(from))}`);
  });
}


// The frames in which something was said, with what was said in each.
function byFrame(entries) {
  const frames = new Map();
  for (const e of entries) {
    if (!frames.has(e.frame)) {
      frames.set(e.frame, []);
    }
    frames.get(e.frame).push(e);
  }
  return frames;
}
const speech = (e) => (e.kind === 'said' ? e.words :
  [e.name, e.role === 'switch' ? `switch ${e.checked === 'true' ? 'on' : 'off'}` : '',
   e.description].filter(Boolean).join(', '));

function transcript(entries) {
  const lines = ['What a blind player heard, a whole game with more time (chromium, ' +
                 '?seed=5&ad-fill=never): the game\'s time, and per frame where the focus landed ' +
                 '(the page) or was moved (a key), with what a screen reader says of it, and the ' +
                 'live region\'s lines.', ''];
  const first = entries[0] ? entries[0].frame : 0;
  for (const e of entries) {
    if (e.kind === 'dropped') {
      continue;
    }
    const time = e.time === null ? '    ?   ' : `${e.time.toFixed(2).padStart(7)} s`;
    const frame = `frame ${String(Math.round((e.frame - first) / (1000 / 60))).padStart(5)}`;
    const what = {landed: 'focus lands on', moved: 'focus moved to', turned: 'switch turned ',
                  said: 'live region   '}[e.kind];
    lines.push(`${time}  ${frame}  ${what}  ${speech(e)}`);
  }
  return lines.join('\n') + '\n';
}

test('a blind player\'s whole game with more time: the focus and the live region, frame by frame',
     async () => {
  const context = await browser.newContext(h.phone);
  await context.addInitScript(record);
  const {page, problems} = await h.openGame(context, server.url + '?seed=5&ad-fill=never');
  const press = (key) => page.keyboard.press(key);

  await next(page, 0, 'the focus on Play', (e) => e.kind === 'landed' && e.name === 'Play');
  await press('Tab');
  let at = (await next(page, 0, 'the focus on More time', (e) => e.kind === 'moved' &&
                       e.role === 'switch' && e.name === 'More time')).at;
  await press('Space');
  await h.waitFor(page, 'more time on', () => JSON.parse(window.snapsumState()).moreTime);
  await press('Shift+Tab');
  at = (await next(page, at, 'the focus back on Play', (e) => e.kind === 'moved' &&
                   e.name === 'Play')).at;
  await press('Enter');
  at = (await next(page, at, 'the focus on the easy level', (e) => e.kind === 'landed' &&
                   e.name.startsWith('Easy'))).at;
  await press('Enter');

  const asked = [];
  for (let question = 1; question <= 3; ++question) {
    const landed = await next(page, at + 1, `question ${question} on the first answer`,
                              (e) => e.kind === 'landed' && h.kQuestion.test(e.description));
    at = landed.at;
    const words = landed.entry.description;
    asked.push(words);
    if (question >= 2) {
      const left = await page.getByText(/^\d+ seconds? left$/).textContent({timeout: kWait});
      assert.ok(Number(left.split(' ')[0]) > 10, `more time allows 15 s: ${left}`);
    }
    if (question === 3) {
      break;  // its time runs out
    }
    // The answer is found by its name, as a screen reader lists the buttons.
    const names = await page.getByRole('button', {name: /^Answer \d: /}).allTextContents();
    const right = names.findIndex((name) => name.endsWith(': ' + h.said(h.valueOf(words))));
    assert.ok(right >= 0, `${words}: no answer of its value in ${names}`);
    for (let i = 0; i < right; ++i) {
      await press('Tab');
    }
    const onIt = await page.getByRole('button', {name: names[right], exact: true})
        .evaluate((el) => el === document.activeElement);
    assert.ok(onIt, `Tab ${right} times from the first answer: the focus on ${names[right]}`);
    await press('Enter');
  }
  const end = await next(page, at, 'the end said', (e) => e.kind === 'said' &&
                         e.words.startsWith('Game over'));
  await next(page, at, 'the focus on Play again', (e) => e.kind === 'landed' &&
             e.name === 'Play again');
  const entries = await heard(page);
  mkdirSync(h.shotsDir, {recursive: true});
  writeFileSync(join(h.shotsDir, 'blind-game.txt'), transcript(entries));

  // Frame by frame.
  for (const [frame, all] of byFrame(entries)) {
    const landed = all.filter((e) => e.kind === 'landed');
    const lines = all.filter((e) => e.kind === 'said');
    const where = `in the frame at ${frame} ms: ${JSON.stringify(all)}`;
    assert.ok(landed.length <= 1, `the focus landed twice ${where}`);
    assert.ok(landed.length === 0 || lines.length === 0,
              `the focus landed and the live region spoke ${where}`);
    assert.ok(!all.some((e) => e.kind === 'dropped' && e.saidThisFrame),
              `a line given way in the frame it was said ${where}`);
    const words = [...landed, ...lines].map(speech);
    assert.equal(new Set(words).size, words.length, `said twice ${where}`);
  }

  // All of it, once: each question on the focus, the rest by the live region.
  const lastValue = h.said(h.valueOf(asked[2]));
  assert.deepEqual(entries.filter((e) => e.kind === 'said').map((e) => e.words),
                   ['Right', 'Right', '3 seconds', `Time is up, it was ${lastValue}`,
                    'Game over: score 2, best 2, with more time']);
  const landings = entries.filter((e) => e.kind === 'landed').map(speech);
  assert.equal(landings.length, 6,
               `Play, the easy level, three questions, Play again: ${landings}`);
  assert.deepEqual(landings.slice(0, 2),
                   ['Play', 'Easy: two or three numbers, plus and minus, Level 1 of 3']);
  asked.forEach((question, i) => {
    const landing = landings[2 + i];
    assert.ok(landing.startsWith('Answer 1: ') && landing.endsWith(', ' + question), landing);
  });
  assert.equal(landings[5], 'Play again');
  assert.equal(end.entry.words, 'Game over: score 2, best 2, with more time');
  assert.deepEqual(problems, []);
  await context.close();
});
