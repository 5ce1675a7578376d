// The look as drawn, read from screenshots decoded by the browser's own canvas: the contrast of
// a text (in the text's box and a little around it, the pixel of the box that stands out most
// from the commonest pixel there, the ground the text is drawn on, as a WCAG contrast ratio),
// and the ring of an outlined image (how many pixels of its middle row are of the outline's
// colour, and that colour's contrast with the ground around the image).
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
  const box = await boxOf(page, path);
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
