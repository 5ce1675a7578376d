// The look as drawn, read from screenshots decoded by the browser's own canvas: the contrast of
// a text (in the text's box and a little around it, the pixel of the box that stands out most
// from the commonest pixel there, the ground the text is drawn on, as a WCAG contrast ratio),
// the ring of an outlined image (how many pixels of its middle row are of the outline's colour,
// and that colour's contrast with the ground around the image), and a focus ring drawn around a
// box of the page.
import {node, state} from './harness.mjs';

function luminance([r, g, b]) {
  const channel = (c) => {
    const v = c / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

export function ratio(a, b) {
  const [la, lb] = [luminance(a), luminance(b)];
  return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
}

const rgb = (key) => [(key >> 16) & 255, (key >> 8) & 255, key & 255];
const commonest = (counts) => rgb(counts.reduce((best, e) => (e[1] > best[1] ? e : best))[0]);

// The pixels of the screenshot of `clip` (CSS pixels), as colour keys 0xRRGGBB counted over the
// whole of it and over its part `inset` CSS pixels in from every edge (0 for none; a clip 1 CSS
// pixel high is read along its middle row of device pixels alone).
async function pixelsOf(page, clip, inset, middleRow = false) {
  const png = (await page.screenshot({clip})).toString('base64');
  return page.evaluate(async ([data, inset, middleRow]) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const pixels = ctx.getImageData(0, 0, image.width, image.height).data;
    // The screenshot is in device pixels: the inset is `inset` CSS pixels of it.
    const edge = Math.round(inset * window.devicePixelRatio);
    const counts = new Map();
    const inside = new Map();
    const rows = middleRow ? [Math.floor(image.height / 2)] : [...Array(image.height).keys()];
    for (const py of rows) {
      for (let px = 0; px < image.width; ++px) {
        const at = 4 * (py * image.width + px);
        const key = (pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2];
        counts.set(key, (counts.get(key) || 0) + 1);
        if (px >= edge && px < image.width - edge &&
            (middleRow || (py >= edge && py < image.height - edge))) {
          inside.set(key, (inside.get(key) || 0) + 1);
        }
      }
    }
    return {counts: [...counts.entries()], inside: [...inside.entries()]};
  }, [png, inset, middleRow]);
}

// The node's box on the page, in CSS pixels.
async function boxOf(page, path) {
  const [x, y, w, h] = node(await state(page), path).rect;
  const [from, to] = await page.evaluate(([x0, y0, x1, y1]) =>
    [window.snapsumPagePoint(x0, y0), window.snapsumPagePoint(x1, y1)], [x, y, x + w, y + h]);
  return {x: from.x, y: from.y, width: to.x - from.x, height: to.y - from.y};
}

// The ground and the ink of the node's box on the page as drawn now, their ratio, and whether
// the ink is the lighter of the two.
export async function drawnContrast(page, path) {
  return contrastIn(page, await boxOf(page, path));
}

// The same of a box of the page, in CSS pixels.
export async function contrastIn(page, box) {
  const margin = 4;
  const clip = {x: box.x - margin, y: box.y - margin, width: box.width + 2 * margin,
                height: box.height + 2 * margin};
  const {counts, inside} = await pixelsOf(page, clip, margin);
  const ground = commonest(counts);
  let ink = ground;
  for (const [key] of inside) {
    if (ratio(rgb(key), ground) > ratio(ink, ground)) {
      ink = rgb(key);
    }
  }
  return {ground, ink, ratio: ratio(ink, ground), light: luminance(ink) > luminance(ground)};
}

// How many device pixels of the middle row across the outlined image at `path` are of its
// outline's colour, and that colour's contrast with the commonest pixel just around the image.
export async function drawnRing(page, path) {
  const outline = node(await state(page), path).outline.slice(0, 3);
  const box = await boxOf(page, path);
  const margin = 3;
  const clip = {x: box.x - margin, y: box.y + box.height / 2 - 0.5, width: box.width + 2 * margin,
                height: 1};
  const {counts, inside} = await pixelsOf(page, clip, margin, true);
  const insideKeys = new Map(inside);
  const around = counts.map(([key, n]) => [key, n - (insideKeys.get(key) || 0)])
      .filter(([, n]) => n > 0);
  const ground = commonest(around);
  const key = (outline[0] << 16) | (outline[1] << 8) | outline[2];
  return {pixels: insideKeys.get(key) || 0, outline, ground, ratio: ratio(outline, ground)};
}

// The colours of the middle row of device pixels across `clip` (CSS pixels), left to right.
async function rowOf(page, clip) {
  const png = (await page.screenshot({clip})).toString('base64');
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const row = ctx.getImageData(0, Math.floor(image.height / 2), image.width, 1).data;
    const out = [];
    for (let x = 0; x < image.width; ++x) {
      out.push([row[4 * x], row[4 * x + 1], row[4 * x + 2]]);
    }
    return out;
  }, png);
}

// The ring drawn just left of a box of the page (CSS pixels), read along the middle row of device
// pixels from `reach` CSS pixels out to the box's edge: of the bands of one colour there, the
// widest that stands 3:1 or more from the bands on either side of it (each the nearest at least
// two device pixels wide, past a pixel blended between two), as its width in CSS pixels (a
// blended pixel at either end counted as half), its colour and its lower contrast with those two.
// {width: 0} where there is none.
export async function drawnRingLeftOf(page, box, reach = 16) {
  const ratioOfPixels = await page.evaluate(() => window.devicePixelRatio);
  const row = await rowOf(page, {x: box.x - reach, y: box.y + box.height / 2 - 0.5, width: reach,
                                 height: 1});
  const bands = [];
  for (const pixel of row) {
    const last = bands[bands.length - 1];
    if (last && last.colour.every((c, i) => c === pixel[i])) {
      ++last.pixels;
    } else {
      bands.push({colour: pixel, pixels: 1});
    }
  }
  let best = {width: 0};
  bands.forEach((band, i) => {
    const side = (step) => {
      for (let j = i + step; j >= 0 && j < bands.length; j += step) {
        if (bands[j].pixels >= 2) {
          return bands[j];
        }
      }
      return null;
    };
    const [outer, inner] = [side(-1), side(1)];
    if (!outer || !inner) {
      return;
    }
    const blended = (bands[i - 1] !== outer ? 0.5 : 0) + (bands[i + 1] !== inner ? 0.5 : 0);
    const width = (band.pixels + blended) / ratioOfPixels;
    const stands = Math.min(ratio(band.colour, outer.colour), ratio(band.colour, inner.colour));
    if (stands >= 3 && width > best.width) {
      best = {width, colour: band.colour, ratio: stands, outer: outer.colour, inner: inner.colour};
    }
  });
  return best;
}
