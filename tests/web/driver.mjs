// One way to drive the page in each browser engine a phone's browser uses, so a check is written
// once and run in each: Debian's chromium through playwright-core, Firefox ESR through
// puppeteer-core over WebDriver BiDi, and WebKitGTK through its WebDriver (WebKitWebDriver, the
// W3C protocol over HTTP, spoken here with fetch). Firefox and WebKit run headed on an X server
// of their own (Xvfb): WebKitGTK has no headless mode, and Firefox's BiDi key input does not
// press a focused button with Enter, so its keys are real X key events (xdotool).
//
//   const browser = await openBrowser('webkit');
//   const page = await browser.newPage(url);        // a phone-sized window, the page loaded
//   await page.goto(url);                          // another address in the same tab
//   await page.evaluate((a) => a + 1, 1);          // a function of the page, one argument
//   await page.press('Enter'); await page.click(x, y); await page.tap(x, y); await page.back();
//   await page.reader();                           // the DOM layer's roles and names
//   await browser.close();
import {spawn, spawnSync} from 'node:child_process';
import {existsSync, mkdtempSync, rmSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';
import puppeteer from 'puppeteer-core';
import {chromiumPath, phone} from './harness.mjs';

// The engines, or those named in SNAPSUM_ENGINES ("chromium,webkit").
export const engines = (process.env.SNAPSUM_ENGINES || 'chromium,firefox,webkit').split(',')
    .map((e) => e.trim()).filter(Boolean);

const kWait = 20000;

// Waits in node for `condition()` to give a truthy value, for at most `ms`.
async function until(what, condition, ms = kWait) {
  const end = Date.now() + ms;
  let last = null;
  for (;;) {
    try {
      const value = await condition();
      if (value) {
        return value;
      }
    } catch (e) {
      last = e;
    }
    if (Date.now() > end) {
      throw new Error(`waited ${ms} ms for ${what}${last ? ': ' + last.message : ''}`);
    }
    await new Promise((done) => setTimeout(done, 25));
  }
}

function needs(path, why) {
  if (!existsSync(path)) {
    throw new Error(`no ${path}: ${why}`);
  }
}

// An X server of our own, on the display it picks; stopped with the browser.
async function startX() {
  needs('/usr/bin/Xvfb', './scripts/deps.sh --test installs xvfb');
  const x = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x1024x24', '-nolisten', 'tcp'],
                  {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
  let errors = '';
  x.stderr.on('data', (d) => {
    errors += d;
  });
  let said = '';
  x.stdio[3].on('data', (d) => {
    said += d;
  });
  const display = await until('Xvfb to name its display', () => {
    if (x.exitCode !== null) {
      throw new Error(`Xvfb exited with status ${x.exitCode}: ${errors.trim()}`);
    }
    return /\d+\n/.test(said) ? ':' + said.trim() : null;
  }, 15000);
  const stop = () => new Promise((done) => {
    if (x.exitCode !== null) {
      done();
      return;
    }
    x.once('exit', () => done());
    x.kill('SIGTERM');
  });
  return {display, stop};
}

// The DOM layer's items as a screen reader finds them: role, name, and whether it is refused.
function readerItems() {
  const roles = {H1: 'heading', P: 'text', BUTTON: 'button'};
  return [...document.querySelectorAll('#reader > *')].map((el) => ({
    role: roles[el.tagName] || el.tagName.toLowerCase(),
    name: el.textContent,
    disabled: el.getAttribute('aria-disabled') === 'true',
    focused: document.activeElement === el,
  }));
}

// What each engine's page offers on top of its own: waits, the layer, a node's centre.
function withHelpers(page) {
  page.waitFor = async (what, condition, arg = undefined, ms = kWait) => {
    const value = await until(what, () => page.evaluate(condition, arg), ms);
    return value;
  };
  page.reader = () => page.evaluate(readerItems);
  page.focused = async () => (await page.reader()).find((item) => item.focused) || null;
  return page;
}

// --- chromium, through playwright-core ----------------------------------------------------------

async function openChromium() {
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-extensions'],
  });
  return {
    engine: 'chromium',
    async newPage(url, {viewport = phone.viewport} = {}) {
      const context = await browser.newContext({...phone, viewport});
      const p = await context.newPage();
      const problems = [];
      p.on('pageerror', (e) => problems.push(e.message));
      await p.goto(url);
      return withHelpers({
        engine: 'chromium',
        problems: async () => [...problems],
        goto: (to) => p.goto(to),
        evaluate: (fn, arg) => p.evaluate(fn, arg),
        press: (key) => p.keyboard.press(key),
        click: (x, y) => p.mouse.click(x, y),
        tap: (x, y) => p.touchscreen.tap(x, y),
        back: () => p.goBack(),
        url: async () => p.url(),
        close: () => context.close(),
      });
    },
    close: () => browser.close(),
  };
}

