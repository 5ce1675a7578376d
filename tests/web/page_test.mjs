// The page as an installed app in chromium: it is found installable, a hidden page runs no
// frames and passes no scene time, the simulated ads show and close, and the rate button opens
// the store's page. (engines_test.mjs plays it offline and by the mouse and a finger in each
// engine.)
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

test('chromium finds the page installable', async () => {
  const {page} = await h.openGame(browser.context, server.url);
  const cdp = await browser.context.newCDPSession(page);
  await h.waitFor(page, 'the service worker in control', () => navigator.serviceWorker.controller);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const {errors} = await cdp.send('Page.getAppManifest');
  assert.deepEqual(errors, []);
  await page.close();
});

// What the page says of its visibility, as the browser would when the tab goes to the
// background (headless chromium never hides a page of its own accord).
async function setHidden(page, hidden) {
  await page.evaluate((on) => {
    Object.defineProperty(document, 'visibilityState',
                          {configurable: true, get: () => (on ? 'hidden' : 'visible')});
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => on});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

test('a hidden page runs no frames and its clock resumes with one frame', async () => {
  // No clamp on a frame's time to speak of: time passed while hidden would show whole.
  const {page} = await h.openGame(browser.context, server.url + '?ad-fill=never&max-dt=10');
  const playing = await h.playToCountdown(page);
  assert.ok(playing.timer.counting);
  await setHidden(page, true);
  const frames = await page.evaluate(() => window.snapsumFrames());
  const hidden = await h.state(page);
  // The browser goes on running animation frames: the game asks for none of them.
  await h.waitFor(page, '90 of the browser\'s animation frames', () => new Promise((done) => {
    let left = 90;
    const next = () => (--left === 0 ? done(true) : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), undefined, 30000);
  assert.equal(await page.evaluate(() => window.snapsumFrames()), frames);
  assert.equal((await h.state(page)).time, hidden.time);

  await setHidden(page, false);
  await h.waitFor(page, 'a frame once shown', (n) => window.snapsumFrames() > n, frames);
  const shown = await h.state(page);
  assert.ok(shown.time - hidden.time < 0.5,
            `the clock moved ${shown.time - hidden.time} s over the hidden time`);
  await page.close();
});

test('the simulated ad network: the start-up interstitial closes with a tap, the banner stays', async () => {
  const {page} = await h.openGame(browser.context, server.url + '?seed=3');
  await h.until(page, 'the start-up interstitial', (s) => s.ads.interstitial === 'shown' &&
                                                         h.node(s, 'Interstitial/Close').active);
  await h.screenshot(page, 'ads-interstitial');
  await h.tap(page, 'Interstitial/Close');
  const s = await h.until(page, 'the banner under the start screen', (x) =>
    x.ads.interstitial !== 'shown' && x.ads.bannerShown && h.settled('Start')(x));
  assert.ok(h.node(s, 'AdBanner').active);
  await h.screenshot(page, 'ads-banner');
  await page.close();
});

test('the rate button opens the store\'s web page in a new tab', async () => {
  const store = 'https://play.google.com/store/apps/details?id=';
  await browser.context.route(store + '*', (route) => route.fulfill({body: 'the store'}));
  const {page} = await h.openGame(browser.context, server.url + '?ad-fill=never');
  const warnings = [];
  page.on('console', (m) => m.type() === 'warning' && !m.text().includes('--seed') &&
                            warnings.push(m.text()));
  await h.until(page, 'the start screen', h.settled('Start'));
  const opened = browser.context.waitForEvent('page', {timeout: 15000});
  await h.tap(page, 'Start/RateButton');
  const tab = await opened;
  await tab.waitForURL(store + '**', {timeout: 15000});
  const s = await h.state(page);
  assert.equal(tab.url(), store + s.url.replace('market://details?id=', ''));
  assert.equal(await tab.evaluate(() => window.opener), null);
  assert.deepEqual(warnings, []);
  await tab.close();
  await page.close();
});
