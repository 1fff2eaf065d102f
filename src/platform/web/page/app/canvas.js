// The canvas the screens are drawn on: a frame as the app hands it over (texts, pictures, the
// banner, the focus ring), drawn through the letterbox at the device's pixels.

import { faceReady, fonts, fontsReady, imageKey, imageOf, images, shownPicture } from "./assets.js";
import { BANNER, canvas, colours, ctx, LAYOUT_HEIGHT, LAYOUT_WIDTH, redraw, stats, view } from "./page.js";
import { setTheme } from "./page.js";
import { placeTree } from "./tree.js";

export let incomplete = false; // the frame being drawn lacks an image or a font

let barsDrawn = false;
let stripShown = false;

export function setView(scale, x, y, ratio) {
  Object.assign(view, { scale, x, y, ratio, set: true });
  barsDrawn = false;
  redraw.whole = true;
  placeTree();
}

// A frame is gathered first, then drawn in endFrame: where it differs from the one before only in
// which frame of a picture shows (an animated icon), just that picture's rectangle is drawn
// again, and the browser has that much to redraw and show.
let frameOps = [];
let shownOps = null;

export function beginFrame(dark) {
  if (setTheme(dark ? "dark" : "light")) {
    barsDrawn = false;
    redraw.whole = true;
  }
  stats.texts = [];
  frameOps = [];
}

function opsEqual(a, b) {
  return a[0] === b[0] && a[1].length === b[1].length && a[1].every((v, i) => v === b[1][i]);
}

// The rectangle (layout units) where frameOps differ from shownOps, or null for the whole layout.
function changedRect() {
  if (redraw.whole || !shownOps || shownOps.length !== frameOps.length) return null;
  let box = null;
  for (let i = 0; i < frameOps.length; ++i) {
    const [was, now] = [shownOps[i], frameOps[i]];
    if (opsEqual(was, now)) continue;
    if (was[0] !== drawImage || now[0] !== drawImage || was[1][0] !== now[1][0] ||
        was[1][2] !== now[1][2] || was[1][3] !== now[1][3]) return null;
    for (const [name, frame, x, y] of [was[1], now[1]]) {
      const e = images.get(imageKey(name, frame));
      if (!e || !e.ready) return null;
      const r = [x - e.width / 2, y - e.height / 2, x + e.width / 2, y + e.height / 2];
      box = box ? [Math.min(box[0], r[0]), Math.min(box[1], r[1]), Math.max(box[2], r[2]),
                   Math.max(box[3], r[3])] : r;
    }
  }
  return box;
}

export function endFrame() {
  const rect = changedRect();
  // The strip that leaves or comes beside the layout leaves nothing of itself in the bars.
  const strip = frameOps.some(([draw]) => draw === drawBanner);
  if (!rect && strip !== stripShown) barsDrawn = false;
  stripShown = strip;
  redraw.whole = false;
  shownOps = frameOps;
  incomplete = !fontsReady;
  ctx.restore();
  ctx.save();
  // The bars beside the layout change only with the page's size (or its colours arriving).
  if (!barsDrawn) {
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = colours.background;
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    barsDrawn = true;
  }
  const s = view.scale * view.ratio;
  const [ox, oy] = [view.x * view.ratio, view.y * view.ratio];
  let [x0, y0, x1, y1] = rect || [0, 0, LAYOUT_WIDTH, LAYOUT_HEIGHT];
  x0 = Math.max(x0, 0);
  y0 = Math.max(y0, 0);
  x1 = Math.min(x1, LAYOUT_WIDTH);
  y1 = Math.min(y1, LAYOUT_HEIGHT);
  // Clipped on whole device pixels outside the rectangle, so that its edges blend with nothing,
  // and a pixel wider, for a picture put on whole pixels that reaches half a pixel beyond it.
  const pad = rect ? 1 : 0;
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.beginPath();
  const [dx0, dy0] = [Math.floor(x0 * s + ox) - pad, Math.floor(y0 * s + oy) - pad];
  ctx.rect(dx0, dy0, Math.ceil(x1 * s + ox) + pad - dx0, Math.ceil(y1 * s + oy) + pad - dy0);
  ctx.clip();
  ctx.setTransform(s, 0, 0, s, ox, oy);
  ctx.beginPath();
  ctx.rect(0, 0, LAYOUT_WIDTH, LAYOUT_HEIGHT);
  ctx.clip();
  ctx.fillStyle = colours.background;
  ctx.fillRect(0, 0, LAYOUT_WIDTH, LAYOUT_HEIGHT);
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = "high";
  for (const [draw, args] of frameOps) if (draw !== drawBanner) draw(...args);
  if (strip && !rect) {
    ctx.restore();
    ctx.save();
    drawBanner(frameOps.find(([draw]) => draw === drawBanner)[1][0]);
  }
}

function drawLines(family, size, ascent, skip, x, y, left, colour, text) {
  // Whole device pixels from the top of a line to its baseline and to the next line, as the
  // window's font library gives them, so both put every line on the same rows.
  const px = view.scale * view.ratio;
  ascent = Math.ceil(ascent * px - 1e-6) / px;
  skip = Math.ceil(skip * px - 1e-6) / px;
  ctx.font = `${size}px "${family}", sans-serif`;
  ctx.textAlign = left ? "left" : "center";
  ctx.textBaseline = "alphabetic";
  ctx.fillStyle = colour;
  for (const line of text.split("\n")) {
    if (line) ctx.fillText(line, x, y + ascent);
    y += skip;
  }
}

