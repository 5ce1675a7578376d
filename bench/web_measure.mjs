// Measures the web page built in build/web/site/ against two floor pages, in Debian's chromium
// with a phone's viewport (390 x 844 CSS pixels at a pixel ratio of 3, touch), game and floor in
// alternating rounds (game, floor, game, floor, ...). Each figure is taken once a round; the
// table gives the median of the rounds for the game and the floor, the median of the rounds'
// ratios and their spread, the goal and whether the median meets it, and marks a figure whose
// floor varied by more than a fifth between rounds as noisy. Absolute times depend on the CPUs
// the browser gets; the goals are the ratios.
//
// The floors, pages served beside the site by the tests' own server (tests/web/harness.mjs),
// from a temporary folder that holds the site's files and these pages:
//   the start floor    start_floor.html: fetches the game's own snapsum.wasm, compiles and
//                      instantiates it (WebAssembly.instantiateStreaming, as the game's glue
//                      does) with every import a stub that does nothing, sizes the canvas to the
//                      page in device pixels as the game does, and draws one canvas frame (the
//                      backdrop) in the next animation frame: what any page that starts this
//                      module pays. Its first frame is taken where the game's is: at the end of
//                      the animation frame that drew it.
//   the idle floor     idle_floor.html: a canvas sized to the page in device pixels as the
//                      game's, filled once (the backdrop) in an animation frame, and then nothing.
//   the playing floor  playing_floor.html: a canvas of the game's size (the page in device
//                      pixels, the game's 1080 x 1920 layout letterboxed in it) redrawn every
//                      animation frame with the backdrop, 40 rounded rectangles (the canvas's
//                      roundRect) and 10 lines of text in the game's own font (loaded first, as
//                      the game loads it), some moving and changing each frame.
//
// What is measured:
//   transfer    what the first load transfers with the gzip copies, each file once (bytes: one
//               load, as they do not vary)
//   start       navigation to the first drawn frame (performance.now() at that frame), fresh
//               loads (a new browser context each, no cache, no service worker) at 1x and 4x
//               CPU throttling (CDP Emulation.setCPUThrottlingRate), game (?ad-fill=never) and
//               start floor in turn, LOADS of each a round
//   playing     the main thread's CPU (CDP Performance.getMetrics TaskDuration) per drawn frame
//               for PLAY seconds at 1x, game vs playing floor. The page cannot play by itself
//               (the window's --demo has no page flag), so both pages are driven alike, one
//               tap a beat (0.9 s, the demo player's): the game's right answer, read from
//               window.snapsumState() (the time that call takes in the page is taken off the
//               game's CPU), and a tap on the floor's canvas
//   trace       a Chrome trace (CDP Tracing) of fresh loads at 4x, game and start floor, summed
//               as the main thread's time from navigation to the first frame by what it did,
//               and the moments the game's start waits for (marked by a script the trace loads
//               alone add: the fonts loaded, the stored values read, the module ready,
//               snapsum_start)
//   idle        IDLE seconds on the start screen with ?ad-fill=never, from when it has settled:
//               the page's animation frames (each requestAnimationFrame callback) and drawn
//               frames, and which of them came at no due event. The due events are the ads'
//               answers (the game's log lines on the console, "Handle..."), each 10 s retry
//               of the interstitial after a failed load, and the end of the start-up overlay's
//               4 s window (the game's own timed call, HideAfterTime; from the scene's clock)
//   playprofile where the main thread's time goes while playing: PLAY seconds of the game and of
//               the playing floor driven as in playing, each traced (CDP Tracing: the main
//               thread's trace events by their own time) and sampled (CDP Profiler, a sample
//               every 200 µs: the JavaScript and wasm functions by their own time), in ms a
//               second and ms a drawn frame, the game's largest first. Not in the default run
//               (tracing and sampling cost the page time). The module's functions have their
//               names where the site's module is linked with --profiling-funcs (SNAPSUM_WEB_BUILD)
//   asleep      the whole browser's CPU a second (utime + stime in /proc/PID/stat, summed over
//               the browser's process tree: its renderers, the audio and network services and
//               the rest) over ASLEEP seconds on the settled start screen (?ad-fill=never), from
//               10 s after the first frame (the sound output has had its 5 s of quiet), game and
//               idle floor in turn, each in a browser of its own; with the threads that used most
//               CPU (by name, across the processes)
// A drawn frame is an animation frame that filled the whole canvas (the game fills its backdrop
// first in every frame it draws, and so does the playing floor).
//
// Each new browser window first loads the browser's own omnibox page (a WebUI renderer, about
// half a second of CPU); every load waits a second after opening its window so that this does
// not land on the page measured.
//
//   taskset -c 12-14 node bench/web_measure.mjs [LOADS]    after cmake --build --preset web
// Settings, from the environment: SNAPSUM_WEB_BENCH_ROUNDS=3, SNAPSUM_WEB_BENCH_LOADS=5 (loads
// of each page at each throttling a round; also the first argument), SNAPSUM_WEB_BENCH_PLAY=10,
// SNAPSUM_WEB_BENCH_IDLE=30, SNAPSUM_WEB_BENCH_ASLEEP=20 (seconds a round),
// SNAPSUM_WEB_BENCH_ONLY=transfer,start,playing,trace,idle,asleep,playprofile (the parts
// measured; all but playprofile by default), SNAPSUM_WEB_BENCH_TRACES=DIR (keeps each trace there, to open
// in the browser's DevTools).
import {availableParallelism, cpus, loadavg, tmpdir} from 'node:os';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, symlinkSync, writeFileSync} from 'node:fs';
import {dirname, join, resolve} from 'node:path';
import {fileURLToPath} from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const top = resolve(here, '..');
const realSite = join(resolve(process.env.SNAPSUM_WEB_BUILD || join(top, 'build', 'web')), 'site');
const parts = ['transfer', 'start', 'playing', 'trace', 'idle', 'asleep', 'playprofile'];

function fail(message) {
  console.error('web_measure: ' + message);
  process.exit(1);
}

function setting(name, fallback, check, what) {
  const text = process.env[name] ?? fallback;
  const value = Number(text);
  if (!Number.isFinite(value) || !check(value)) {
    fail(`${name}=${JSON.stringify(text)} is not ${what}`);
  }
  return value;
}

