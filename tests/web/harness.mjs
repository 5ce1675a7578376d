// What the browser tests share: a local server for build/web/site that serves the precompressed
// copies as the page would be hosted (and counts what it sends), Debian's chromium through
// playwright-core with a phone's viewport and touch, and waits for a condition with a bound.
import {createServer} from 'node:http';
import {existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, extname, join, normalize, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';
import {chromium} from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '..', '..');
export const buildDir = resolve(process.env.SNAPSUM_WEB_BUILD || join(root, 'build', 'web'));
export const siteDir = join(buildDir, 'site');
export const shotsDir = join(buildDir, 'screenshots');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.woff2': 'font/woff2',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// Serves the site on 127.0.0.1 at a free port: the `br` or `gzip` copies (of `encodings`) where
// the browser takes them, every file as it is otherwise. `sent` counts the bytes sent for each
// path, `size` holds the size of its last response, and `requests` lists every request as it
// came: its path, its answer's status and whether it asked with `If-None-Match`. `hold(path)`
// keeps the answers to `path` back until the function it returns is called.
export async function serveSite({encodings = ['br', 'gzip']} = {}) {
  if (!existsSync(join(siteDir, 'index.html'))) {
    throw new Error(`no site in ${siteDir}: build it with cmake --build --preset web`);
  }
  const sent = new Map();
  const size = new Map();
  const requests = [];
  const sockets = new Set();
  const held = new Map();
  const answer = (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const name = normalize(path.endsWith('/') ? path + 'index.html' : path).replace(/^\/+/, '');
    const file = join(siteDir, name);
    const asked = {path, status: 200, revalidates: request.headers['if-none-match'] !== undefined};
    requests.push(asked);
    if (!file.startsWith(siteDir + '/') || !existsSync(file) || !statSync(file).isFile()) {
      asked.status = 404;
      response.writeHead(404).end();
      return;
    }
    const accepts = String(request.headers['accept-encoding'] || '');
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
      'Vary': 'Accept-Encoding',
    };
    let body = file;
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (encodings.includes(encoding) && accepts.includes(encoding) && existsSync(file + suffix)) {
        headers['Content-Encoding'] = encoding;
        body = file + suffix;
        break;
      }
    }
    // A validator, as a host gives one: the worker's copy of a file just fetched is a 304.
    const tag = `"${statSync(body).size}-${statSync(body).mtimeMs}"`;
    headers['ETag'] = tag;
    if (request.headers['if-none-match'] === tag) {
      asked.status = 304;
      response.writeHead(304, headers).end();
      return;
    }
    const bytes = readFileSync(body);
    headers['Content-Length'] = bytes.length;
    sent.set(path, (sent.get(path) || 0) + bytes.length);
    size.set(path, bytes.length);
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : bytes);
  };
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const waiting = held.get(path);
    if (waiting) {
      waiting.push(() => answer(request, response));
    } else {
      answer(request, response);
    }
  });
  const hold = (path) => {
    held.set(path, held.get(path) || []);
    return () => {
      const waiting = held.get(path) || [];
      held.delete(path);
      for (const go of waiting) {
        go();
      }
    };
  };
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const close = () => new Promise((done) => {
    server.close(() => done());
    for (const socket of sockets) {
      socket.destroy();
    }
  });
  return {url, sent, size, requests, hold, close};
}

export const phone = {
  viewport: {width: 390, height: 844},
  deviceScaleFactor: 3,
  hasTouch: true,
  isMobile: true,
};

export function chromiumPath() {
  const path = process.env.SNAPSUM_CHROMIUM || '/usr/bin/chromium';
  if (!existsSync(path)) {
    throw new Error(`no chromium at ${path}: ./scripts/deps.sh --test installs it`);
  }
  return path;
}

// This process's children.
function childPids() {
  const children = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) {
      continue;
    }
    try {
      // pid (comm) state ppid ...: comm may hold spaces, so read after its closing bracket.
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (ppid === process.pid) {
        children.push(Number(entry));
      }
    } catch {
      // A process gone meanwhile.
    }
  }
  return children;
}

