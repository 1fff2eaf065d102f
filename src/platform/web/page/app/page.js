// What every part of the page shares: the layout's size, the page's elements, the letterbox, the
// colours, what the browser test reads, and the app once it has loaded.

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
export const colours = { background: "#f3f5f7" };
// What the page has seen, for the browser test: texts is what the last drawn frame said.
// frameTimes: the page's own work for each frame; drawnFrameTimes: each drawn frame with the
// browser's painting of it. firstPictures: what the frames up to the first complete one drew; placeholders: the pictures
// drawn as boxes, for want of their file.
export const stats = { started: null, firstFrame: null, frameTimes: [], drawnFrameTimes: [], drawn: 0, storageKept: false,
                       firstPictures: new Set(), slowFrames: [], placeholders: new Set(),
                       texts: [], clicks: 0, cues: [], treeUpdates: 0, announced: [] };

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
