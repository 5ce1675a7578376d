// What the browser tests share: a local server for build/web/site that serves the precompressed
// copies as the page would be hosted (and counts what it sends), Debian's chromium through
// playwright-core with a phone's viewport and touch, and waits for a condition with a bound.
import {createServer} from 'node:http';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync} from 'node:fs';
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

// Serves the site on 127.0.0.1 at a free port: `br` or `gzip` copies where the browser takes
// them, every file as it is otherwise. `sent` counts the bytes of each path sent.
export async function serveSite() {
  if (!existsSync(join(siteDir, 'index.html'))) {
    throw new Error(`no site in ${siteDir}: build it with cmake --build --preset web`);
  }
  const sent = new Map();
  const sockets = new Set();
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const name = normalize(path.endsWith('/') ? path + 'index.html' : path).replace(/^\/+/, '');
    const file = join(siteDir, name);
    if (!file.startsWith(siteDir + '/') || !existsSync(file) || !statSync(file).isFile()) {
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
      if (accepts.includes(encoding) && existsSync(file + suffix)) {
        headers['Content-Encoding'] = encoding;
        body = file + suffix;
        break;
      }
    }
    const bytes = readFileSync(body);
    headers['Content-Length'] = bytes.length;
    sent.set(path, (sent.get(path) || 0) + bytes.length);
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : bytes);
  });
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
  return {url, sent, close};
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

// A chromium of its own, with a profile folder of its own (kept for a relaunch when given).
export async function launch(profile = null) {
  const userDataDir = profile || mkdtempSync(join(tmpdir(), 'snapsum-web-'));
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions'],
    ...phone,
  });
  const forget = async () => {
    await context.close().catch(() => {});
    if (!profile) {
      rmSync(userDataDir, {recursive: true, force: true});
    }
  };
  return {context, userDataDir, close: forget};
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

// Waits in node for `condition()` to give a truthy value.
export async function waitUntil(what, condition, ms = 15000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await condition();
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

export async function screenshot(page, name) {
  mkdirSync(shotsDir, {recursive: true});
  await page.screenshot({path: join(shotsDir, name + '.png')});
}
