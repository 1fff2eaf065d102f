// What comes once the first frame is drawn: every other picture of the language on show, the
// click, and the service worker that keeps the offline copy.

import { imageOf } from "./assets.js";
import { loadClick } from "./device.js";
import { theme, themeShown } from "./page.js";

// Drawing an SVG into its bitmap takes the page's thread for some milliseconds (tens on a slow
// phone), so the pictures no screen has asked for yet are drawn one at a time, when the page has
// nothing else to do: the app's frames go on meanwhile.
const unasked = [];
let preparing = false;
const whenIdle = window.requestIdleCallback ? (f) => requestIdleCallback(f, { timeout: 1000 })
                                            : (f) => setTimeout(f, 50);
// While a new build installs, the page asks the old one's worker for nothing it can wait with:
// the browser lets the new one take over only once the old one is idle.
let updating = false;
function prepareSoon() {
  if (preparing || updating || unasked.length === 0) return;
  preparing = true;
  whenIdle(() => {
    const [name, frame, which] = unasked.shift();
    imageOf(name, frame, which).settled.then(() => {
      preparing = false;
      prepareSoon();
    });
  });
}

// Once the first screen is drawn whole, every other picture, the click and the offline copy, so
// that no later screen waits for its artwork and the app starts the next time with no network.
// Each theme's pictures once it shows: the dark ones are fetched only then.
let manifest = null;
const prepared = new Set();
function prepare(which) {
  if (!manifest || prepared.has(which)) return;
  prepared.add(which);
  for (const line of manifest.split("\n")) {
    const [name, frame] = line.trim().split(/\s+/);
    if (name && frame !== undefined && ownLanguage(name)) unasked.push([name, Number(frame), which]);
  }
  prepareSoon();
}
export function afterFirstFrame() {
  fetch("images/manifest.txt").then((r) => r.text()).then((text) => {
    manifest = text;
    themeShown.push(prepare);
    prepare(theme);
  }).catch(() => {});
  loadClick();
  if ("serviceWorker" in navigator && window.isSecureContext) {
    if (document.readyState === "complete") register();
    else window.addEventListener("load", register);
  }
}
function register() {
  navigator.serviceWorker.register("sw.js").then((registration) => {
    registration.addEventListener("updatefound", () => {
      const worker = registration.installing;
      if (!worker) return;
      updating = true;
      worker.addEventListener("statechange", () => {
        if (worker.state === "activated" || worker.state === "redundant") {
          updating = false;
          prepareSoon();
        }
      });
    });
  }).catch((e) => console.warn("service worker:", e));
}

// An image with words exists once per language (NAME.CODE); the page loads ahead only those of
// the language on show: another's come when a screen asks for them.
function ownLanguage(name) {
  const dot = name.indexOf(".");
  if (dot < 0) return true;
  return name.slice(dot + 1).replace("_", "-").toLowerCase() ===
    (document.documentElement.lang || "").toLowerCase();
}
