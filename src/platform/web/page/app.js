// The page around the app: the canvas it draws on, touches and keys, the cards, the click and the
// workout's cues, its voice and vibrations, the fonts and artwork, and the data folder kept in
// IndexedDB, each a module of app/. The app (back-workout.js) calls BW.*; the page calls the app's
// exported _bw_* functions. The app's script runs once this module and those it imports have.

import { loadAllFaces, palette, sizePictures } from "./app/assets.js";
import { banner, bannerBox, beginFrame, endFrame, focusRing, image, incomplete, redrawBars, setView, text }
  from "./app/canvas.js";
import { cardBegin, cardButton, cardEnd, cardEntry, cardField, cardHide, formField } from "./app/cards.js";
import { canVibrate, click, cue, isIos, keepAwake, keepStorage, languages, openLink, prepareAudio,
  reduceMotion, speak, unlockAudio, vibrate } from "./app/device.js";
import { app, canvas, cardsEl, invalidate, prefersDark, stats, view } from "./app/page.js";
import { askReminders, canNotify, reminderReach, showReminder } from "./app/reminders.js";
import { keptAside, mountData, persist, persistedNow, persistSoon, retryLock, storageStarted, storageState }
  from "./app/storage.js";
import { pageWords, treeBegin, treeButton, treeEnd, treeText } from "./app/tree.js";

// The first screen's pictures and fonts load first, as it asks for them; once it is drawn whole,
// the rest (app/offline.js). A first screen that never comes whole (a font that will not load)
// holds none of that up for long.
const LATER_MS = 10000;
let later = false;
function afterFirstFrame() {
  if (later) return;
  later = true;
  loadAllFaces();
  sizePictures();
  prepareAudio();
  import("./app/offline.js").then((m) => m.afterFirstFrame())
    .catch((e) => console.warn("offline copy:", e));
  recordFiles();
  firstFrameDrawn();
  import("./app/alerts.js").then((m) => { alerts = m; }).catch((e) => console.warn("alerts:", e));
}

// What to tell a user who is not looking comes after the first frame too: no rest comes before.
let alerts = null;
const alertIn = (...args) => alerts?.alertIn(...args);
const cancelAlert = () => alerts?.cancelAlert();
setTimeout(afterFirstFrame, LATER_MS);

// The record's files are asked for from the options only, so their module comes after the first
// frame too; one asked for before it has come is handed over once it has.
let files = null;
function recordFiles() {
  files ??= import("./app/files.js").catch((e) => {
    files = null;
    throw e;
  });
  return files;
}
const handOver = (name, bytes) =>
  recordFiles().then((m) => m.handOver(name, bytes), (e) => console.warn("files:", e));
const chooseFile = () => recordFiles().then((m) => m.chooseFile(), (e) => console.warn("files:", e));

// The sync's module comes only to a page that syncs (the app asks for a round) or picks a folder,
// and never before the first frame. A round that cannot load it (offline before it was ever
// fetched) ends as a server out of reach, and is tried again later.
let firstFrameDrawn;
const drawnOnce = new Promise((resolve) => { firstFrameDrawn = resolve; });
let sync = null;
function syncModule() {
  sync ??= drawnOnce.then(() => import("./app/sync.js")).catch((e) => {
    sync = null;
    throw e;
  });
  return sync;
}
const UNREACHABLE = 1;
const syncRound = (id, ...args) => syncModule().then((m) => m.round(id, ...args), (e) => {
  console.warn("sync:", e);
  app._bw_sync_listed(id, UNREACHABLE);
});
const syncFetch = (id, name) => syncModule().then((m) => m.fetchFile(id, name));
const syncSend = (id, name) => syncModule().then((m) => m.send(id, name));
const canChooseFolder = () => typeof window.showDirectoryPicker === "function";
const chooseFolder = () => syncModule().then((m) => m.chooseFolder(), (e) => console.warn("sync:", e));

// A drawn frame costs the browser more than the page's own work: it paints the canvas and hands
// it on after the task that drew it. A message posted at the end of that task arrives once that
// is done, so the time from the frame's start to its arrival is the frame as the user feels it.
const afterPaint = new MessageChannel();
let paintedFrom = null; // when the drawn frame being measured started
afterPaint.port1.onmessage = () => {
  if (paintedFrom === null) return;
  if (stats.drawnFrameTimes.length < 200000) stats.drawnFrameTimes.push(performance.now() - paintedFrom);
  paintedFrom = null;
};

function frameDone(millis, drew) {
  if (stats.frameTimes.length < 200000) stats.frameTimes.push(millis);
  if (drew && paintedFrom === null) {
    paintedFrom = performance.now() - millis;
    afterPaint.port2.postMessage(0);
  }
  // The frames over 4 ms, with what the screen said then.
  if (millis > 4 && stats.slowFrames.length < 100) {
    stats.slowFrames.push({ ms: Number(millis.toFixed(2)), frame: stats.frameTimes.length,
                            says: stats.texts.slice(0, 2).join(" / ") });
  }
  if (drew) {
    stats.drawn++;
    if (stats.firstFrame === null && !incomplete) {
      stats.firstFrame = performance.now();
      performance.mark("bw-first-frame");
      afterFirstFrame();
    }
  }
}