const rounds = setting('SNAPSUM_WEB_BENCH_ROUNDS', '3', (v) => Number.isInteger(v) && v >= 1,
    'a whole number of rounds, 1 or more');
const loads = setting('SNAPSUM_WEB_BENCH_LOADS', process.argv[2] ?? '5',
    (v) => Number.isInteger(v) && v >= 1, 'a whole number of loads, 1 or more');
const playSeconds = setting('SNAPSUM_WEB_BENCH_PLAY', '10', (v) => v >= 2 && v <= 600,
    'a number of seconds from 2 to 600');
const idleSeconds = setting('SNAPSUM_WEB_BENCH_IDLE', '30', (v) => v >= 1 && v <= 600,
    'a number of seconds from 1 to 600');
const asleepSeconds = setting('SNAPSUM_WEB_BENCH_ASLEEP', '20', (v) => v >= 1 && v <= 600,
    'a number of seconds from 1 to 600');
const traceDir = process.env.SNAPSUM_WEB_BENCH_TRACES || '';
const only = (process.env.SNAPSUM_WEB_BENCH_ONLY ?? parts.slice(0, -1).join(',')).split(/[\s,]+/).filter(Boolean);
if (only.length === 0 || only.some((p) => !parts.includes(p))) {
  fail(`SNAPSUM_WEB_BENCH_ONLY=${JSON.stringify(process.env.SNAPSUM_WEB_BENCH_ONLY)} is not a list of ${parts.join(', ')}`);
}
if (!existsSync(join(realSite, 'index.html'))) {
  fail(`no site in ${realSite}: build it with cmake --preset web && cmake --build --preset web`);
}

const BEAT_MS = 900;  // the demo player's pace
const WINDOW_SETTLE_MS = 1000;  // the new window's own omnibox page loads meanwhile
const NOISY = 1.2;

// A floor page: the game's viewport and canvas, `window.snapsumFirstFrame()` as the game has it,
// and `fitCanvas()`, which sizes the canvas to the page in device pixels as the game does; then
// the floor's own script.
const floorPage = (title, script) => `<!doctype html>
<html lang="en"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no, viewport-fit=cover">
<title>${title}</title>
<style>html, body { margin: 0; height: 100%; overflow: hidden; background: #eef1f6; }
canvas { display: block; width: 100vw; height: 100vh; height: 100dvh; }</style>
</head>
<body><canvas id="game"></canvas>
<script>
'use strict';
(function () {
  const canvas = document.getElementById('game');
  let firstFrame = null;
  window.snapsumFirstFrame = () => firstFrame;
  function fitCanvas() {
    const box = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.max(1, Math.round(box.width * ratio));
    canvas.height = Math.max(1, Math.round(box.height * ratio));
  }
${script}
})();
</script>
</body></html>
`;

const startFloor = floorPage('Start floor', `
  // Every import of every module a function that does nothing: compiled and instantiated, the
  // module never runs.
  const stub = () => 0;
  const imports = new Proxy({}, {get: () => new Proxy({}, {get: () => stub})});
  WebAssembly.instantiateStreaming(fetch('snapsum.wasm'), imports).then(() => {
    performance.mark('bench:module ready');
    fitCanvas();
    requestAnimationFrame(() => {
      const ctx = canvas.getContext('2d', {alpha: false});
      ctx.fillStyle = '#eef1f6';
      ctx.fillRect(0, 0, canvas.width, canvas.height);
      firstFrame = performance.now();
    });
  }, (e) => console.warn('start floor: ' + e.message));
`);

const idleFloor = floorPage('Idle floor', `
  fitCanvas();
  requestAnimationFrame(() => {
    const ctx = canvas.getContext('2d', {alpha: false});
    ctx.fillStyle = '#eef1f6';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    firstFrame = performance.now();
  });
`);

const playingFloor = floorPage('Playing floor', `
  const colours = ['#5c7cfa', '#ffffff', '#ff8787', '#69db7c', '#ffd43b', '#dee2e6'];
  function frame(ms) {
    const ctx = canvas.getContext('2d', {alpha: false});
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = '#eef1f6';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    // The game's layout canvas, letterboxed.
    const scale = Math.min(canvas.width / 1080, canvas.height / 1920);
    ctx.setTransform(scale, 0, 0, scale, (canvas.width - 1080 * scale) / 2,
                     (canvas.height - 1920 * scale) / 2);
    const t = ms / 1000;
    for (let i = 0; i < 40; ++i) {
      const sway = i % 5 === 0 ? 12 * Math.sin(t * 3 + i) : 0;
      ctx.fillStyle = colours[i % colours.length];
      ctx.beginPath();
      ctx.roundRect(40 + (i % 4) * 255 + sway, 60 + Math.floor(i / 4) * 185, 235, 165, 28);
      ctx.fill();
    }
    for (let i = 0; i < 10; ++i) {
      ctx.font = (i % 2 ? 'bold ' : '') + (48 + 8 * i) + 'px Snapsum, sans-serif';
      ctx.fillStyle = i % 3 ? '#212529' : '#ffffff';
      const n = Math.floor(t * 10) + i;
      ctx.fillText(i % 2 ? String(n % 100) : (n % 9) + ' + ' + (n % 7) + ' x 3 = ' + (n % 9 + 3 * (n % 7)),
                   60 + (i % 2) * 500, 130 + i * 185);
    }
    if (firstFrame === null) {
      firstFrame = performance.now();
    }
    requestAnimationFrame(frame);
  }
  // The game's font, loaded first as the game loads it.
  const faces = [['dejavu-sans', '400'], ['dejavu-sans-bold', '700']].map(([file, weight]) =>
    new FontFace('Snapsum', 'url(fonts/' + file + '.woff2) format("woff2")', {weight}));
  Promise.all(faces.map((face) => face.load().then(() => document.fonts.add(face)))).then(() => {
    fitCanvas();
    requestAnimationFrame(frame);
  }, (e) => console.warn('playing floor: ' + e.message));
`);