export function text(font, x, y, left, white, str) {
  stats.texts.push(str);
  frameOps.push([drawText, [font, x, y, left, white, str]]);
}

function drawText(font, x, y, left, white, str) {
  if (!faceReady(font, str)) incomplete = true;
  const f = fonts[font] || { family: "sans-serif", size: 26, ascent: 26, skip: 31 };
  drawLines(f.family, f.size, f.ascent, f.skip, x, y, left, white ? colours.bar_text : colours.ink, str);
}

function placeholder(name, frame, x, y) {
  stats.placeholders.add(`${name}/${frame}`);
  ctx.fillStyle = colours.placeholder;
  ctx.fillRect(x - 100, y - 30, 200, 60);
  ctx.strokeStyle = colours.placeholder_edge;
  ctx.lineWidth = 2;
  ctx.strokeRect(x - 99, y - 29, 198, 58);
  drawLines("sans-serif", 16, 14, 19, x, y - 9, false, colours.ink, frame ? `${name} #${frame}` : name);
}

export function image(name, frame, x, y) {
  frameOps.push([drawImage, [name, frame, x, y]]);
}

function drawImage(name, frame, x, y) {
  if (stats.firstFrame === null) stats.firstPictures.add(`${name}/${frame}`);
  const e = imageOf(name, frame);
  const s = view.scale * view.ratio;
  const shown = e.ready && shownPicture(e, s);
  if (shown) {
    // Its pixels onto whole device pixels, centred where the layout puts it.
    stats.copiedPictures++;
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(shown, Math.round(x * s + view.x * view.ratio - shown.width / 2),
                  Math.round(y * s + view.y * view.ratio - shown.height / 2));
    ctx.restore();
  } else if (e.ready) {
    ctx.drawImage(e.picture, x - e.width / 2, y - e.height / 2, e.width, e.height);
  } else if (e.failed) {
    placeholder(name, frame, x, y);
  } else {
    incomplete = true;
  }
}

export function banner(label) {
  frameOps.push([drawBanner, [label]]);
}

// Where the ad strip shows, in CSS pixels of the canvas: at the layout's foot, or, where the page
// is taller than the layout, at the page's foot (the canvas ends at the safe area), with the
// layout's own margin below it. Its place in the layout stays a slot as tall, so the layout is
// centred in the space above the strip.
export function bannerBox() {
  const s = view.scale;
  const margin = LAYOUT_HEIGHT - BANNER.y - BANNER.h;
  const y = Math.max(view.y + BANNER.y * s, canvas.height / view.ratio - (BANNER.h + margin) * s);
  return { x: view.x + BANNER.x * s, y, w: BANNER.w * s, h: BANNER.h * s };
}

// The ad strip is no part of the start menu the first frame waits for: until its face has come
// (which draws the frame again) it is drawn in the browser's own.
function drawBanner(label) {
  faceReady(3, label);
  const box = bannerBox();
  const s = view.scale * view.ratio;
  ctx.setTransform(s, 0, 0, s, box.x * view.ratio, box.y * view.ratio);
  ctx.translate(-BANNER.x, -BANNER.y);
  ctx.fillStyle = "rgb(255, 224, 130)";
  ctx.fillRect(BANNER.x, BANNER.y, BANNER.w, BANNER.h);
  ctx.strokeStyle = "rgb(196, 160, 60)";
  ctx.lineWidth = 2;
  ctx.strokeRect(BANNER.x + 1, BANNER.y + 1, BANNER.w - 2, BANNER.h - 2);
  const f = fonts[3] || { family: "sans-serif", ascent: 22, skip: 31 };
  const skip = (f.skip || 31) * BANNER.size / (f.size || BANNER.size);
  const ascent = (f.ascent || 22) * BANNER.size / (f.size || BANNER.size);
  drawLines(f.family, BANNER.size, ascent, skip, LAYOUT_WIDTH / 2,
            BANNER.y + (BANNER.h - skip) / 2, false, "#000", label);
}

// The keyboard's focus as the window draws it: a dark band with a light one inside, just outside
// the button but within the layout.
const RING = { outset: 3, radius: 14, dark: 4, light: 2 };

function band(x, y, w, h, radius, thickness, colour) {
  if (w <= 2 * thickness || h <= 2 * thickness) return;
  radius = Math.min(Math.max(radius, thickness), Math.min(w, h) / 2);
  const t = thickness / 2;
  ctx.beginPath();
  if (ctx.roundRect) ctx.roundRect(x + t, y + t, w - thickness, h - thickness, radius - t);
  else ctx.rect(x + t, y + t, w - thickness, h - thickness);
  ctx.lineWidth = thickness;
  ctx.strokeStyle = colour;
  ctx.stroke();
}

export function focusRing(x, y, w, h) {
  frameOps.push([drawFocusRing, [x, y, w, h]]);
}

function drawFocusRing(x, y, w, h) {
  const x0 = Math.max(x - RING.outset, 0);
  const y0 = Math.max(y - RING.outset, 0);
  const x1 = Math.min(x + w + RING.outset, LAYOUT_WIDTH);
  const y1 = Math.min(y + h + RING.outset, LAYOUT_HEIGHT);
  band(x0, y0, x1 - x0, y1 - y0, RING.radius, RING.dark, colours.focus_outer);
  const d = RING.dark;
  band(x0 + d, y0 + d, x1 - x0 - 2 * d, y1 - y0 - 2 * d, RING.radius - d, RING.light, colours.focus_inner);
}

// The bars change with the page's size, or with its colours arriving.
export function redrawBars() {
  barsDrawn = false;
}