// ---- size, touches and keys ------------------------------------------------------------------

function resize() {
  const w = canvas.clientWidth;
  const h = canvas.clientHeight;
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.max(1, Math.round(w * ratio));
  canvas.height = Math.max(1, Math.round(h * ratio));
  app._bw_resize(w, h, ratio);
}

function onPointerDown(e) {
  if (e.pointerType === "mouse" && e.button !== 0) return;
  e.preventDefault();
  const from = performance.now();
  unlockAudio();
  const r = canvas.getBoundingClientRect();
  app._bw_press(e.clientX - r.left, e.clientY - r.top);
  stats.firstTouchMs ??= performance.now() - from;
}

const KEY_DIGIT = 0, KEY_BACKSPACE = 1, KEY_ENTER = 2, KEY_ESCAPE = 3;
// The app's keys for the screens, by their place in its list of keys.
const SCREEN_KEYS = { Tab: 0, Enter: 2, " ": 3, Escape: 4, ArrowLeft: 5, ArrowRight: 6,
                      ArrowUp: 7, ArrowDown: 8 };
const BACK_TAB = 1;

function onKeyDown(e) {
  unlockAudio();
  if (e.altKey || e.ctrlKey || e.metaKey) return;
  if (cardsEl.hidden) {
    screenKey(e);
    return;
  }
  // A focused card button takes Return and Space as any button does; Tab stays in the card.
  const onButton = cardsEl.contains(document.activeElement) &&
    document.activeElement.tagName === "BUTTON";
  if (onButton && (e.key === "Enter" || e.key === " ")) return;
  let key = null;
  let digit = 0;
  if (/^[0-9]$/.test(e.key)) { key = KEY_DIGIT; digit = Number(e.key); }
  else if (e.key === "Backspace" || e.key === "Delete") key = KEY_BACKSPACE;
  else if (e.key === "Enter") key = KEY_ENTER;
  else if (e.key === "Escape") key = KEY_ESCAPE;
  if (key === null) return;
  e.preventDefault();
  app._bw_card_key(key, digit);
}

// With no card open, the screens' keys go to the app, which moves its focus and presses; the
// tree's focus follows it.
function screenKey(e) {
  let key = SCREEN_KEYS[e.key];
  if (key === undefined) return;
  if (e.key === "Tab" && e.shiftKey) key = BACK_TAB;
  e.preventDefault();
  app._bw_key(key);
}

// Space presses a focused element on its release; the app has pressed it already.
function onKeyUp(e) {
  if (cardsEl.hidden && e.key === " ") e.preventDefault();
}

// Once the app has started: its size now, and every change of it, touch and key from here on.
function listen() {
  resize();
  window.addEventListener("resize", resize);
  window.addEventListener("orientationchange", resize);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", resize);
  canvas.addEventListener("pointerdown", onPointerDown);
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());
  document.addEventListener("keydown", onKeyDown);
  document.addEventListener("keyup", onKeyUp);
}

function started() {
  stats.started = performance.now();
  storageStarted();
  listen();
  palette.then(() => {
    redrawBars();
    invalidate();
  });
}

const BW = {
  stats, view, setView, beginFrame, text, image, banner, bannerBox, focus: focusRing, endFrame, frameDone, started, click, openLink,
  cue, speak, vibrate, isIos, reduceMotion, prefersDark, canVibrate, keepAwake, keepStorage, languages, persist, persistSoon,
  mountData, cardBegin, cardEntry, cardButton, cardField, cardEnd, cardHide, formField, treeBegin, pageWords, treeText, treeButton,
  treeEnd, storageState, retryLock, persistedNow, keptAside, handOver, chooseFile,
  showReminder, reminderReach, alertIn, cancelAlert, syncRound, syncFetch, syncSend, canChooseFolder, chooseFolder,
  canAskReminders: () => canNotify() && Notification.permission !== "denied", askReminders,
};
window.BW = BW;

// A page opened with ?test-clock runs on a clock the browser test moves (app/test_clock.js); the
// app starts once it is set.
function setTestClock(module) {
  module.addRunDependency("bw-clock");
  import("./app/test_clock.js").then((m) => m.install(BW))
    .finally(() => module.removeRunDependency("bw-clock"));
}

// The app's own script reads its settings from this global.
window.Module = {
  preRun: [() => {
    if (new URLSearchParams(location.search).has("test-clock")) setTestClock(window.Module);
    BW.mountData(window.Module);
  }],
  print: (line) => console.log(line),
  printErr: (line) => console.warn(line),
};