// The browser this process started just now: its one new child.
function browserPid(before) {
  const started = childPids().filter((pid) => !before.has(pid));
  if (started.length !== 1) {
    throw new Error(`expected one new browser process, found ${started.length}`);
  }
  return started[0];
}

// Chromium's own temporary files go into a folder of this process, removed when it exits, so a
// browser killed on purpose leaves nothing behind.
const browserTmp = mkdtempSync(join(tmpdir(), 'snapsum-web-tmp-'));
process.on('exit', () => rmSync(browserTmp, {recursive: true, force: true}));
const browserEnv = {...process.env, TMPDIR: browserTmp};

// A chromium of its own, with a profile folder of its own (kept for a relaunch when given).
export async function launch(profile = null) {
  const before = childPids();
  const userDataDir = profile || mkdtempSync(join(tmpdir(), 'snapsum-web-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions'],
    env: browserEnv,
    ...phone,
  });
  const pid = browserPid(new Set(before));
  const forget = async () => {
    await context.close().catch(() => {});
    if (!profile) {
      rmSync(userDataDir, {recursive: true, force: true});
    }
  };
  return {context, userDataDir, pid, close: forget};
}

// A chromium whose every context starts empty, for fresh loads.
export function launchFresh() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions'],
    env: browserEnv,
  });
}

// Waits for `condition()` (run in the page) to give a truthy value, for at most `ms`; the
// message says what was awaited.
export async function waitFor(page, what, condition, arg = undefined, ms = 15000) {
  try {
    const handle = await page.waitForFunction(condition, arg, {timeout: ms, polling: 20});
    return await handle.jsonValue();
  } catch (e) {
    throw new Error(`waited ${ms} ms for ${what}: ${e.message.split('\n')[0]}`);
  }
}

// A look at the condition that began before its wait's end may take this long past it.
const kGrace = 5000;

