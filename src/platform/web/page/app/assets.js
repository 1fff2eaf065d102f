// What the page fetches for the app to draw and say: the palette, the typefaces with their line
// metrics, the pictures (each drawn once from its SVG into a bitmap), and the catalogues.

import { app, BANNER, canvas, ctx, DATA_DIR, invalidate, LAYOUT_HEIGHT, LAYOUT_WIDTH, view } from "./page.js";
import { applyTheme, palettes, theme } from "./page.js";

const FONT_NAMES = ["font_big", "font_title", "font_heading", "font_text"];
const TITLE_FACE = 1;
export const fonts = []; // by the app's Font order: { family, size, ascent, skip }
export const images = new Map(); // "name/frame" -> { img, ready, failed }

const cssColour = (r, g, b) => `rgb(${r}, ${g}, ${b})`;

export const palette = fetch("palette.txt").then((r) => r.text()).then((text) => {
  for (const line of text.split("\n")) {
    const w = line.trim().split(/\s+/);
    const dark = w.length === 5 && w[0] === "dark";
    if (w.length !== 4 && !dark) continue;
    const [name, r, g, b] = dark ? w.slice(1) : w;
    palettes[dark ? "dark" : "light"][name] = cssColour(Number(r), Number(g), Number(b));
  }
}).catch(() => {}).then(applyTheme);

// What the page fetched for its languages (the catalogues, the second font files), which the
// offline copy keeps: the page fetches the first before the service worker controls it, so the
// worker is told of them (offline.js), and told again when a new one takes over.
export const languageFiles = new Set();
const languageListeners = [];
export function onLanguageFile(listener) {
  languageListeners.push(listener);
}
function keepOffline(file) {
  languageFiles.add(file);
  for (const listener of languageListeners) listener();
}

// A face is fetched when a frame first draws a text in it, or once the first frame is drawn
// (loadAllFaces): the start menu draws one text, so its first frame waits for that face alone.
// Until a face is there, the frame that needs it counts as incomplete and is drawn again.
const faces = new Map(); // "family file" -> { ready, loading }
function face(family, file, options = {}) {
  const key = family + " " + file;
  let entry = faces.get(key);
  if (!entry) {
    entry = { ready: false, loading: null, file,
              font: new FontFace(family, `url(fonts/${file})`, options) };
    // Added unloaded: the browser fetches a face for the cards' text itself, when it needs it.
    document.fonts.add(entry.font);
    faces.set(key, entry);
  }
  return entry;
}
function loadFace(entry) {
  entry.loading ??= entry.font.load().then(() => {
    entry.ready = true;
    if (entry.file.endsWith("-more.woff2")) keepOffline(`fonts/${entry.file}`);
    warmFace(entry.font.family);
    invalidate();
  }).catch((e) => console.warn("fonts:", e));
  return entry.loading;
}

// Each face's letters of the other languages are a second file (make_site.py MORE_CHARACTERS),
// fetched only for a text that has them.
const MORE_CHARACTERS = "U+0100-0130,U+0132-0151,U+0154-017F,U+0400-045F";
const MORE_LETTERS = /[\u0100-\u0130\u0132-\u0151\u0154-\u017f\u0400-\u045f]/;
const moreFile = (file) => file.replace(/\.woff2$/, "-more.woff2");

// Whether the app's face (by its Font order) can draw str now; starts fetching what it lacks.
export function faceReady(index, str) {
  const f = fonts[index];
  if (!f) return false;
  loadFace(f.regular);
  let ready = f.regular.ready;
  if (MORE_LETTERS.test(str)) {
    loadFace(f.more);
    ready = ready && f.more.ready;
  }
  return ready;
}

// The faces' files and line metrics; no frame is drawn whole before they are known.
export let fontsReady = false;
const fontsLoaded = Promise.all([
  fetch("fonts/fonts.txt").then((r) => r.text()),
  fetch("fonts/metrics.json").then((r) => r.json()).catch(() => ({})),
]).then(([text, metrics]) => {
  for (const line of text.split("\n")) {
    const [name, file, size] = line.trim().split(/\s+/);
    const index = FONT_NAMES.indexOf(name);
    if (index < 0 || !file || !(Number(size) > 0)) continue;
    const family = "bw-" + name;
    // Lines as the window's font library sets them: top to baseline, and line to line.
    const m = metrics[file] || { units: 1000, ascent: 800, descent: -200, gap: 200 };
    fonts[index] = { family, size: Number(size), ascent: m.ascent / m.units * Number(size),
                     skip: (m.ascent - m.descent + m.gap) / m.units * Number(size),
                     regular: face(family, file),
                     more: face(family, moreFile(file), { unicodeRange: MORE_CHARACTERS }) };
    // The cards speak in the app's own typeface, as they do in the window.
    const card = { font_text: "bw-text", font_heading: "bw-heading" }[name];
    if (card) {
      face(card, file);
      face(card, moreFile(file), { unicodeRange: MORE_CHARACTERS });
    }
  }
  fontsReady = true;
  // The start menu's first frame waits for its title's face: it is set up now, while the app's
  // code compiles, rather than once that frame asks for it. (The ad strip's words do not wait.)
  if (fonts[TITLE_FACE]) loadFace(fonts[TITLE_FACE].regular);
  invalidate();
}).catch((e) => console.warn("fonts:", e));

