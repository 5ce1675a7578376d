// The best score is kept in the page's IndexedDB: read before the game starts, written the
// moment it is raised, and still there after a reload and after the browser is killed. A stored
// value the game cannot read is moved to the setAside store, never lost nor written over.
import assert from 'node:assert/strict';
import {readFileSync, rmSync, mkdtempSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';

let server;

before(async () => {
  server = await h.serveSite();
});

after(async () => {
  await server?.close();
});

const game = () => server.url + '?ad-fill=never';

async function bestShown(page, best) {
  const s = await h.until(page, `the start screen with best ${best}`, (x) =>
    x.panels[0] === 'Start' && h.settled('Start')(x));
  assert.equal(s.best, best);
  assert.equal(h.node(s, 'Start/BestScoreButton/Label').text, `Best Score : ${best}`);
}

// What index.html reads and library.js writes is one description of the database, which
// nothing changes while the page runs: the names and version the players' stored data has.
test('the page reads and writes by one frozen description of its database', async () => {
  const browser = await h.launch();
  try {
    const {page} = await h.openGame(browser.context, game());
    const schema = await page.evaluate(() => {
      const store = window.snapsumFetched.store;
      return {frozen: Object.isFrozen(store), ...store};
    });
    assert.deepEqual(schema, {frozen: true, name: 'snapsum', version: 2, values: 'values',
                              setAside: 'setAside'});
  } finally {
    await browser.close();
  }
});

test('the best score survives a reload', async () => {
  const browser = await h.launch();
  try {
    const {page} = await h.openGame(browser.context, game());
    const end = await h.playGame(page, 2);
    assert.equal(end.best, 2);
    await h.waitUntil('the best score stored', async () => await h.storedValue(page, 'Best Score') === 2);
    await h.reload(page);
    await bestShown(page, 2);
  } finally {
    await browser.close();
  }
});

test('the best score survives the browser killed once it is stored', async () => {
  const profile = mkdtempSync(join(tmpdir(), 'snapsum-kill-'));
  try {
    const first = await h.launch(profile);
    const {page} = await h.openGame(first.context, game());
    await h.playGame(page, 1);
    await h.waitUntil('the best score stored', async () => await h.storedValue(page, 'Best Score') === 1);
    process.kill(first.pid, 'SIGKILL');
    await h.waitUntil('the killed browser gone', () => !h.alive(first.pid));
    await first.close();

    const second = await h.launch(profile);
    try {
      const again = await h.openGame(second.context, game());
      await bestShown(again.page, 1);
    } finally {
      await second.close();
    }
  } finally {
    rmSync(profile, {recursive: true, force: true});
  }
});

test('a page that read a lower best cannot put it back', async () => {
  const browser = await h.launch();
  try {
    const behind = await h.openGame(browser.context, game());
    const ahead = await h.openGame(browser.context, game());
    await h.playGame(ahead.page, 2);
    await h.waitUntil('the higher best stored', async () => await h.storedValue(ahead.page, 'Best Score') === 2);
    // The first page still holds the best it read at load, 0, and raises it to 1 (played in
    // front, where a page gets its animation frames at their pace).
    await behind.page.bringToFront();
    const end = await h.playGame(behind.page, 1);
    assert.equal(end.score, 1);
    // The raise reads and writes in one transaction: IndexedDB keeps 2, and the page's own copy
    // of the store takes it up once the transaction tells it.
    await h.until(behind.page, 'the stored best taken up', (x) => x.store['Best Score'] === 2);
    assert.equal(await h.storedValue(behind.page, 'Best Score'), 2);
    await h.reload(behind.page);
    await bestShown(behind.page, 2);
  } finally {
    await browser.close();
  }
});

// The live region's lines, each as it comes.
async function listen(page) {
  await page.evaluate(() => {
    window.heardByTest = [];
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const added of change.addedNodes) {
          window.heardByTest.push(added.textContent);
        }
      }
    }).observe(document.getElementById('announce'), {childList: true, subtree: true});
  });
}
const gameOvers = async (page) =>
  (await page.evaluate(() => window.heardByTest)).filter((line) => line.startsWith('Game over'));