// Recorded in the page for the playing and idle parts: each animation frame's start and end,
// each drawn frame, each console line and each timer that ran.
const recorder = () => {
  const bench = {frames: [], draws: [], logs: [], timers: []};
  window.__bench = bench;
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((ms) => {
    const at = performance.now();
    try {
      callback(ms);
    } finally {
      bench.frames.push([at, performance.now()]);
    }
  });
  const fill = CanvasRenderingContext2D.prototype.fillRect;
  CanvasRenderingContext2D.prototype.fillRect = function (x, y, w, h) {
    if (x === 0 && y === 0 && w === this.canvas.width && h === this.canvas.height) {
      bench.draws.push(performance.now());
    }
    return fill.call(this, x, y, w, h);
  };
  for (const level of ['log', 'warn']) {
    const write = console[level].bind(console);
    console[level] = (...words) => {
      bench.logs.push([performance.now(), words.join(' ')]);
      write(...words);
    };
  }
  const later = window.setTimeout.bind(window);
  window.setTimeout = (callback, ms, ...rest) => later((...args) => {
    bench.timers.push([performance.now(), ms]);
    callback(...args);
  }, ms, ...rest);
};

// Loaded into the traced loads alone: marks for the moments the game's start waits for.
const startMarks = () => {
  const mark = (name) => performance.mark('bench:' + name);
  const load = FontFace.prototype.load;
  FontFace.prototype.load = function () {
    return load.call(this).then((face) => {
      mark('font loaded');
      return face;
    });
  };
  const transaction = IDBDatabase.prototype.transaction;
  IDBDatabase.prototype.transaction = function (...args) {
    const tx = transaction.apply(this, args);
    if (args[1] !== 'readwrite') {
      tx.addEventListener('complete', () => mark('stored values read'));
    }
    return tx;
  };
  let factory = null;
  const wrapped = (options) => factory(options).then((module) => {
    mark('module ready');
    const ccall = module.ccall;
    module.ccall = function (name, ...rest) {
      if (name !== 'snapsum_start') {
        return ccall.call(this, name, ...rest);
      }
      mark('snapsum_start begins');
      try {
        return ccall.call(this, name, ...rest);
      } finally {
        mark('snapsum_start ends');
      }
    };
    return module;
  });
  Object.defineProperty(window, 'createSnapsum', {
    configurable: true,
    get: () => factory && wrapped,
    set: (f) => {
      factory = f;
    },
  });
};

// The site's files and the floors, in a temporary folder the tests' server serves.
const served = mkdtempSync(join(tmpdir(), 'snapsum-web-bench-'));
process.on('exit', () => rmSync(served, {recursive: true, force: true}));
mkdirSync(join(served, 'site'));
for (const entry of readdirSync(realSite)) {
  symlinkSync(join(realSite, entry), join(served, 'site', entry));
}
writeFileSync(join(served, 'site', 'start_floor.html'), startFloor);
writeFileSync(join(served, 'site', 'playing_floor.html'), playingFloor);
writeFileSync(join(served, 'site', 'idle_floor.html'), idleFloor);
process.env.SNAPSUM_WEB_BUILD = served;
const h = await import('../tests/web/harness.mjs');

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

function progress(line) {
  process.stderr.write(`web_measure: ${line}\n`);
}

// A fresh browser context and page, the throttling set, after the window's own pages loaded.
async function freshPage(browser, rate, init = []) {
  const context = await browser.newContext({...h.phone, serviceWorkers: 'block'});
  for (const script of init) {
    await context.addInitScript(script);
  }
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', {rate});
  await sleep(WINDOW_SETTLE_MS);
  return {context, page, cdp};
}

// Waits for the page's first frame, asking through CDP alone: no script of the test harness is
// put into the page while it starts.
async function firstFrameOf(cdp, what) {
  const end = Date.now() + 30000;
  for (;;) {
    const {result} = await cdp.send('Runtime.evaluate', {
      expression: 'window.snapsumFirstFrame ? window.snapsumFirstFrame() : null',
      returnByValue: true,
    });
    if (typeof result.value === 'number') {
      return result.value;
    }
    if (Date.now() > end) {
      throw new Error(`no first frame of ${what} within 30 s`);
    }
    await sleep(25);
  }
}

// The pages: the game with the flags its measures use, and the floors.
function urls(server) {
  return {
    game: server.url + '?ad-fill=never&seed=7',
    start: server.url + 'start_floor.html',
    playing: server.url + 'playing_floor.html',
    idle: server.url + 'idle_floor.html',
  };
}

// One first load until the service worker has kept every file: each file it fetched, counted
// once (the worker's install takes the page's own copies; what it asks for again, a host with
// validators answers with a 304).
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
  const lines = ['First load, gzip copies where there are:'];
  for (const path of [...server.size.keys()].sort()) {
    once += server.size.get(path);
    all += server.sent.get(path);
    lines.push(`  ${path.padEnd(28)} ${String(server.size.get(path)).padStart(7)} B`);
  }
  lines.push(`  each file once: ${(once / 1000).toFixed(1)} KB; all it sent: ${(all / 1000).toFixed(1)} KB`);
  return lines;
}

async function loadOnce(browser, url, rate) {
  const {context, page, cdp} = await freshPage(browser, rate);
  try {
    await page.goto(url, {waitUntil: 'commit'});
    return await firstFrameOf(cdp, url);
  } finally {
    await context.close();
  }
}

// Navigation to the first frame at `rate`, the median of this round's loads, game and start
// floor in turn.
async function startRound(browser, pages, rate) {
  const game = [];
  const floor = [];
  for (let i = 0; i < loads; ++i) {
    game.push(await loadOnce(browser, pages.game, rate));
    floor.push(await loadOnce(browser, pages.start, rate));
  }
  return {game: median(game), floor: median(floor), gameLoads: game, floorLoads: floor};
}

// In the game's page: where to tap now, as the demo player would (an ad's close button, the
// right answer, start, play again, the easy level), and how long reading the state took.
const gameBeat = () => {
  const from = performance.now();
  const s = JSON.parse(window.snapsumState());
  const cost = performance.now() - from;
  const ready = (path) => s.nodes.find((n) => n.path === path && n.on === true &&
                                              n.active === true && n.animating === false);
  const wanted = ['Interstitial/Close'];
  if (s.right !== '') {
    wanted.push('Play/Answers/' + s.right);
  }
  wanted.push('Start/StartButton', 'End/PlayButton', 'LevelSelect/Strip/Page0/Card/Button');
  for (const path of wanted) {
    const n = ready(path);
    if (n) {
      const [x, y, w, hgt] = n.rect;
      return {cost, at: window.snapsumPagePoint(x + w / 2, y + hgt / 2), panel: s.panels[0]};
    }
  }
  return {cost, at: null, panel: s.panels[0]};
};