// Once the first frame is drawn: every face the screens draw in, so that none waits later. The
// extra letters and the cards' faces still come only when a text needs them.
export function loadAllFaces() {
  fontsLoaded.then(() => { for (const f of fonts) if (f) loadFace(f.regular); });
}

// The first text measured or drawn in a face at a size makes the browser set that face up,
// a millisecond or more; done once it has come, no frame pays for it.
function warmFace(family) {
  const sample = "Aa0123456789 ";
  const sizes = fonts.filter((f) => f && f.family === family).map((f) => f.size);
  if (fonts[3] && fonts[3].family === family) sizes.push(BANNER.size);
  ctx.save();
  for (const size of sizes) {
    ctx.font = `${size}px "${family}", sans-serif`;
    ctx.measureText(sample);
  }
  ctx.restore();
}

// A picture is its SVG, drawn once into a bitmap at twice the layout's resolution, as the
// window's artwork is made, so that drawing a frame never waits for it to be drawn. The browser
// draws an SVG straight into a bitmap of the size asked for in a part of the time a canvas takes.
// The dark theme's pictures (images/dark/) are asked for only once it shows.
export const imageKey = (name, frame, which = theme) => (which === "dark" ? "dark/" : "") + name + "/" + frame;
export function imageOf(name, frame, which = theme) {
  const key = imageKey(name, frame, which);
  let entry = images.get(key);
  if (!entry) {
    entry = { img: new Image(), picture: null, width: 0, height: 0, ready: false, failed: false,
              settled: null };
    let resolve;
    entry.settled = new Promise((r) => { resolve = r; });
    // Once drawn, the picture is its bitmap: the image and the document the browser made of its
    // SVG go.
    const settle = () => {
      entry.img.onload = entry.img.onerror = null;
      entry.img = null;
      resolve();
    };
    const failed = () => { entry.failed = true; settle(); invalidate(); };
    entry.img.onload = () => {
      const img = entry.img;
      entry.width = img.naturalWidth;
      entry.height = img.naturalHeight;
      const size = { resizeWidth: 2 * entry.width, resizeHeight: 2 * entry.height, resizeQuality: "high" };
      const done = (picture) => {
        entry.picture = picture;
        entry.ready = true;
        settle();
        if (sizing) shownPicture(entry, expectedScale());
        invalidate();
      };
      const drawn = () => {
        const bitmap = document.createElement("canvas");
        bitmap.width = size.resizeWidth;
        bitmap.height = size.resizeHeight;
        const g = bitmap.getContext("2d");
        if (g) g.drawImage(img, 0, 0, bitmap.width, bitmap.height);
        if (g) done(bitmap);
        else failed();
      };
      if (!entry.width || !entry.height) failed();
      else if (window.createImageBitmap) createImageBitmap(img, size).then(done, drawn);
      else drawn();
    };
    entry.img.onerror = failed;
    entry.src = `images/${which === "dark" ? "dark/" : ""}${encodeURIComponent(name)}/${frame}.svg`;
    entry.img.src = entry.src;
    images.set(key, entry);
  }
  return entry;
}

// The picture at the size a frame shows it, in device pixels, made ahead of drawing, or null until
// it is made: a frame then copies its pixels where it would otherwise resample them (a tenth of
// the work on a slow phone). Made for the scale the frame asked for, one picture at a time while
// the page has nothing else to do (the browser makes each at once, a few milliseconds on a slow
// phone); none before the first frame, which they would hold up. It then takes the larger
// bitmap's place, so the pictures hold less memory than before; should the page's size change,
// a smaller one is made from it and a larger one from the SVG again, and until then it is
// resampled.
let sizing = false;
const toSize = new Map(); // entry -> the size it is to be made at
const whenIdle = (f) => (window.requestIdleCallback ? requestIdleCallback(f, { timeout: 1000 })
                                                     : setTimeout(f, 50));
export function shownPicture(entry, scale) {
  const w = Math.round(entry.width * scale);
  const h = Math.round(entry.height * scale);
  const picture = entry.picture;
  if (picture && picture.width === w && picture.height === h) return picture;
  const wanted = toSize.get(entry);
  if (sizing && w >= 1 && h >= 1 && w <= 4096 && h <= 4096 && window.createImageBitmap &&
      !(wanted && wanted.w === w && wanted.h === h)) {
    if (toSize.size === 0) whenIdle(sizeNext);
    toSize.set(entry, { w, h });
  }
  return null;
}