// --- Firefox, through puppeteer-core over WebDriver BiDi ----------------------------------------

// The window's id on the X display, of the process `pid` or a child of it.
function xWindowOf(display, name) {
  const found = spawnSync('xdotool', ['search', '--onlyvisible', '--class', name],
                          {env: {...process.env, DISPLAY: display}, encoding: 'utf8'});
  return found.stdout.trim().split('\n').filter(Boolean).pop() || null;
}

// xdotool's names of the keys the tests press, as KeyboardEvent.key names them.
const xKeys = {'Enter': 'Return', ' ': 'space', 'ArrowLeft': 'Left', 'ArrowRight': 'Right',
               'Escape': 'Escape', 'Tab': 'Tab'};

async function openFirefox() {
  needs('/usr/bin/firefox-esr', './scripts/deps.sh --test installs firefox-esr');
  needs('/usr/bin/xdotool', './scripts/deps.sh --test installs xdotool');
  const x = await startX();
  const profile = mkdtempSync(join(tmpdir(), 'snapsum-firefox-'));
  let browser;
  try {
    browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: '/usr/bin/firefox-esr',
      protocol: 'webDriverBiDi',
      headless: false,
      userDataDir: profile,
      env: {...process.env, DISPLAY: x.display, MOZ_ENABLE_WAYLAND: '0'},
      // A page's touches come as touch events, as on a phone.
      extraPrefsFirefox: {'dom.w3c_touch_events.enabled': 1},
    });
  } catch (e) {
    await x.stop();
    rmSync(profile, {recursive: true, force: true});
    throw e;
  }
  const env = {...process.env, DISPLAY: x.display};
  return {
    engine: 'firefox',
    async newPage(url, {viewport = phone.viewport} = {}) {
      const p = await browser.newPage();
      const problems = [];
      p.on('pageerror', (e) => problems.push(e.message));
      await p.setViewport({...viewport, deviceScaleFactor: phone.deviceScaleFactor,
                           hasTouch: true, isMobile: true});
      await p.goto(url);
      await p.bringToFront();
      const window = await until('the Firefox window on the X display',
                                 () => xWindowOf(x.display, 'firefox'));
      return withHelpers({
        engine: 'firefox',
        problems: async () => [...problems],
        goto: (to) => p.goto(to),
        evaluate: (fn, arg) => p.evaluate(fn, arg),
        // Real X key events to the focused window: BiDi's own do not press a focused button.
        async press(key) {
          const name = xKeys[key] || key;
          const done = spawnSync('xdotool',
                                 ['windowfocus', '--sync', window, 'key', '--clearmodifiers', name],
                                 {env, encoding: 'utf8', timeout: kWait});
          if (done.status !== 0) {
            throw new Error(`xdotool key ${name}: ${done.stderr || done.error}`);
          }
        },
        click: (cx, cy) => p.mouse.click(cx, cy),
        tap: (cx, cy) => p.touchscreen.tap(cx, cy),
        // Not waited on: a back the page turns into a leave is a navigation puppeteer does not
        // see as the back's own; the tests wait for what the back brings.
        back: async () => {
          p.goBack().catch(() => {});
        },
        url: async () => p.url(),
        close: () => p.close(),
      });
    },
    async close() {
      await browser.close().catch(() => {});
      await x.stop();
      rmSync(profile, {recursive: true, force: true});
    },
  };
}

// --- WebKitGTK, through WebKitWebDriver ---------------------------------------------------------

// A free port of 127.0.0.1.
function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => done(port));
    });
  });
}

// A W3C WebDriver session's commands, over fetch, each answered within kCommandWait.
const kCommandWait = 30000;
function webDriver(base) {
  const command = async (method, path, body = undefined) => {
    let response;
    try {
      response = await fetch(base + path, {
        method,
        headers: {'Content-Type': 'application/json'},
        body: body === undefined ? undefined : JSON.stringify(body),
        signal: AbortSignal.timeout(kCommandWait),
      });
    } catch (e) {
      throw new Error(`WebDriver ${method} ${path}: no answer in ${kCommandWait} ms ` +
                      `(${e.message})`);
    }
    const answer = await response.json();
    if (!response.ok) {
      const {error, message} = answer.value || {};
      throw new Error(`WebDriver ${method} ${path}: ${error}: ${message}`);
    }
    return answer.value;
  };
  return command;
}

// The key values W3C WebDriver gives the keys the tests press.
const wdKeys = {'Enter': '\uE007', 'Escape': '\uE00C', 'ArrowLeft': '\uE012',
                'ArrowRight': '\uE014', 'Tab': '\uE004'};

