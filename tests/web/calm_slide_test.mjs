// With the browser's reduced motion on, a Right on the level select turns the page as a
// cross-fade: the canvas, read in the same moment as the state that shows the strip between its
// two resting places, has no card drawn between them. The picture read is left in the
// screenshots folder as calm-slide.png.
import assert from 'node:assert/strict';
import {mkdirSync, writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import * as h from './harness.mjs';

const {settled, until, tap} = h;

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

// The strip rests at 1620 on page 0 and at 540 on page 1; a card, 820 wide, rests in view from
// x = 130 to 950. The row runs through the card between the hint and the level button.
const kRowY = 1090;
const kCardLeft = 130;
const kCardRight = 950;

// Run in the page on each poll: once the strip is between its places, the row of the canvas as
// drawn for that state (a frame runs and is drawn within one animation frame, so the state and
// the canvas read in one task agree), and the whole canvas as a PNG.
function midSlide([rowY, cardLeft, cardRight]) {
  const s = JSON.parse(window.snapsumState());
  const x = s.levelSelect.strip[0];
  if (s.levelSelect.nowLevel === 1 && !s.levelSelect.changing) {
    return {landed: true};
  }
  if (!(s.levelSelect.changing && x < 1620 && x > 540)) {
    return null;
  }
  const canvas = document.getElementById('game');
  const box = canvas.getBoundingClientRect();
  const at = (lx, ly) => {
    const p = window.snapsumPagePoint(lx, ly);
    return {x: (p.x - box.left) * canvas.width / box.width,
            y: (p.y - box.top) * canvas.height / box.height};
  };
  const from = Math.ceil(at(0, rowY).x);
  const to = Math.floor(at(1080, rowY).x);
  const data = canvas.getContext('2d').getImageData(from, Math.round(at(0, rowY).y), to - from, 1)
      .data;
  const row = [];
  for (let i = 0; i < to - from; ++i) {
    row.push([data[4 * i], data[4 * i + 1], data[4 * i + 2]]);
  }
  const ground = s.nodes.find((n) => n.path === 'Background').colour.slice(0, 3);
  return {strip: x, row, from, left: at(cardLeft, rowY).x, right: at(cardRight, rowY).x, ground,
          png: canvas.toDataURL('image/png')};
}

// Where, along the row, a card is drawn where none rests or none where one does (the outline
// and the smoothing of the card's edges left out), the first few.
function misplaced({row, from, left, right, ground}) {
  const margin = 3;
  const wrong = [];
  row.forEach((rgb, i) => {
    const x = from + i;
    const isGround = rgb.every((c, k) => c === ground[k]);
    if ((x < left - margin || x > right + margin) && !isGround) {
      wrong.push(`card at canvas x ${x} (${rgb})`);
    } else if (x > left + margin && x < right - margin && isGround) {
      wrong.push(`no card at canvas x ${x}`);
    }
  });
  return wrong.slice(0, 5);
}

test('reduced motion turns the level pages as a cross-fade: no card drawn between its places',
     async () => {
  const context = await browser.newContext({...h.phone, reducedMotion: 'reduce'});
  const {page, problems} = await h.openGame(context, server.url + '?seed=11&ad-fill=never');
  await until(page, 'the start screen, the start-up badge gone',
              (s) => settled('Start')(s) && !h.node(s, 'StartupOverlay').active);
  await tap(page, 'Start/StartButton');
  await until(page, 'the level select', (s) => s.panels[0] === 'LevelSelect' &&
                                               settled('LevelSelect')(s));
  let sample = null;
  for (let attempt = 1; attempt <= 10 && !sample; ++attempt) {
    await until(page, 'page 0 at rest', (s) => s.levelSelect.nowLevel === 0 &&
                                               !s.levelSelect.changing);
    await page.keyboard.press('ArrowRight');
    const seen = await h.waitFor(page, 'the strip between its places, or landed', midSlide,
                                 [kRowY, kCardLeft, kCardRight]);
    if (seen.landed) {
      await page.keyboard.press('ArrowLeft');  // missed on a busy machine: again
    } else {
      sample = seen;
    }
  }
  assert.ok(sample, 'ten slides all landed before the canvas was read mid-slide');
  mkdirSync(h.shotsDir, {recursive: true});
  writeFileSync(join(h.shotsDir, 'calm-slide.png'),
                Buffer.from(sample.png.replace(/^data:image\/png;base64,/, ''), 'base64'));
  assert.deepEqual(misplaced(sample), [],
                   `mid-slide with the strip at ${sample.strip}, the ground ${sample.ground}`);
  await until(page, 'page 1 at rest', (s) => s.levelSelect.nowLevel === 1 &&
                                             !s.levelSelect.changing);
  assert.deepEqual(problems, []);
  await context.close();
});