function sizeNext() {
  const next = toSize.entries().next();
  if (next.done) return;
  const [entry, { w, h }] = next.value;
  toSize.delete(entry);
  if (toSize.size) whenIdle(sizeNext);
  const from = entry.picture.width >= w && entry.picture.height >= h ? Promise.resolve(entry.picture)
    : svgOf(entry);
  from.then((source) => createImageBitmap(source, { resizeWidth: w, resizeHeight: h, resizeQuality: "high" }))
    .then((bitmap) => {
      if (entry.picture !== bitmap) entry.picture.close?.();
      entry.picture = bitmap;
    }, (e) => console.warn("picture:", entry.src, e));
}

function svgOf(entry) {
  const img = new Image();
  img.src = entry.src;
  return img.decode().then(() => img);
}

// Once the first frame is drawn: every picture that has come, at the size it shows.
export function sizePictures() {
  sizing = true;
  for (const entry of images.values()) if (entry.ready) shownPicture(entry, expectedScale());
}

// The scale the app will draw at, in device pixels to a layout unit: the layout fitted to the
// canvas (as device/letterbox does), until the app has said.
function expectedScale() {
  if (view.set) return view.scale * view.ratio;
  const ratio = window.devicePixelRatio || 1;
  return Math.min(canvas.clientWidth / LAYOUT_WIDTH, canvas.clientHeight / LAYOUT_HEIGHT) * ratio;
}

// The start menu's pictures come with the page (it asks for them first); they are drawn into
// their bitmaps while the app's code is still on its way.
for (const link of document.querySelectorAll('link[rel="preload"][as="image"]')) {
  const m = /^images\/(.+)\/(\d+)\.svg$/.exec(link.getAttribute("href"));
  if (m) imageOf(decodeURIComponent(m[1]), Number(m[2]), "light");
}

// ---- languages -------------------------------------------------------------------------------

// The app's code carries no translations. Before it starts, the page fetches the catalogue of the
// language it will start in: the one options.ini names, else the browser's first preference the
// app knows, chosen as the app chooses (lang::language_from_preferences). Another is fetched when
// the options screen moves on to it; each goes into /lang for the app to read.
const LANGUAGES = ["en", "de", "fr", "es", "it", "pt_BR", "nl", "pl", "ru"];
const CATALOGUE_DIR = "/lang";
const catalogues = new Map(); // code -> the promise of its fetch
function languageOfTag(tag) {
  const primary = String(tag).toLowerCase().split(/[-_.@]/)[0];
  if (primary === "pt") return "pt_BR";
  return LANGUAGES.includes(primary) ? primary : null;
}
function preferredLanguage() {
  const tags = navigator.languages && navigator.languages.length ? navigator.languages
                                                                 : [navigator.language || "en"];
  for (const tag of tags) {
    const code = languageOfTag(tag);
    if (code) return code;
  }
  return "en";
}
function chosenLanguage(FS) {
  try {
    const text = FS.readFile(DATA_DIR + "/options.ini", { encoding: "utf8" });
    const m = /^\s*language\s*=\s*(\S+)\s*$/im.exec(text);
    if (m && LANGUAGES.includes(m[1])) return m[1];
  } catch (e) { /* no options yet */ }
  return null;
}
function fetchCatalogue(module, code) {
  if (code === "en") return Promise.resolve();
  if (!catalogues.has(code)) {
    catalogues.set(code, fetch(`lang/${code}.cat`)
      .then((r) => (r.ok ? r.arrayBuffer() : null))
      .then((data) => {
        if (!data) return;
        module.FS.writeFile(`${CATALOGUE_DIR}/${code}.cat`, new Uint8Array(data));
        keepOffline(`lang/${code}.cat`);
      })
      .catch((e) => console.warn("catalogue", code, e)));
  }
  return catalogues.get(code);
}
// The language the page's first script asked for the start menu in (make_site.py): the one the
// app last showed, kept here, else the browser's preference.
function remember(code) {
  try {
    if (code) localStorage.setItem("bw-language", code);
  } catch (e) { /* no storage: the preference decides */ }
}
// In preRun, once the data folder is being mounted: the app starts when its catalogue is there.
export function loadStartCatalogue(module, dataReady) {
  module.FS.mkdir(CATALOGUE_DIR);
  module.addRunDependency("bw-catalogue");
  const early = fetchCatalogue(module, window.bwStartLanguage || preferredLanguage());
  const chosen = dataReady.then(() => {
    const code = chosenLanguage(module.FS);
    remember(code);
    return fetchCatalogue(module, code || preferredLanguage());
  });
  Promise.all([early, chosen]).finally(() => module.removeRunDependency("bw-catalogue"));
}
// The options screen moved on to a language whose catalogue the page has not fetched: the app
// shows English until it comes, then the frame is drawn again in that language.
export function languageShown(tag) {
  if (!app) return;
  const module = app;
  const code = languageOfTag(tag);
  remember(code);
  if (!code || code === "en" || catalogues.has(code)) return;
  fetchCatalogue(module, code).then(() => {
    if (module._bw_catalogues_arrived) module._bw_catalogues_arrived();
    invalidate();
  });
}