// Page B reads the store, then page A stores a best; B's game over shows and says the best
// IndexedDB holds, and "New best!" only for a score above what it held. A page tells the others
// of each raise, so B knows at once ("told"); a page that tells no one (a copy of an older
// version, or a message lost) leaves it to the transaction's answer to put B right ("untold").
async function gameAfterAnotherPage(context, {stored, score, best, newBest, how}) {
  const b = (await h.openGame(context, game())).page;
  await bestShown(b, 0);
  const a = (await h.openGame(context, game())).page;
  if (how === 'told') {
    await h.playGame(a, stored);  // in front, where a page gets its animation frames
    await h.until(b, 'the best A stored told to B', (x) => x.store['Best Score'] === stored);
  } else {
    await h.putStored(a, 'Best Score', stored);
  }
  await listen(b);
  await b.bringToFront();
  await h.playGame(b, score);
  const shown = (x) => h.node(x, 'End/Card/Best').text === String(best) &&
                       h.node(x, 'End/Card/NewBest').active === newBest;
  await h.until(b, `the end screen with best ${best}`, shown);
  const line = `Game over: score ${score}, best ${best}` + (newBest ? ', new best' : '');
  await h.waitUntil(`"${line}" said`, async () => (await gameOvers(b)).at(-1) === line);
  if (how === 'told') {
    assert.deepEqual(await gameOvers(b), [line], 'said once, and right the first time');
  }
  await h.waitUntil('the best stored', async () => await h.storedValue(b, 'Best Score') === best);
  const s = await h.state(b);
  assert.ok(shown(s));
  assert.equal(h.node(s, 'Start/BestScoreButton/Label').text, `Best : ${best}`);
  assert.equal(s.store['Best Score'], best);
}

test('a page that read the store earlier shows the best stored, and a new best only above it',
     async (t) => {
  const rows = [
    {stored: 3, score: 1, best: 3, newBest: false, how: 'told'},
    {stored: 3, score: 1, best: 3, newBest: false, how: 'untold'},
    {stored: 1, score: 3, best: 3, newBest: true, how: 'untold'},
    {stored: 3, score: 3, best: 3, newBest: false, how: 'untold'},
  ];
  const browser = await h.launchFresh();
  try {
    for (const row of rows) {
      await t.test(`${row.stored} stored meanwhile (${row.how}), a game of ${row.score}`,
                   async () => {
        // Two pages of one profile, which share its IndexedDB.
        const context = await browser.newContext(h.phone);
        try {
          await gameAfterAnotherPage(context, row);
        } finally {
          await context.close();
        }
      });
    }
  } finally {
    await browser.close();
  }
});

// The values of tests/fixtures/stored_values.txt, which the desktop's store plays too
// (store_trouble_test.cpp): the text of the line, the value as IndexedDB holds it, and the best
// the game reads from it, or null for a value set aside.
function storedValues() {
  return readFileSync(join(h.root, 'tests', 'fixtures', 'stored_values.txt'), 'utf8')
      .split('\n')
      .filter((line) => line.trim() !== '' && !line.startsWith('#'))
      .map((line) => {
        const [, text, outcome] = line.match(/^(.*\S)\s+(\S+)$/);
        return {text, value: text === 'NaN' ? NaN : JSON.parse(text),
                best: outcome === 'aside' ? null : Number(outcome)};
      });
}

// A page of the game whose console lines about `key` are collected from its first one.
async function openWatched(context, key) {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (message) => {
    if (message.text().includes(JSON.stringify(key))) {
      lines.push(message.text());
    }
  });
  await page.goto(game());
  await h.waitFor(page, 'the first frame',
                  () => window.snapsumFirstFrame && window.snapsumFirstFrame());
  return {page, lines};
}