async function openWebKit() {
  needs('/usr/bin/WebKitWebDriver', './scripts/deps.sh --test installs webkit2gtk-driver');
  const x = await startX();
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env: {...process.env, DISPLAY: x.display, WAYLAND_DISPLAY: ''},
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let errors = '';
  driver.stderr.on('data', (d) => {
    errors = (errors + d).slice(-4000);
  });
  const command = webDriver(`http://127.0.0.1:${port}`);
  const stop = async () => {
    if (driver.exitCode === null) {
      const gone = new Promise((done) => driver.once('exit', done));
      driver.kill('SIGTERM');
      await gone;
    }
    await x.stop();
  };
  try {
    await until('WebKitWebDriver to listen', async () => {
      if (driver.exitCode !== null) {
        throw new Error(`WebKitWebDriver exited with status ${driver.exitCode}: ${errors}`);
      }
      return (await command('GET', '/status')).ready;
    }, 15000);
  } catch (e) {
    await stop();
    throw e;
  }
  // One session, and so one MiniBrowser, for every page: a new session each time now and then
  // hangs in its launch on a busy machine. A page is a new address in its window; the engine
  // keeps no HTTP cache under WebDriver, and each server is an origin of its own.
  let session = null;
  const open = async () => {
    if (!session) {
      try {
        session = (await command('POST', '/session', {
          capabilities: {alwaysMatch: {'webkitgtk:browserOptions': {args: ['--automation']}}},
        })).sessionId;
      } catch (e) {
        throw new Error(`${e.message}; WebKitWebDriver said: ${errors.trim() || 'nothing'}`);
      }
    }
    return session;
  };
  return {
    engine: 'webkit',
    async newPage(url, {viewport = phone.viewport} = {}) {
      const at = `/session/${await open()}`;
      // MiniBrowser's window is at least as wide as its toolbar: the page is about 450 CSS
      // pixels wide at a scale of 1.
      await command('POST', `${at}/window/rect`, {width: viewport.width, height: viewport.height});
      // The page's uncaught errors, kept by the page itself: this protocol has no events.
      const watch = () => {
        if (!window.snapsumProblems) {
          window.snapsumProblems = [];
          window.addEventListener('error', (e) => window.snapsumProblems.push(e.message));
        }
      };
      // The function's value, a promise's once settled; a throw in the page is thrown here.
      const evaluate = async (fn, arg) => {
        const answer = await command('POST', `${at}/execute/async`, {
          script: `const args = [].slice.call(arguments, 0, -1);
            const done = arguments[arguments.length - 1];
            Promise.resolve().then(() => (${fn}).apply(null, args)).then(
                (v) => done({ok: v === undefined ? null : v}),
                (e) => done({error: String(e && e.stack ? e.message + '\\n' + e.stack : e)}));`,
          args: arg === undefined ? [] : [arg],
        });
        if (answer && answer.error !== undefined) {
          throw new Error(`in the page: ${answer.error}`);
        }
        return answer ? answer.ok : null;
      };
      const actions = (list) => command('POST', `${at}/actions`, {actions: list});
      const pointer = (type, cx, cy) => actions([{
        type: 'pointer',
        id: type,
        parameters: {pointerType: type},
        actions: [
          {type: 'pointerMove', x: Math.round(cx), y: Math.round(cy), duration: 0},
          {type: 'pointerDown', button: 0},
          {type: 'pointerUp', button: 0},
        ],
      }]);
      await command('POST', `${at}/url`, {url});
      await evaluate(watch).catch(() => {});
      const page = withHelpers({
        engine: 'webkit',
        problems: async () => (await evaluate(() => window.snapsumProblems || [])),
        async goto(to) {
          await command('POST', `${at}/url`, {url: to});
          await evaluate(watch).catch(() => {});
        },
        evaluate,
        async press(key) {
          const value = wdKeys[key] || key;
          await actions([{type: 'key', id: 'keys', actions: [{type: 'keyDown', value},
                                                             {type: 'keyUp', value}]}]);
        },
        click: (cx, cy) => pointer('mouse', cx, cy),
        // WebKitGTK's driver sends a touch as the mouse.
        tap: (cx, cy) => pointer('touch', cx, cy),
        back: () => command('POST', `${at}/back`, {}),
        url: () => command('GET', `${at}/url`),
        // The window stays for the next page; this one stops.
        close: () => command('POST', `${at}/url`, {url: 'about:blank'}),
      });
      return page;
    },
    async close() {
      if (session) {
        await command('DELETE', `/session/${session}`).catch(() => {});
      }
      await stop();
    },
  };
}

const openers = {chromium: openChromium, firefox: openFirefox, webkit: openWebKit};

export function openBrowser(engine) {
  const open = openers[engine];
  if (!open) {
    throw new Error(`no engine "${engine}": one of ${Object.keys(openers).join(', ')}`);
  }
  return open();
}
