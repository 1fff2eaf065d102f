// What comes once the first frame is drawn: every other picture of the language on show, the
// click, and the service worker that keeps the offline copy.

import { imageOf, languageFiles, onLanguageFile } from "./assets.js";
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
  const pictures = manifest.split("\n").map((line) => line.trim().split(/\s+/))
    .filter(([name, frame]) => name && frame !== undefined);
  const worded = new Set(pictures.map(([name]) => name).filter((n) => n.includes("."))
    .map((n) => n.slice(0, n.indexOf("."))));
  for (const [name, frame] of pictures) {
    if (ownLanguage(name, worded)) unasked.push([name, Number(frame), which]);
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
    // The worker fetches the language's pictures as it installs; the page prepares them once it
    // has, from the browser's cache, rather than fetching each a second time meanwhile.
    updating = true;
    if (document.readyState === "complete") register();
    else window.addEventListener("load", register);
  }
}
// The worker keeps the language files the page names to it, those it fetched before the worker
// controlled it too.
function tellWorker() {
  if (languageFiles.size === 0) return;
  navigator.serviceWorker.ready
    .then((registration) => registration.active?.postMessage({ keep: [...languageFiles] }))
    .catch(() => {});
}
// The language on show, as the worker names its files (lang/CODE.cat).
const shownLanguage = () => (document.documentElement.lang || "en").replace("-", "_");

function register() {
  navigator.serviceWorker.addEventListener("controllerchange", tellWorker);
  onLanguageFile(tellWorker);
  tellWorker();
  // The worker keeps the files of the language on show, for the next start with no network; a
  // visit in another language installs it again, with that language's.
  navigator.serviceWorker.register(`sw.js?lang=${encodeURIComponent(shownLanguage())}`).then((registration) => {
    const follow = (worker) => {
      updating = true;
      worker.addEventListener("statechange", () => {
        if (worker.state === "activated" || worker.state === "redundant") {
          updating = false;
          prepareSoon();
        }
      });
    };
    registration.addEventListener("updatefound", () => {
      if (registration.installing) follow(registration.installing);
    });
    if (registration.installing) follow(registration.installing);
    else if (!registration.waiting) {
      updating = false;
      prepareSoon();
    }
  }).catch((e) => {
    updating = false;
    prepareSoon();
    console.warn("service worker:", e);
  });
}

// An image with words exists once per language (NAME in English, NAME.CODE in the others; the
// names in worded); the page loads ahead only those of the language on show: another's come when
// a screen asks for them.
function ownLanguage(name, worded) {
  const shown = (document.documentElement.lang || "en").toLowerCase();
  const dot = name.indexOf(".");
  if (dot < 0) return !worded.has(name) || shown === "en";
  return name.slice(dot + 1).replace("_", "-").toLowerCase() === shown;
}