// In the floor's page: the same round trip, a tap in the middle of the canvas.
const floorBeat = () => ({cost: 0, at: {x: innerWidth / 2, y: innerHeight / 2}, panel: 'floor'});

async function taskSeconds(cdp) {
  const {metrics} = await cdp.send('Performance.getMetrics');
  return metrics.find((m) => m.name === 'TaskDuration').value;
}

// The main thread's CPU per drawn frame (ms), drawn frames a second and the main thread's CPU
// a second (ms) over `playSeconds` of play, one tap a beat.
async function playRound(browser, url, beat, isGame, profile = false) {
  const {context, page, cdp} = await freshPage(browser, 1, [recorder]);
  try {
    await cdp.send('Performance.enable');
    await page.goto(url);
    await h.waitFor(page, 'the first frame', () => window.snapsumFirstFrame && window.snapsumFirstFrame());
    if (isGame) {
      // Into a game: the start screen, the easy level, the first question.
      await h.until(page, 'the start screen', h.settled('Start'));
      await h.tap(page, 'Start/StartButton');
      await h.until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                                     h.settled('LevelSelect')(s));
      await h.tapLevel(page, 0);
      await h.until(page, 'the first question', (s) => s.panels[0] === 'Play' && s.right !== '');
    } else {
      await sleep(1000);
    }
    const draws = () => page.evaluate(() => window.__bench.draws.length);
    let tracing = null;
    const events = [];
    if (profile) {
      tracing = await browser.newBrowserCDPSession();
      tracing.on('Tracing.dataCollected', (e) => events.push(...e.value));
      await tracing.send('Tracing.start', {
        transferMode: 'ReportEvents',
        traceConfig: {includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline',
          'v8.execute', 'blink', 'cc', 'gpu', 'toplevel', '__metadata']},
      });
      await cdp.send('Profiler.enable');
      await cdp.send('Profiler.setSamplingInterval', {interval: 200});
      await cdp.send('Profiler.start');
    }
    const task0 = await taskSeconds(cdp);
    const drawn0 = await draws();
    const began = Date.now();
    let stateMs = 0;
    const panels = new Set();
    while (Date.now() - began < playSeconds * 1000) {
      const next = Date.now() + BEAT_MS;
      const {cost, at, panel} = await page.evaluate(beat);
      stateMs += cost;
      panels.add(panel);
      if (at) {
        await page.touchscreen.tap(at.x, at.y);
      }
      await sleep(Math.max(0, next - Date.now()));
    }
    const task1 = await taskSeconds(cdp);
    const drawn1 = await draws();
    const seconds = (Date.now() - began) / 1000;
    const profiled = profile ? (await cdp.send('Profiler.stop')).profile : null;
    if (tracing) {
      const complete = new Promise((done) => tracing.once('Tracing.tracingComplete', done));
      await tracing.send('Tracing.end');
      await complete;
      await tracing.detach().catch(() => {});
    }
    const cpuMs = (task1 - task0) * 1000 - stateMs;
    const frames = drawn1 - drawn0;
    if (frames < 10) {
      throw new Error(`only ${frames} frames drawn in ${seconds.toFixed(1)} s of play on ${url}`);
    }
    if (isGame && [...panels].some((p) => p !== 'Play')) {
      throw new Error(`the game left play while measured (${[...panels].join(', ')})`);
    }
    return {perFrame: cpuMs / frames, perSecond: cpuMs / seconds, frames: frames / seconds,
            stateMs: stateMs / seconds, seconds, drawn: frames, profiled,
            traced: profile ? byEvent(events) : null};
  } finally {
    await context.close();
  }
}

// A CPU profile's own time by function (ms), the idle and the harness's samples left out.
function byFunction(profile) {
  const nodes = new Map(profile.nodes.map((n) => [n.id, n]));
  const own = new Map();
  profile.samples.forEach((id, i) => {
    const {functionName, url, lineNumber} = nodes.get(id).callFrame;
    const file = url ? url.slice(url.lastIndexOf('/') + 1).replace(/\?.*/, '') : '';
    const name = (functionName || '(anonymous)') + (file ? ` (${file}:${lineNumber + 1})` : '');
    own.set(name, (own.get(name) || 0) + (profile.timeDeltas[i + 1] ?? 0) / 1000);
  });
  for (const skip of ['(idle)', '(program)']) {
    own.delete(skip);
  }
  return own;
}

// A trace's own time by event name (ms) on the page's main thread (the thread with the most
// animation frames): each event's time less its children's.
function byEvent(events) {
  const frames = new Map();
  for (const e of events) {
    if (e.name === 'FireAnimationFrame') {
      const at = `${e.pid}/${e.tid}`;
      frames.set(at, (frames.get(at) || 0) + 1);
    }
  }
  const main = [...frames].sort((a, b) => b[1] - a[1])[0]?.[0];
  const own = new Map();
  const spans = events.filter((e) => `${e.pid}/${e.tid}` === main && e.ph === 'X' && e.dur > 0)
      .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const stack = [];
  const close = (node) => own.set(node.name, (own.get(node.name) || 0) + node.self / 1000);
  for (const e of spans) {
    while (stack.length && stack[stack.length - 1].end <= e.ts) {
      close(stack.pop());
    }
    const parent = stack[stack.length - 1];
    const end = parent ? Math.min(e.ts + e.dur, parent.end) : e.ts + e.dur;
    if (parent) {
      parent.self -= end - e.ts;
    }
    stack.push({name: e.name, end, self: end - e.ts});
  }
  while (stack.length) {
    close(stack.pop());
  }
  return own;
}

// What the main thread did in a trace, from navigation to the first frame, by kind (ms).
const kinds = [
  'the JS glue (snapsum.js): parse, compile, run',
  'wasm: compile and instantiate',
  'the game\'s start: first build of the scene (snapsum_start)',
  'the first frame\'s drawing (its animation frame)',
  'stored values (IndexedDB callbacks)',
  'fonts (FontFace callbacks)',
  'the page\'s scripts (page.js, index.html\'s) and other callbacks',
  'the document: parse HTML, style, layout, paint, commit',
  'garbage collection',
  'loading and messages (the browser\'s own work)',
  'the harness\'s polls (CDP Runtime.evaluate)',
  'other task time (the scheduler; throttling\'s pauses outside any named event)',
  'idle (the main thread waits)',
];