// The value of `promise`, or an error saying so once `ms` have passed without one: a page that
// never answers (its thread stuck, a message lost) fails the wait rather than hangs the suite.
export function bounded(promise, ms, what) {
  let timer;
  const late = new Promise((done, fail) => {
    timer = setTimeout(() => fail(new Error(`${what}: no answer from the page in ${ms} ms`)), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// Waits in node for `condition()` to give a truthy value.
export async function waitUntil(what, condition, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await bounded(condition(), Math.max(end - Date.now(), 0) + kGrace,
                                `waited ${ms} ms for ${what}`);
    if (value) {
      return value;
    }
    if (Date.now() > end) {
      throw new Error(`waited ${ms} ms for ${what}`);
    }
    await new Promise((done) => setTimeout(done, 20));
  }
}

export async function state(page) {
  return JSON.parse(await page.evaluate(() => window.snapsumState()));
}

export function node(s, path) {
  const found = s.nodes.find((n) => n.path === path);
  if (!found) {
    throw new Error(`no node ${path} in the state`);
  }
  return found;
}

// Opens the game and waits for its first drawn frame.
export async function openGame(context, url) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(url);
  await waitFor(page, 'the first frame', () => window.snapsumFirstFrame && window.snapsumFirstFrame());
  return {page, problems};
}

// Reloads the game and waits for its first drawn frame.
export async function reload(page) {
  await page.reload();
  await waitFor(page, 'the first frame', () => window.snapsumFirstFrame && window.snapsumFirstFrame());
}

export async function screenshot(page, name) {
  mkdirSync(shotsDir, {recursive: true});
  await page.screenshot({path: join(shotsDir, name + '.png')});
}

export const settled = (path) => (s) => {
  const n = s.nodes.find((x) => x.path === path);
  return n && n.on === true && n.animating === false && n.active === true;
};

// Waits for `check(state)` to hold.
export async function until(page, what, check, ms = 15000) {
  let last = null;
  try {
    return await waitUntil(what, async () => {
      last = await state(page);
      return check(last) ? last : null;
    }, ms);
  } catch (e) {
    const seen = last ? JSON.stringify({panels: last.panels, time: last.time, score: last.score,
      levelSelect: last.levelSelect, right: last.right}) : 'nothing';
    throw new Error(`${e.message}; last state ${seen}`);
  }
}

// Where the node at `path` is drawn, as a point of the page.
export async function centreOf(page, path) {
  const [x, y, w, hgt] = node(await state(page), path).rect;
  return page.evaluate(([cx, cy]) => window.snapsumPagePoint(cx, cy), [x + w / 2, y + hgt / 2]);
}

export async function tap(page, path) {
  const at = await centreOf(page, path);
  await page.touchscreen.tap(at.x, at.y);
}

// A finger moving left across the level pages, at a finger's pace (the game reads it on its
// fixed-rate steps); the whole gesture is sent without waiting on the game, as a finger would.
export async function swipeLeft(page) {
  const cdp = await page.context().newCDPSession(page);
  const from = await page.evaluate(() => window.snapsumPagePoint(800, 900));
  const touch = (type, x) => cdp.send('Input.dispatchTouchEvent',
      {type, touchPoints: type === 'touchEnd' ? [] : [{x, y: from.y, id: 1}]});
  await touch('touchStart', from.x);
  for (const x of [760, 700, 620, 520, 420]) {
    await new Promise((done) => setTimeout(done, 30));
    const to = await page.evaluate((lx) => window.snapsumPagePoint(lx, 900), x);
    await touch('touchMove', to.x);
  }
  await touch('touchEnd', 0);
  await cdp.detach();
}

// Whether the game is at rest: two of the browser's animation frames went by with no frame of
// the game's (a press the page was given wakes the game, so none is waiting to be read).
export async function atRest(page) {
  return page.evaluate(() => new Promise((done) => {
    const frames = window.snapsumFrames();
    const still = () => done(window.snapsumFrames() === frames);
    requestAnimationFrame(() => requestAnimationFrame(still));
  }));
}

// Presses the level button of page `index` of the level select with `press(page, path)` (a tap
// by default). A level's press counts when released within 0.15 s of frame time: on a machine so
// busy that one frame between the press and its release outlasts that, the press reads as held,
// and this presses again as a player would, once the game is at rest with the level select still
// up (never while the first press may yet be read, which would press what comes after it).
export async function pressLevel(page, index, press = (p, path) => tap(p, path)) {
  const path = `LevelSelect/Strip/Page${index}/Card/Button`;
  const taken = (x) => x.panels[0] !== 'LevelSelect' || node(x, 'LevelSelect').on === false;
  for (let attempt = 1; ; ++attempt) {
    await press(page, path);
    const held = await waitUntil('the level taken, or the game at rest', async () => {
      if (taken(await state(page))) {
        return 'taken';
      }
      return (await atRest(page)) && !taken(await state(page)) && 'held';
    });
    if (held === 'taken') {
      return;
    }
    if (attempt === 3) {
      throw new Error('three presses on a level button all read as long presses');
    }
  }
}

// Taps the level button of page `index` of the level select (see pressLevel).
export const tapLevel = (page, index) => pressLevel(page, index);

// From the start screen, a game of the easy level with `rights` right answers and then a wrong
// one, to the end screen; returns the end screen's state.
export async function playGame(page, rights) {
  await until(page, 'the start screen', settled('Start'));
  await tap(page, 'Start/StartButton');
  await until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                               settled('LevelSelect')(s));
  await tapLevel(page, 0);
  let s = await until(page, 'the first question', (x) => x.panels[0] === 'Play' && x.right !== '');
  for (let score = 1; score <= rights; ++score) {
    const right = s.right;
    await until(page, 'the right answer shown', settled(`Play/Answers/${right}`));
    await tap(page, `Play/Answers/${right}`);
    s = await until(page, 'a point and the next question', (x) => x.score === score &&
                                                                  x.timer.counting);
  }
  const wrong = (Number(s.right) + 1) % 4;
  await until(page, 'the wrong answer shown', settled(`Play/Answers/${wrong}`));
  await tap(page, `Play/Answers/${wrong}`);
  return until(page, 'the end screen', (x) => x.panels[0] === 'End' && x.lose && settled('End')(x));
}

// What the page's IndexedDB holds under `key` in its object store `where` (the game's values, or
// the values set aside), read in a transaction of its own.
export async function storedValue(page, key, where = 'values') {
  return page.evaluate(([name, store]) => new Promise((done, fail) => {
    const open = indexedDB.open('snapsum');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result;
      let get;
      try {
        get = db.transaction(store, 'readonly').objectStore(store).get(name);
      } catch (e) {
        db.close();
        fail(new Error(`no object store ${store}: ${e.message}`));
        return;
      }
      get.onsuccess = () => {
        db.close();
        done(get.result === undefined ? null : get.result);
      };
      get.onerror = () => fail(get.error);
    };
  }), [key, where]);
}

