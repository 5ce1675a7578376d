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
//   await page.reload();                           // the same address again, as the browser does
//   await page.reader();                           // the DOM layer's roles and names
//   await page.accessible(['button']);             // as the engine's accessibility tree has them
//   await page.activate('button', 'Play', 'click'); // a screen reader's double tap, or 'focus'
//   await page.console();                          // what the page said on its console
//   await page.screenshot('name');                 // build/web/screenshots/ENGINE-name.png
//   await browser.close();
import {spawn, spawnSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, rmSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';
import puppeteer from 'puppeteer-core';
import {bounded, chromiumPath, phone, shotsDir} from './harness.mjs';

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
      const value = await bounded(condition(), Math.max(end - Date.now(), 0) + 5000,
                                  `waited ${ms} ms for ${what}`);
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

// What a screen reader presses in the layer: the roles of its controls.
export const controlRoles = ['button', 'switch', 'checkbox', 'link'];

// The page's console, as each engine's own tells it: {type, text}, where type is one of error,
// warn, log, info and debug; an uncaught error or a rejection no one handled is an error.
const consoleTypes = {warning: 'warn', assert: 'error', trace: 'log', dir: 'log', table: 'log'};
const consoleType = (type) => consoleTypes[type] || type;

// Where a page's screenshot goes.
function shotPath(engine, name) {
  mkdirSync(shotsDir, {recursive: true});
  return join(shotsDir, `${engine}-${name}.png`);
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
      const said = [];
      p.on('pageerror', (e) => {
        problems.push(e.message);
        said.push({type: 'error', text: e.message});
      });
      p.on('console', (m) => said.push({type: consoleType(m.type()), text: m.text()}));
      await p.goto(url);
      const cdp = await context.newCDPSession(p);
      // Chromium's accessibility tree, through the DevTools protocol.
      const tree = async () => (await cdp.send('Accessibility.getFullAXTree')).nodes
          .filter((n) => !n.ignored && n.role);
      return withHelpers({
        engine: 'chromium',
        problems: async () => [...problems],
        console: async () => [...said],
        goto: (to) => p.goto(to),
        reload: () => p.reload(),
        evaluate: (fn, arg) => p.evaluate(fn, arg),
        press: (key) => p.keyboard.press(key === ' ' ? 'Space' : key),
        click: (x, y) => p.mouse.click(x, y),
        tap: (x, y) => p.touchscreen.tap(x, y),
        back: () => p.goBack(),
        url: async () => p.url(),
        async accessible(roles) {
          return (await tree()).filter((n) => roles.includes(n.role.value))
              .map((n) => ({role: n.role.value, name: n.name ? String(n.name.value) : ''}));
        },
        async activate(role, name, how) {
          const {root} = await cdp.send('DOM.getDocument', {depth: 0});
          const {nodes} = await cdp.send('Accessibility.queryAXTree',
                                         {backendNodeId: root.backendNodeId, accessibleName: name,
                                          role});
          const found = nodes.filter((n) => !n.ignored && n.backendDOMNodeId);
          if (found.length !== 1) {
            return false;
          }
          const {object} = await cdp.send('DOM.resolveNode',
                                          {backendNodeId: found[0].backendDOMNodeId});
          await cdp.send('Runtime.callFunctionOn', {
            objectId: object.objectId,
            functionDeclaration:
                'function (how) { how === "click" ? this.click() : this.focus(); }',
            arguments: [{value: how}],
          });
          await cdp.send('Runtime.releaseObject', {objectId: object.objectId});
          return true;
        },
        screenshot: (name) => p.screenshot({path: shotPath('chromium', name)}),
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
      const said = [];
      p.on('pageerror', (e) => {
        problems.push(e.message);
        said.push({type: 'error', text: e.message});
      });
      p.on('console', (m) => said.push({type: consoleType(m.type()), text: m.text()}));
      await p.setViewport({...viewport, deviceScaleFactor: phone.deviceScaleFactor,
                           hasTouch: true, isMobile: true});
      await p.goto(url);
      await p.bringToFront();
      const window = await until('the Firefox window on the X display',
                                 () => xWindowOf(x.display, 'firefox'));
      // Firefox's accessibility tree, through BiDi's browsingContext.locateNodes by role and name
      // (puppeteer's frame's own BiDi context: its ARIA selector takes ten times as long). That
      // finds nodes, not names: a node's name is the one of the names its texts offer whose
      // search by role and name also finds it.
      const context = p.mainFrame().browsingContext;
      const locate = async (role, name = undefined) => context.locateNodes(
          {type: 'accessibility', value: name === undefined ? {role} : {role, name}});
      const call = async (fn, self, args) => {
        const done = await context.defaultRealm.callFunction(String(fn), false,
                                                             {this: self, arguments: args});
        if (done.type === 'exception') {
          throw new Error(`in the page: ${done.exceptionDetails.text}`);
        }
        return done.result.value;
      };
      return withHelpers({
        engine: 'firefox',
        problems: async () => [...problems],
        console: async () => [...said],
        goto: (to) => p.goto(to),
        reload: () => p.reload(),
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
        async accessible(roles) {
          const nodes = [];
          for (const role of roles) {
            for (const node of await locate(role)) {
              nodes.push({role, id: node.sharedId});
            }
          }
          if (nodes.length === 0) {
            return [];
          }
          // The names each node's texts offer, and where it stands in the page.
          const offers = JSON.parse(await call(function (...els) {
            const all = [...document.querySelectorAll('*')];
            return JSON.stringify(els.map((el) => [
              [el.getAttribute('aria-label'), el.textContent].filter((t) => t !== null),
              all.indexOf(el)]));
          }, undefined, nodes.map((n) => ({sharedId: n.id}))));
          const found = [];
          for (const [i, {role, id}] of nodes.entries()) {
            const [offered, at] = offers[i];
            let name = null;
            for (const candidate of offered) {
              if ((await locate(role, candidate)).some((n) => n.sharedId === id)) {
                name = candidate;
                break;
              }
            }
            found.push({role, name, at});
          }
          return found.sort((a, b) => a.at - b.at).map(({role, name}) => ({role, name}));
        },
        async activate(role, name, how) {
          const found = await locate(role, name);
          if (found.length !== 1) {
            return false;
          }
          await call(function (what) {
            return what === 'click' ? this.click() : this.focus();
          }, {sharedId: found[0].sharedId}, [{type: 'string', value: how}]);
          return true;
        },
        screenshot: (name) => p.screenshot({path: shotPath('firefox', name)}),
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
      // The page's console and uncaught errors, kept by the page itself: this protocol has no
      // events, so what the page says before this runs (once a navigation is done) is not seen.
      const watch = () => {
        if (!window.snapsumProblems) {
          window.snapsumProblems = [];
          window.snapsumConsole = [];
          const keep = (type, text) => window.snapsumConsole.push({type, text});
          for (const type of ['error', 'warn', 'log', 'info', 'debug']) {
            const said = console[type];
            console[type] = function (...args) {
              keep(type, args.map(String).join(' '));
              return said.apply(this, args);
            };
          }
          window.addEventListener('error', (e) => {
            window.snapsumProblems.push(e.message);
            keep('error', e.message);
          });
          window.addEventListener('unhandledrejection', (e) => keep('error', String(e.reason)));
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
      // WebKit's accessibility tree, through WebDriver's computed role and label of an element.
      const element = (id) => ({'element-6066-11e4-a52e-4f735466cecf': id});
      const elements = async (css) => (await command('POST', `${at}/elements`,
                                                     {using: 'css selector', value: css}))
          .map((e) => Object.values(e)[0]);
      const roleOf = (id) => command('GET', `${at}/element/${id}/computedrole`);
      const labelOf = (id) => command('GET', `${at}/element/${id}/computedlabel`);
      await command('POST', `${at}/url`, {url});
      await evaluate(watch).catch(() => {});
      const page = withHelpers({
        engine: 'webkit',
        problems: async () => (await evaluate(() => window.snapsumProblems || [])),
        console: async () => (await evaluate(() => window.snapsumConsole || [])),
        async goto(to) {
          await command('POST', `${at}/url`, {url: to});
          await evaluate(watch).catch(() => {});
        },
        async reload() {
          await command('POST', `${at}/refresh`, {});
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
        async accessible(roles) {
          const found = [];
          for (const id of await elements('body *:not(script)')) {
            // An element WebKit's tree leaves out has no role to tell, and one the game took
            // away while it was asked (the layer follows the screen) is no longer there.
            const role = await roleOf(id).catch(() => null);
            const name = roles.includes(role) ? await labelOf(id).catch(() => null) : null;
            if (name !== null) {
              found.push({role, name});
            }
          }
          return found;
        },
        // The layer's nodes that offer the name are asked what WebKit makes of them.
        async activate(role, name, how) {
          const ids = await elements('#reader *');
          const offered = await command('POST', `${at}/execute/sync`, {
            script: `const want = arguments[0];
              return [].slice.call(arguments, 1).map((el) =>
                el.textContent === want || el.getAttribute('aria-label') === want);`,
            args: [name, ...ids.map(element)],
          });
          const found = [];
          for (const [i, id] of ids.entries()) {
            // A node taken away meanwhile is not found: the caller asks again.
            if (offered[i] && await roleOf(id).catch(() => null) === role &&
                await labelOf(id).catch(() => null) === name) {
              found.push(id);
            }
          }
          if (found.length !== 1) {
            return false;
          }
          // Taken away between the look and the press: not pressed, so the caller asks again.
          return command('POST', `${at}/execute/sync`, {
            script: 'arguments[1] === "click" ? arguments[0].click() : arguments[0].focus();',
            args: [element(found[0]), how],
          }).then(() => true, () => false);
        },
        async screenshot(name) {
          const png = await command('GET', `${at}/screenshot`);
          writeFileSync(shotPath('webkit', name), Buffer.from(png, 'base64'));
        },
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