// The kind of a trace event, and whether the events inside it are of its kind too (a strong
// kind) or only its own time is (a wrapper such as a message or the parser, which runs scripts).
function kindOf(event, spans) {
  const data = (event.args && typeof event.args.data === 'object' && event.args.data) || {};
  const url = String(data.url || data.scriptName || '');
  const name = event.name;
  const strong = (kind) => ({kind, strong: true});
  const weak = (kind) => ({kind, strong: false});
  for (const [from, to, kind] of spans) {
    if (event.ts >= from && event.ts + event.dur <= to) {
      return strong(kind);
    }
  }
  if (name === 'FireAnimationFrame') {
    return strong('first-frame');
  }
  if (name === 'RunTask' || name === 'ThreadControllerImpl::RunTask') {
    return weak(null);
  }
  if (/\/snapsum\.js$/.test(url)) {
    return strong(kinds[0]);
  }
  if (/^(wasm\.|v8\.wasm)/.test(name)) {
    return strong(kinds[1]);
  }
  // The page's script, and index.html's own (its URL is the page's): it reads the store.
  if (/\/page\.js$/.test(url) || /^https?:\/\/[^/]+\/(\?[^/]*)?$/.test(url)) {
    const fn = String(data.functionName || '');
    if (/on(success|complete|upgradeneeded|error|blocked)$/.test(fn)) {
      return strong(kinds[4]);
    }
    if (/loadFonts|face/i.test(fn)) {
      return strong(kinds[5]);
    }
    return strong(kinds[6]);
  }
  if (name === 'EvaluateScript' && url === '') {
    return strong(kinds[10]);
  }
  if (/^(RunMicrotasks|v8\.callFunction|v8\.run|FunctionCall|EventDispatch|TimerFire)$/.test(name)) {
    return weak(kinds[6]);
  }
  if (/^(ParseHTML|UpdateLayoutTree|Layout|Paint|PrePaint|Layerize|Commit|UpdateLayer|HitTest|ScheduleStyleRecalculation|InvalidateLayout|RecalculateStyles|AnimationFrame|BeginMainThreadFrame|CommitLoad|MarkDOMContent|HTMLDocumentParser)/.test(name)) {
    return weak(kinds[7]);
  }
  if (/GC|Heap|Scavenge|Mark-Compact|MinorMS/i.test(name)) {
    return strong(kinds[8]);
  }
  if (/^(Resource|DocumentLoader|FrameLoader|NavigationBodyLoader|Receive mojo|SimpleWatcher|Closed mojo|PageTimingMetricsSender|URLLoader|ThrottlingURLLoader|LocalWindowProxy)/.test(name)) {
    return weak(kinds[9]);
  }
  return weak(null);
}

// The main thread's time by kind over [navigation, first frame]: each event's own time (less
// its children's) goes to the kind of its outermost ancestor of a strong kind, or else its own;
// all of it between the marks around snapsum_start (a call the page makes at once) goes to the
// game's start.
function summarise(events, firstFrameMs) {
  const nav = events.find((e) => e.name === 'navigationStart' &&
                                 /^http/.test(e.args?.data?.documentLoaderURL || ''));
  if (!nav) {
    throw new Error('no navigationStart of the page in the trace');
  }
  const {pid, tid} = nav;
  const from = nav.ts;
  const to = from + firstFrameMs * 1000;
  const marks = {};
  for (const e of events) {
    if (e.pid === pid && /^bench:/.test(e.name) && marks[e.name.slice(6)] === undefined) {
      marks[e.name.slice(6)] = (e.ts - from) / 1000;
    }
  }
  const spans = [];
  if (marks['snapsum_start begins'] !== undefined && marks['snapsum_start ends'] !== undefined) {
    spans.push([from + marks['snapsum_start begins'] * 1000, from + marks['snapsum_start ends'] * 1000, kinds[2]]);
  }
  const own = events.filter((e) => e.pid === pid && e.tid === tid && e.ph === 'X' && e.dur > 0 &&
                                   e.ts + e.dur > from && e.ts < to)
      .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const totals = Object.fromEntries(kinds.map((k) => [k, 0]));
  // Adds [start, end) of `kind`, clipped to the window, the spans' parts to theirs.
  const add = (start, end, kind) => {
    let left = Math.max(start, from);
    const right = Math.min(end, to);
    for (const [s0, s1, spanKind] of spans) {
      const inside = Math.min(right, s1) - Math.max(left, s0);
      if (inside > 0) {
        totals[spanKind] += inside / 1000;
        // What lies before the span stays this kind; what lies after is counted below.
        if (left < s0) {
          totals[kind] += (s0 - left) / 1000;
        }
        left = Math.max(left, s1);
      }
    }
    if (right > left) {
      totals[kind] += (right - left) / 1000;
    }
  };
  let firstFrameSeen = false;
  let busyUntil = from;
  let busy = 0;
  const stack = [];
  // A node's own time runs from its start to its first child, between its children, and from
  // its last child to its end: each piece is added as the next child starts or the node ends.
  const close = (node) => {
    add(node.cursor, node.end, node.kind);
  };
  for (const e of own) {
    while (stack.length && stack[stack.length - 1].end <= e.ts) {
      close(stack.pop());
    }
    const parent = stack.length ? stack[stack.length - 1] : null;
    let {kind, strong} = kindOf(e, spans);
    if (kind === 'first-frame') {
      kind = firstFrameSeen ? kinds[7] : kinds[3];
      firstFrameSeen = true;
    }
    const inherited = parent?.inherited || null;
    const end = parent ? Math.min(e.ts + e.dur, parent.end) : e.ts + e.dur;
    if (parent) {
      add(parent.cursor, e.ts, parent.kind);
      parent.cursor = end;
    } else {
      const start = Math.max(e.ts, busyUntil, from);
      busy += Math.max(0, Math.min(end, to) - start);
      busyUntil = Math.max(busyUntil, end);
    }
    stack.push({end, cursor: e.ts, kind: inherited || kind || kinds[11],
                inherited: inherited || (strong ? kind : null)});
  }
  while (stack.length) {
    close(stack.pop());
  }
  totals[kinds[12]] = Math.max(0, (to - from - busy) / 1000);
  return {totals, marks};
}