// `value`, which the game cannot read, is in the setAside store under "Best Score", said in one
// line.
async function keptAside(page, lines, value) {
  await h.waitUntil('the line about the value set aside', () => lines.length > 0);
  assert.equal(lines.length, 1, lines.join('\n'));
  assert.match(lines[0], /^snapsum: the stored value of "Best Score" is not an integer of 32 bits/);
  assert.match(lines[0], /setAside/);
  assert.deepEqual(await h.storedValue(page, 'Best Score', 'setAside'), [value]);
}

async function eachStoredValue(t, check) {
  const browser = await h.launchFresh();
  try {
    for (const row of storedValues()) {
      await t.test(`a stored best of ${row.text}`, async () => {
        const context = await browser.newContext(h.phone);
        try {
          await check(context, row);
        } finally {
          await context.close();
        }
      });
    }
  } finally {
    await browser.close();
  }
}

test('a stored best the game cannot read is set aside at load and play goes on without it',
     async (t) => {
  await eachStoredValue(t, async (context, {value, best}) => {
    // Stored as the first version of the page kept it, which the game upgrades.
    const first = await context.newPage();
    await first.route(server.url + 'blank.html', (route) =>
      route.fulfill({contentType: 'text/html', body: '<!doctype html><title>blank</title>'}));
    await first.goto(server.url + 'blank.html');
    await h.putStored(first, 'Best Score', value, 1);
    await first.close();

    const {page, lines} = await openWatched(context, 'Best Score');
    await bestShown(page, best ?? 0);
    if (best === null) {
      await keptAside(page, lines, value);
      assert.equal(await h.storedValue(page, 'Best Score'), null);
    } else {
      assert.equal(await h.storedValue(page, 'Best Score'), best);
    }
    const end = await h.playGame(page, 1);
    assert.equal(end.best, 1);
    await h.waitUntil('the new best stored',
                      async () => await h.storedValue(page, 'Best Score') === 1);
    assert.deepEqual(await h.storedValue(page, 'Best Score', 'setAside'),
                     best === null ? [value] : null);
    assert.equal(lines.length, best === null ? 1 : 0, lines.join('\n'));
  });
});

test('a best another page stored that the game cannot read is set aside at the raise, not lost',
     async (t) => {
  await eachStoredValue(t, async (context, {value, best}) => {
    const {page, lines} = await openWatched(context, 'Best Score');
    await bestShown(page, 0);
    await h.putStored(page, 'Best Score', value);
    const end = await h.playGame(page, 1);
    assert.equal(end.best, 1);
    await h.waitUntil('the new best stored',
                      async () => await h.storedValue(page, 'Best Score') === 1);
    if (best === null) {
      await keptAside(page, lines, value);
    } else {
      assert.equal(await h.storedValue(page, 'Best Score', 'setAside'), null);
      assert.deepEqual(lines, []);
    }
    await h.until(page, 'the best of the store', (x) => x.store['Best Score'] === 1);
  });
});

test('of the values set aside under a key, the newest 8 are kept', async () => {
  const browser = await h.launch();
  try {
    const {page} = await h.openGame(browser.context, game());
    for (let i = 1; i <= 10; ++i) {
      await h.putStored(page, 'Best Score', `unreadable ${i}`);
      await h.reload(page);
      await h.waitUntil(`unreadable ${i} set aside`, async () => {
        const aside = await h.storedValue(page, 'Best Score', 'setAside');
        return aside !== null && aside.at(-1) === `unreadable ${i}`;
      });
    }
    const expected = [3, 4, 5, 6, 7, 8, 9, 10].map((i) => `unreadable ${i}`);
    assert.deepEqual(await h.storedValue(page, 'Best Score', 'setAside'), expected);
    assert.equal(await h.storedValue(page, 'Best Score'), null);
  } finally {
    await browser.close();
  }
});
