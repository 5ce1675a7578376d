// Measures the web page built in build/web/site/: what its first load transfers when the site is
// served with its gzip copies, and the time from navigation to the first drawn frame over fresh
// loads (no cache, no service worker) at 1x and 4x CPU throttling, in Debian's chromium with a
// phone's viewport (390 x 844 CSS pixels at a pixel ratio of 3, touch).
//   node bench/web_measure.mjs [LOADS]        after cmake --build --preset web (10 loads)
import {availableParallelism, cpus} from 'node:os';
import * as h from '../tests/web/harness.mjs';

const loads = Number(process.argv[2] || 10);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

const kb = (bytes) => (bytes / 1000).toFixed(1) + ' KB';

// One first load until the service worker has kept every file: each file it fetched, counted
// once (the worker's own copy asks for them again; a host with validators answers those 304).
async function transfer(browser, server) {
  const context = await browser.newContext(h.phone);
  const page = await context.newPage();
  server.sent.clear();
  server.size.clear();
  await page.goto(server.url);
  await h.waitFor(page, 'the first frame', () => window.snapsumFirstFrame && window.snapsumFirstFrame());
  await h.waitFor(page, 'the service worker in control', () => navigator.serviceWorker.controller);
  await context.close();
  let once = 0;
  let all = 0;
  console.log('First load, gzip copies where there are:');
  for (const path of [...server.size.keys()].sort()) {
    once += server.size.get(path);
    all += server.sent.get(path);
    console.log(`  ${path.padEnd(28)} ${String(server.size.get(path)).padStart(7)} B`);
  }
  console.log(`  each file once: ${kb(once)}; with the worker's second fetch: ${kb(all)}`);
}

// Navigation to the first drawn frame (performance.now() at the frame, which counts from the
// navigation), over fresh contexts.
async function firstFrames(browser, server, rate) {
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const context = await browser.newContext({...h.phone, serviceWorkers: 'block'});
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', {rate});
    await page.goto(server.url + '?ad-fill=never');
    times.push(await h.waitFor(page, 'the first frame', () => window.snapsumFirstFrame && window.snapsumFirstFrame()));
    await context.close();
  }
  const shown = times.map((t) => t.toFixed(0)).join(' ');
  console.log(`CPU ${rate}x: median ${(median(times) / 1000).toFixed(3)} s over ${loads} loads (ms: ${shown})`);
}

const server = await h.serveSite({encodings: ['gzip']});
const browser = await h.launchFresh();
try {
  console.log(`${cpus()[0].model}, ${availableParallelism()} cores; ${browser.version()}`);
  await transfer(browser, server);
  await firstFrames(browser, server, 1);
  await firstFrames(browser, server, 4);
} finally {
  await browser.close();
  await server.close();
}