async function traceOnce(browser, url, side) {
  const {context, page, cdp} = await freshPage(browser, 4, [startMarks]);
  const tracing = await browser.newBrowserCDPSession();
  try {
    const events = [];
    tracing.on('Tracing.dataCollected', (e) => events.push(...e.value));
    const complete = new Promise((done) => tracing.once('Tracing.tracingComplete', done));
    await tracing.send('Tracing.start', {
      transferMode: 'ReportEvents',
      traceConfig: {includedCategories: ['devtools.timeline', 'disabled-by-default-devtools.timeline',
        'v8.execute', 'v8', 'v8.wasm', 'blink.user_timing', 'loading', 'toplevel', '__metadata']},
    });
    await page.goto(url, {waitUntil: 'commit'});
    const firstFrame = await firstFrameOf(cdp, url);
    await tracing.send('Tracing.end');
    await complete;
    if (traceDir) {
      mkdirSync(traceDir, {recursive: true});
      const name = `${new Date().toISOString().replace(/[:.]/g, '-')}-${side === 'floor' ? 'start-floor' : 'game'}.json`;
      writeFileSync(join(traceDir, name), JSON.stringify({traceEvents: events}));
    }
    return {firstFrame, ...summarise(events, firstFrame)};
  } finally {
    await tracing.detach().catch(() => {});
    await context.close();
  }
}

// IDLE seconds on the settled start screen: the frames, and which came at no due event.
async function idleRound(browser, url) {
  const {context, page} = await freshPage(browser, 1, [recorder]);
  try {
    await page.goto(url);
    await h.waitFor(page, 'the first frame', () => window.snapsumFirstFrame && window.snapsumFirstFrame());
    await h.until(page, 'the start screen', h.settled('Start'));
    // The window opens once the start's own animations are over: no frame for half a second.
    await h.waitFor(page, 'the start screen at rest', () => {
      const frames = window.__bench.frames;
      return performance.now() - (frames.length ? frames[frames.length - 1][1] : 0) > 500;
    }, undefined, 20000);
    // The scene's clock stands while the page sleeps: its time is that of the last frame.
    const [from, stepsFrom, sceneFrom, sceneFromAt] = await page.evaluate(() => [
      performance.now(), window.snapsumFrames(), JSON.parse(window.snapsumState()).time,
      window.__bench.frames[window.__bench.frames.length - 1][0]]);
    await sleep(idleSeconds * 1000);
    const [to, stepsTo] = await page.evaluate(() => [performance.now(), window.snapsumFrames()]);
    const bench = await page.evaluate(() => window.__bench);
    const inside = (t) => t >= from && t < to;
    const answers = bench.logs.filter(([, line]) => /Handle\w+ event received/.test(line));
    // The start-up overlay goes 4 s after the start, by the scene's clock.
    const due = [{at: sceneFromAt + (4 - sceneFrom) * 1000, what: 'the start-up overlay\'s window ends',
                  answer: false}];
    for (const [at, line] of answers) {
      due.push({at, what: line.match(/Handle\w+/)[0], answer: true});
      if (/HandleInterstitialFailedToLoad/.test(line)) {
        due.push({at: at + 10000, what: 'the interstitial\'s retry', answer: false});
      }
    }
    // Due events at the same moment (within 50 ms: the banner's and the interstitial's answers
    // come together) are one moment, which may have two frames.
    const moments = [];
    for (const d of due.filter((x) => inside(x.at)).sort((x, y) => x.at - y.at)) {
      const last = moments[moments.length - 1];
      if (last && d.at - last.at < 50) {
        last.what += ' and ' + d.what;
      } else {
        moments.push({at: d.at, what: d.what, frames: 0, drawn: 0});
      }
    }
    const frames = bench.frames.filter(([start]) => inside(start));
    const draws = bench.draws.filter(inside);
    const stray = [];
    for (const [start, end] of frames) {
      // A frame starting from 100 ms before a due moment to 100 ms after it is that moment's:
      // the timer the game sets wakes it, and the frame that delivers the event may be the
      // next one (the scene's clock counts in frames).
      const at = moments.find((m) => start >= m.at - 100 && start <= m.at + 100);
      const drew = draws.some((t) => t >= start && t <= end);
      if (at) {
        ++at.frames;
        at.drawn += drew ? 1 : 0;
      } else {
        const timer = bench.timers.filter(([t]) => t <= start && t > start - 200).pop();
        const log = bench.logs.filter(([t]) => t <= end && t > start - 200).pop();
        stray.push(`${((start - from) / 1000).toFixed(3)} s${drew ? ', drawn' : ''}` +
                   (timer ? ` (a ${timer[1].toFixed(0)} ms timer ran ${(start - timer[0]).toFixed(0)} ms before)` : '') +
                   (log ? ` (log: ${log[1].slice(0, 60)})` : ''));
      }
    }
    return {
      frames: frames.length,
      steps: stepsTo - stepsFrom,
      draws: draws.length,
      due: moments.length,
      atDue: frames.length - stray.length,
      stray,
      most: Math.max(0, ...moments.map((m) => m.frames)),
      events: moments.map((m) => `${((m.at - from) / 1000).toFixed(2)} s ${m.what}: ${m.frames} (${m.drawn} drawn)`),
    };
  } finally {
    await context.close();
  }
}

// CPU ticks (utime + stime, in 1/100 s) of each process of the tree under `root`, and of each
// of their threads by name.
function treeTicks(root) {
  const parent = new Map();
  for (const entry of readdirSync('/proc')) {
    if (/^[0-9]+$/.test(entry)) {
      try {
        const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
        parent.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
      } catch {
        // gone meanwhile
      }
    }
  }
  const inTree = (pid) => {
    for (let at = pid; at > 1; at = parent.get(at) ?? 0) {
      if (at === root) {
        return true;
      }
    }
    return false;
  };
  const ticks = (stat) => {
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    return Number(fields[11]) + Number(fields[12]);
  };
  const processes = new Map();
  const threads = new Map();
  for (const pid of parent.keys()) {
    if (!inTree(pid)) {
      continue;
    }
    try {
      processes.set(pid, ticks(readFileSync(`/proc/${pid}/stat`, 'utf8')));
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        const stat = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
        threads.set(`${pid}/${tid}`, {name, ticks: ticks(stat)});
      }
    } catch {
      // gone meanwhile
    }
  }
  return {processes, threads};
}

