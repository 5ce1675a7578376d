// The best score is kept in the page's IndexedDB: read before the game starts, written the
// moment it is raised, and still there after a reload and after the browser is killed.
import assert from 'node:assert/strict';
import {rmSync, mkdtempSync} from 'node:fs';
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
    // The first page still holds the best it read at load, 0, and raises it to 1.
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
