// What every part of the page shares: the layout's size, the page's elements, the letterbox, the
// theme and its colours, what the browser test reads, and the app once it has loaded.

export const LAYOUT_WIDTH = 640;
export const LAYOUT_HEIGHT = 960;
export const DATA_DIR = "/data";
export const BANNER = { x: 0, y: 905, w: LAYOUT_WIDTH, h: 50, size: 26 };

export const canvas = document.getElementById("screen");
export const ctx = canvas.getContext("2d", { alpha: false });
export const cardsEl = document.getElementById("cards");
export const treeEl = document.getElementById("tree");
export const announcer = document.getElementById("announce");
export const view = { scale: 1, x: 0, y: 0, ratio: 1 };
// The bars beside the layout are the screens' own background, so a phone shows one page.
export const colours = {};
// What the page has seen, for the browser test: texts is what the last drawn frame said.
// frameTimes: the page's own work for each frame; drawnFrameTimes: each drawn frame with the
// browser's painting of it. firstPictures: what the frames up to the first complete one drew;
// placeholders: the pictures drawn as boxes, for want of their file; firstTouchMs: what the first
// touch cost the page's thread before the app had the press; frame: the app's frame count, with
// the frames it slept through; dueFrame: the frame it sleeps until (Infinity: until input).
export const stats = { started: null, firstFrame: null, frameTimes: [], drawnFrameTimes: [], drawn: 0, storageKept: false,
                       firstPictures: new Set(), slowFrames: [], placeholders: new Set(),
                       texts: [], clicks: 0, cues: [], treeUpdates: 0, announced: [], alerts: [],
                       firstTouchMs: null, frame: 0, dueFrame: 0, copiedPictures: 0 };

// The app's module (back-workout.js), from the moment it mounts the data folder.
export let app = null;
export function setApp(module) {
  app = module;
}

// Something the last frame drew without has come (a picture, the fonts, the colours): the next
// frame is drawn whole.
export const redraw = { whole: true };
export function invalidate() {
  redraw.whole = true;
  if (app) app._bw_invalidate();
}

// ---- the theme -------------------------------------------------------------------------------

// The theme on show, light or dark, as each frame of the app says, and both themes' colours from
// palette.txt ("NAME R G B", then "dark NAME R G B" where the dark one differs). Till the first
// frame, the theme shown last time, else the browser's; the style sheet paints the first
// background in it, so a dark start shows nothing light.

export const palettes = {
  light: { background: "#f3f5f7", ink: "#000", bar_text: "#fff", focus_outer: "rgb(15, 23, 42)",
           focus_inner: "#fff", placeholder: "rgb(214, 214, 214)", placeholder_edge: "rgb(90, 90, 90)" },
  dark: {},
};
// Each is told the theme when one shows (the pictures of a theme are fetched once it does).
export const themeShown = [];

const KEY = "bw-theme";
const root = document.documentElement;
const query = window.matchMedia ? window.matchMedia("(prefers-color-scheme: dark)") : null;
let systemDark = query !== null && query.matches;
query?.addEventListener?.("change", (e) => {
  systemDark = e.matches;
  if (app) app._bw_invalidate();
});
export const prefersDark = () => systemDark;

export let theme = systemDark ? "dark" : "light";
try {
  const kept = localStorage.getItem(KEY);
  if (kept === "dark" || kept === "light") theme = kept;
} catch (e) { /* no storage: the browser's */ }
root.dataset.theme = theme;
// The browser's bar takes the page's background.
const bar = document.querySelector('meta[name="theme-color"]') ||
  document.head.appendChild(Object.assign(document.createElement("meta"), { name: "theme-color" }));
Object.assign(colours, palettes.light, { background: getComputedStyle(root).backgroundColor });
bar.content = colours.background;

// The colours of the theme on show, to the canvas, the page's background and bar, and the cards
// (the style sheet's variables).
export function applyTheme() {
  Object.assign(colours, palettes.light, palettes[theme]);
  root.dataset.theme = theme;
  root.style.background = document.body.style.background = bar.content = colours.background;
  for (const [key, value] of Object.entries(colours)) root.style.setProperty("--" + key.replace(/_/g, "-"), value);
}

// True when that theme was not the one on show.
export function setTheme(name) {
  if (name === theme) return false;
  theme = name;
  applyTheme();
  try { localStorage.setItem(KEY, name); } catch (e) { /* kept for this visit only */ }
  for (const told of themeShown) told(name);
  return true;
}