// The whole browser's CPU a second (ms) over `asleepSeconds` on a page at rest, in a browser of
// its own, and the threads that used most.
async function asleepRound(url, isGame) {
  const browser = await h.launch();
  try {
    const page = await browser.context.newPage();
    await page.goto(url);
    await h.waitFor(page, 'the first frame', () => window.snapsumFirstFrame && window.snapsumFirstFrame());
    if (isGame) {
      await h.until(page, 'the start screen', h.settled('Start'));
    }
    await page.waitForFunction(() => performance.now() - window.snapsumFirstFrame() > 10000,
                               undefined, {timeout: 30000, polling: 500});
    const from = treeTicks(browser.pid);
    const began = Date.now();
    await sleep(asleepSeconds * 1000);
    const to = treeTicks(browser.pid);
    const seconds = (Date.now() - began) / 1000;
    let ticks = 0;
    for (const [pid, t] of to.processes) {
      ticks += t - (from.processes.get(pid) ?? 0);
    }
    const byName = new Map();
    for (const [id, {name, ticks: t}] of to.threads) {
      byName.set(name, (byName.get(name) || 0) + t - (from.threads.get(id)?.ticks ?? 0));
    }
    const top = [...byName].filter(([, t]) => t > 0).sort((a, b) => b[1] - a[1]).slice(0, 6)
        .map(([name, t]) => `${name} ${t * 10}`).join(', ');
    return {perSecond: ticks * 10 / seconds, top};
  } finally {
    await browser.close();
  }
}

// A row of the table: the medians of the rounds, the median and spread of the rounds' ratios.
function row(label, game, floor, shown, goal) {
  const ratios = game.map((g, i) => g / floor[i]);
  const r = median(ratios);
  const met = goal === undefined ? '' : r > goal ? 'no' : Math.max(...ratios) <= goal ? 'yes' : 'median only';
  const spread = Math.max(...floor) / Math.min(...floor);
  return `| ${label} | ${shown(median(game))} | ${shown(median(floor))} | ${r.toFixed(2)} | ` +
         `${Math.min(...ratios).toFixed(2)} – ${Math.max(...ratios).toFixed(2)} | ` +
         `${goal === undefined ? '' : '≤ ' + goal} | ${met} | ${spread.toFixed(2)}${spread > NOISY ? ' noisy' : ''} |`;
}

