// The contrast of a text as drawn: in a screenshot of the text's box and a little around it, the
// pixel of the box that stands out most from the commonest pixel there (the ground the text is
// drawn on), as a WCAG contrast ratio. The screenshot is decoded by the browser's own canvas.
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

// The ground and the ink of the node's box on the page as drawn now, and their ratio.
export async function drawnContrast(page, path) {
  const [x, y, w, h] = node(await state(page), path).rect;
  const [from, to] = await page.evaluate(([x0, y0, x1, y1]) =>
    [window.snapsumPagePoint(x0, y0), window.snapsumPagePoint(x1, y1)], [x, y, x + w, y + h]);
  const margin = 4;
  const clip = {x: from.x - margin, y: from.y - margin, width: to.x - from.x + 2 * margin,
                height: to.y - from.y + 2 * margin};
  const png = (await page.screenshot({clip})).toString('base64');
  return page.evaluate(async ([data, inset]) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const ctx = canvas.getContext('2d');
    ctx.drawImage(image, 0, 0);
    const pixels = ctx.getImageData(0, 0, image.width, image.height).data;
    // The screenshot is in device pixels: the margin is `inset` CSS pixels of it.
    const edge = Math.round(inset * window.devicePixelRatio);
    const counts = new Map();
    const inBox = [];
    for (let py = 0; py < image.height; ++py) {
      for (let px = 0; px < image.width; ++px) {
        const at = 4 * (py * image.width + px);
        const key = (pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2];
        counts.set(key, (counts.get(key) || 0) + 1);
        if (px >= edge && py >= edge && px < image.width - edge && py < image.height - edge) {
          inBox.push(key);
        }
      }
    }
    return {counts: [...counts.entries()], inBox: [...new Set(inBox)]};
  }, [png, margin]).then(({counts, inBox}) => {
    const rgb = (key) => [(key >> 16) & 255, (key >> 8) & 255, key & 255];
    const ground = rgb(counts.reduce((best, entry) => (entry[1] > best[1] ? entry : best))[0]);
    let ink = ground;
    for (const key of inBox) {
      if (ratio(rgb(key), ground) > ratio(ink, ground)) {
        ink = rgb(key);
      }
    }
    return {ground, ink, ratio: ratio(ink, ground)};
  });
}