// Puts `value` under `key` in the page's IndexedDB as another page or an older copy of the game
// may have: in the store of `values` of the database as it is, or, when `version` is given, of
// a database made at that version with that store alone.
export async function putStored(page, key, value, version = undefined) {
  return page.evaluate(([name, held, at]) => new Promise((done, fail) => {
    const open = at === null ? indexedDB.open('snapsum') : indexedDB.open('snapsum', at);
    open.onupgradeneeded = () => open.result.createObjectStore('values');
    open.onerror = () => fail(open.error);
    open.onsuccess = () => {
      const db = open.result;
      const tx = db.transaction('values', 'readwrite');
      tx.objectStore('values').put(held, name);
      tx.oncomplete = () => {
        db.close();
        done();
      };
      tx.onabort = () => fail(tx.error);
    };
  }), [key, value, version === undefined ? null : version]);
}

// Whether the process is still there (a zombie of ours counts as gone).
export function alive(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2)[0] !== 'Z';
  } catch {
    return false;
  }
}

// From the start screen, into a game of the easy level with one right answer: the countdown of
// the second question runs.
export async function playToCountdown(page) {
  await until(page, 'the start screen', settled('Start'));
  await tap(page, 'Start/StartButton');
  await until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                               settled('LevelSelect')(s));
  await tapLevel(page, 0);
  const s = await until(page, 'the first question', (x) => x.panels[0] === 'Play' && x.right !== '');
  await until(page, 'the right answer shown', settled(`Play/Answers/${s.right}`));
  await tap(page, `Play/Answers/${s.right}`);
  return until(page, 'the countdown', (x) => x.score === 1 && x.timer.counting);
}

// The value of a question said in words ("7 minus 2 times 3 plus 1"): times and divided by
// first, a division keeping the whole part and giving 0 for a divisor of 0, then plus and minus.
export function valueOf(words) {
  const tokens = words.replace(/divided by/g, 'dividedby').split(' ');
  const numbers = [Number(tokens[0])];
  const signs = [];
  for (let i = 1; i < tokens.length; i += 2) {
    const [sign, number] = [tokens[i], Number(tokens[i + 1])];
    if (sign === 'times') {
      numbers.push(numbers.pop() * number);
    } else if (sign === 'dividedby') {
      const dividend = numbers.pop();
      numbers.push(number === 0 ? 0 : Math.trunc(dividend / number));
    } else {
      signs.push(sign);
      numbers.push(number);
    }
  }
  return numbers.slice(1).reduce((sum, n, i) => (signs[i] === 'plus' ? sum + n : sum - n),
                                 numbers[0]);
}
// A number as the game says it.
export const said = (value) => (value < 0 ? `minus ${-value}` : String(value));
// A question as the game says it.
export const kQuestion = /^\d+( (plus|minus|times|divided by) \d+)+$/;