const server = await h.serveSite({encodings: ['gzip']});
const browser = await h.launchFresh();
const pages = urls(server);
const began = new Date();
const loadBefore = loadavg().map((l) => l.toFixed(2)).join(' ');
const output = [];
try {
  const start = {1: [], 4: []};
  const play = [];
  const traces = [];
  const idles = [];
  const asleep = [];
  const profiles = [];
  if (only.includes('transfer')) {
    progress('transfer');
    output.push(...await transfer(browser, server), '');
  }
  for (let round = 1; round <= rounds; ++round) {
    progress(`round ${round} of ${rounds}`);
    if (only.includes('start')) {
      for (const rate of [1, 4]) {
        start[rate].push(await startRound(browser, pages, rate));
      }
    }
    if (only.includes('playing')) {
      play.push({game: await playRound(browser, pages.game, gameBeat, true),
                 floor: await playRound(browser, pages.playing, floorBeat, false)});
    }
    if (only.includes('playprofile')) {
      profiles.push({game: await playRound(browser, pages.game, gameBeat, true, true),
                     floor: await playRound(browser, pages.playing, floorBeat, false, true)});
    }
    if (only.includes('trace')) {
      traces.push({game: await traceOnce(browser, pages.game, 'game'),
                   floor: await traceOnce(browser, pages.start, 'floor')});
    }
    if (only.includes('idle')) {
      idles.push(await idleRound(browser, pages.game));
    }
    if (only.includes('asleep')) {
      asleep.push({game: await asleepRound(pages.game, true),
                   floor: await asleepRound(pages.idle, false)});
    }
  }
  const ms = (v) => v.toFixed(0);
  if (only.includes('start') || only.includes('playing') || only.includes('asleep')) {
    output.push('| Figure | Game | Floor | Ratio | Spread | Goal | Met | Floor max/min |',
                '|---|---|---|---|---|---|---|---|');
  }
  if (only.includes('start')) {
    for (const rate of [1, 4]) {
      output.push(row(`navigation to first drawn frame, ${rate}× CPU, median of ${loads} a round (ms) — start floor`,
                      start[rate].map((r) => r.game), start[rate].map((r) => r.floor), ms, 1.5));
    }
  }
  if (only.includes('playing')) {
    output.push(
        row('playing: main thread\'s CPU per drawn frame (ms) — playing floor',
            play.map((p) => p.game.perFrame), play.map((p) => p.floor.perFrame), (v) => v.toFixed(2), 1.0),
        row('playing: drawn frames a second — playing floor',
            play.map((p) => p.game.frames), play.map((p) => p.floor.frames), (v) => v.toFixed(1)),
        row('playing: main thread\'s CPU per second (ms) — playing floor',
            play.map((p) => p.game.perSecond), play.map((p) => p.floor.perSecond), (v) => v.toFixed(1)));
  }
  if (only.includes('asleep')) {
    output.push(row(`asleep: the whole browser's CPU a second on the settled start screen, ${asleepSeconds} s (ms) — idle floor`,
                    asleep.map((r) => r.game.perSecond), asleep.map((r) => r.floor.perSecond),
                    (v) => v.toFixed(2), 1.2));
  }
  if (only.includes('start')) {
    output.push('', 'The loads (ms), game / start floor, round by round:');
    for (const rate of [1, 4]) {
      output.push(`  ${rate}×: ` + start[rate].map((r) => r.gameLoads.map(ms).join(' ') + ' / ' +
                                                          r.floorLoads.map(ms).join(' ')).join('; '));
    }
  }
  if (only.includes('playing')) {
    output.push('', `Reading the game's state once a beat took ${median(play.map((p) => p.game.stateMs)).toFixed(2)} ms ` +
                'of its main thread a second (median of the rounds), taken off its CPU above.');
  }
  if (only.includes('trace')) {
    output.push('', `Where the main thread's time goes from navigation to the first frame, 4× CPU, ` +
                    `median of ${rounds} traced fresh loads of each (ms):`, '',
                '| Main thread | Game | Start floor | Beyond the floor |', '|---|---|---|---|');
    for (const kind of kinds) {
      const g = median(traces.map((t) => t.game.totals[kind]));
      const f = median(traces.map((t) => t.floor.totals[kind]));
      output.push(`| ${kind} | ${g.toFixed(1)} | ${f.toFixed(1)} | ${(g - f >= 0 ? '+' : '') + (g - f).toFixed(1)} |`);
    }
    const g = median(traces.map((t) => t.game.firstFrame));
    const f = median(traces.map((t) => t.floor.firstFrame));
    output.push(`| **navigation to first frame** | **${g.toFixed(0)}** | **${f.toFixed(0)}** | **+${(g - f).toFixed(0)}** |`);
    output.push('', 'The moments the start waits for, ms from navigation (median of the traced loads):', '',
                '| Moment | Game | Start floor |', '|---|---|---|');
    const moments = ['font loaded', 'stored values read', 'module ready', 'snapsum_start begins', 'snapsum_start ends'];
    for (const m of moments) {
      const at = (side) => {
        const seen = traces.map((t) => t[side].marks[m]).filter((v) => v !== undefined);
        return seen.length ? median(seen).toFixed(0) : '—';
      };
      output.push(`| ${m === 'font loaded' ? 'the first font loaded' : m} | ${at('game')} | ${at('floor')} |`);
    }
    output.push(`| first frame | ${g.toFixed(0)} | ${f.toFixed(0)} |`);
  }
  if (only.includes('playprofile')) {
    // Each side's stretches summed: seconds, drawn frames, and ms by name of `what`.
    const sum = (side, what) => {
      const by = new Map();
      for (const p of profiles) {
        for (const [name, ms] of what(p[side])) {
          by.set(name, (by.get(name) || 0) + ms);
        }
      }
      return {seconds: profiles.reduce((n, p) => n + p[side].seconds, 0),
              drawn: profiles.reduce((n, p) => n + p[side].drawn, 0), by};
    };
    const table = (title, head, what, most) => {
      const g = sum('game', what);
      const f = sum('floor', what);
      const total = (x) => [...x.by.values()].reduce((a, b) => a + b, 0);
      output.push('', `${title}, ${rounds} rounds of ${playSeconds} s each side: the game ` +
                      `${(total(g) / g.seconds).toFixed(1)} ms a second at ${(g.drawn / g.seconds).toFixed(1)} ` +
                      `drawn frames a second, the playing floor ${(total(f) / f.seconds).toFixed(1)} ms a second at ` +
                      `${(f.drawn / f.seconds).toFixed(1)}; by own time, the game's largest first:`, '',
                  `| ${head} | Game, ms a second | Game, ms a drawn frame | Floor, ms a second | Floor, ms a drawn frame |`,
                  '|---|---|---|---|---|');
      for (const [name, ms] of [...g.by].sort((a, b) => b[1] - a[1]).slice(0, most)) {
        const fm = f.by.get(name) || 0;
        output.push(`| ${name.replace(/\|/g, '\\|')} | ${(ms / g.seconds).toFixed(2)} | ${(ms / g.drawn).toFixed(3)} | ` +
                    `${(fm / f.seconds).toFixed(2)} | ${(fm / f.drawn).toFixed(3)} |`);
      }
    };
    table('The main thread while playing, traced (CDP Tracing)', 'Trace event', (p) => p.traced, 20);
    table('The JavaScript and wasm in it, sampled (CDP Profiler)', 'Function', (p) => byFunction(p.profiled), 30);
  }
  if (only.includes('asleep')) {
    output.push('', `The whole browser asleep, ${asleepSeconds} s, round by round: CPU a second (ms), game / idle floor, ` +
                    'and the threads that used most (ms, summed by name):');
    asleep.forEach((r, i) => output.push(
        `  round ${i + 1}: ${r.game.perSecond.toFixed(2)} / ${r.floor.perSecond.toFixed(2)}; game: ${r.game.top || 'none'}; ` +
        `floor: ${r.floor.top || 'none'}`));
  }
  if (only.includes('idle')) {
    output.push('', `Idle ${idleSeconds} s on the settled start screen, ?ad-fill=never, round by round ` +
                    '(goal: at most two frames a due moment, none elsewhere):', '',
                '| Round | Animation frames | Drawn | snapsumFrames() (the scene\'s steps) | Due moments | Frames at them | At no due event | Most at one moment |',
                '|---|---|---|---|---|---|---|---|');
    idles.forEach((r, i) => output.push(`| ${i + 1} | ${r.frames} | ${r.draws} | ${r.steps} | ${r.due} | ${r.atDue} | ${r.stray.length} | ${r.most} |`));
    const worst = Math.max(...idles.map((r) => r.most));
    const strays = idles.reduce((n, r) => n + r.stray.length, 0);
    output.push('', `Goal ${worst <= 2 && strays === 0 ? 'met' : 'not met'}: at most ${worst} frames at one due moment, ` +
                    `${strays} frames at no due event in all rounds.`);
    idles.forEach((r, i) => {
      output.push(`  round ${i + 1}: due ${r.events.join('; ') || 'nothing'}`);
      if (r.stray.length) {
        output.push(`    at no due event: ${r.stray.join('; ')}`);
      }
    });
  }
} finally {
  await browser.close();
  await server.close();
}
const minutes = (Date.now() - began.getTime()) / 60000;
const settings = Object.entries(process.env).filter(([k]) => k.startsWith('SNAPSUM_WEB_BENCH_'))
    .map(([k, v]) => `${k}=${v}`).sort();
console.log(output.join('\n'));
console.log(`\n\`${[...settings, 'node bench/web_measure.mjs', ...process.argv.slice(2)].join(' ')}\`: ` +
            `${rounds} rounds, game and floor in turn, at ${began.toISOString().slice(0, 16).replace('T', ' ')} UTC, ` +
            `in ${minutes.toFixed(0)} min. ${cpus()[0].model}, ${availableParallelism()} CPUs available; ` +
            `load average ${loadBefore} before, ${loadavg().map((l) => l.toFixed(2)).join(' ')} after.`);
