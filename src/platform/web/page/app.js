"use strict";
// The page around the app: the canvas it draws on, touches and keys, the cards, the click and the
// workout's cues, its voice and vibrations, the fonts and artwork, and the data folder kept in
// IndexedDB. The app (back-workout.js) calls BW.*; the page calls the app's exported _bw_* functions.

const LAYOUT_WIDTH = 640;
const LAYOUT_HEIGHT = 960;
const FONT_NAMES = ["font_big", "font_title", "font_heading", "font_text"];
const DATA_DIR = "/data";
// A browser whose IndexedDB never answers gets no longer than this before the app starts without it.
const STORAGE_WAIT_MS = 4000;
const RETRY_SAVE_MS = 2000;
const BANNER = { x: 0, y: 905, w: LAYOUT_WIDTH, h: 50, size: 26 };

const BW = (() => {
  const canvas = document.getElementById("screen");
  const ctx = canvas.getContext("2d", { alpha: false });
  const cardsEl = document.getElementById("cards");
  const treeEl = document.getElementById("tree");
  const announcer = document.getElementById("announce");
  const view = { scale: 1, x: 0, y: 0, ratio: 1 };
  // The bars beside the layout are the screens' own background, so a phone shows one page.
  const colours = { background: "#f3f5f7" };
  // Asked for by every frame of an animated screen: kept here, not looked up each time.
  const motion = window.matchMedia ? window.matchMedia("(prefers-reduced-motion: reduce)") : null;
  let reducedMotion = motion !== null && motion.matches;
  motion?.addEventListener?.("change", (e) => { reducedMotion = e.matches; });
  const fonts = []; // by the app's Font order: { family, size, ascent, skip }
  let fontsReady = false;
  const images = new Map(); // "name/frame" -> { img, ready, failed }
  // What the page has seen, for the browser test: texts is what the last drawn frame said.
  // firstPictures: what the frames up to the first complete one drew.
  const stats = { started: null, firstFrame: null, frameTimes: [], drawn: 0, storageKept: false,
                  firstPictures: new Set(), slowFrames: [],
                  texts: [], clicks: 0, cues: [], treeUpdates: 0, announced: [] };
  let incomplete = false; // the frame being drawn lacks an image or a font
  let app = null;

  // ---- assets ----------------------------------------------------------------------------------

  const cssColour = (r, g, b) => `rgb(${r}, ${g}, ${b})`;

  const palette = fetch("palette.txt").then((r) => r.text()).then((text) => {
    for (const line of text.split("\n")) {
      const w = line.trim().split(/\s+/);
      if (w.length === 4 && w[0] === "background") {
        const [r, g, b] = w.slice(1).map(Number);
        colours.background = cssColour(r, g, b);
        document.documentElement.style.background = colours.background;
      }
    }
  }).catch(() => {});

  const loadFace = (family, file) =>
    new FontFace(family, `url(fonts/${file})`).load().then((face) => document.fonts.add(face));

  // Each face's letters of the other languages are a second file (make_site.py MORE_CHARACTERS),
  // fetched for a language that draws them; a frame drawn before it came is drawn again.
  const MORE_CHARACTERS = "U+0100-0130,U+0132-0151,U+0154-017F,U+0400-045F";
  const moreFaces = [];
  let moreLoading = null;
  function loadMoreLetters() {
    if (!moreLoading) {
      moreLoading = Promise.all(moreFaces.map(([family, file]) =>
        new FontFace(family, `url(fonts/${file.replace(/\.woff2$/, "-more.woff2")})`,
          { unicodeRange: MORE_CHARACTERS }).load().then((face) => document.fonts.add(face))))
        .then(() => {
          for (const [, file] of moreFaces) keepOffline(`fonts/${file.replace(/\.woff2$/, "-more.woff2")}`);
          invalidate();
        }).catch((e) => console.warn("fonts:", e));
    }
    return moreLoading;
  }

  const fontsLoaded = Promise.all([
    fetch("fonts/fonts.txt").then((r) => r.text()),
    fetch("fonts/metrics.json").then((r) => r.json()).catch(() => ({})),
  ]).then(([text, metrics]) => {
    const loads = [];
    for (const line of text.split("\n")) {
      const [name, file, size] = line.trim().split(/\s+/);
      const index = FONT_NAMES.indexOf(name);
      if (index < 0 || !file || !(Number(size) > 0)) continue;
      const family = "bw-" + name;
      // Lines as the window's font library sets them: top to baseline, and line to line.
      const m = metrics[file] || { units: 1000, ascent: 800, descent: -200, gap: 200 };
      fonts[index] = { family, size: Number(size), ascent: m.ascent / m.units * Number(size),
                       skip: (m.ascent - m.descent + m.gap) / m.units * Number(size) };
      loads.push(loadFace(family, file));
      moreFaces.push([family, file]);
      // The cards speak in the app's own typeface, as they do in the window.
      if (name === "font_text") loads.push(loadFace("bw-text", file));
      if (name === "font_heading") loads.push(loadFace("bw-heading", file));
      if (name === "font_text") moreFaces.push(["bw-text", file]);
      if (name === "font_heading") moreFaces.push(["bw-heading", file]);
    }
    return Promise.all(loads);
  }).then(() => {
    warmFonts();
    fontsReady = true;
    invalidate();
  }).catch((e) => console.warn("fonts:", e));
  const fontsThen = (f) => fontsLoaded.then(f);

  // The first text measured or drawn in a face at a size makes the browser set that face up,
  // a millisecond or more; done once here, no frame pays for it.
  function warmFonts() {
    const sample = "Aa0123456789 ";
    const faces = fonts.filter(Boolean).map((f) => [f.family, f.size]);
    if (fonts[3]) faces.push([fonts[3].family, BANNER.size]);
    ctx.save();
    for (const [family, size] of faces) {
      ctx.font = `${size}px "${family}", sans-serif`;
      ctx.measureText(sample);
    }
    ctx.restore();
  }

  // A picture is its SVG, drawn once into a bitmap at twice the layout's resolution, as the
  // window's artwork is made, so that drawing a frame never waits for it to be drawn. The browser
  // draws an SVG straight into a bitmap of the size asked for in a part of the time a canvas takes.
  function imageOf(name, frame) {
    const key = name + "/" + frame;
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
      entry.img.src = `images/${encodeURIComponent(name)}/${frame}.svg`;
      images.set(key, entry);
    }
    return entry;
  }

  // The start menu's pictures come with the page (it asks for them first); they are drawn into
  // their bitmaps while the app's code is still on its way.
  for (const link of document.querySelectorAll('link[rel="preload"][as="image"]')) {
    const m = /^images\/(.+)\/(\d+)\.svg$/.exec(link.getAttribute("href"));
    if (m) imageOf(decodeURIComponent(m[1]), Number(m[2]));
  }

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
      const [name, frame] = unasked.shift();
      imageOf(name, frame).settled.then(() => {
        preparing = false;
        prepareSoon();
      });
    });
  }

  // The first screen's pictures and fonts load first, as it asks for them; once it is drawn whole,
  // every other picture, the click and the offline copy, so that no later screen waits for its
  // artwork and the app starts the next time with no network. A first screen that never comes
  // whole (a font that will not load) holds none of that up for long.
  const LATER_MS = 10000;
  let later = false;
  function afterFirstFrame() {
    if (later) return;
    later = true;
    fetch("images/manifest.txt").then((r) => r.text()).then((text) => {
      for (const line of text.split("\n")) {
        const [name, frame] = line.trim().split(/\s+/);
        if (name && frame !== undefined && ownLanguage(name)) unasked.push([name, Number(frame)]);
      }
      prepareSoon();
    }).catch(() => {});
    loadClick();
    if ("serviceWorker" in navigator && window.isSecureContext) {
      if (document.readyState === "complete") register();
      else window.addEventListener("load", register);
    }
  }
  // What the page fetched for its language (the catalogue, the second font files), which the
  // worker keeps for a start with no network: the first visit fetches them before the worker
  // controls the page, so it is told of them, and told again when a new one takes over.
  const languageFiles = new Set();
  function keepOffline(file) {
    languageFiles.add(file);
    tellWorker();
  }
  function tellWorker() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext || languageFiles.size === 0) return;
    navigator.serviceWorker.ready
      .then((registration) => registration.active?.postMessage({ keep: [...languageFiles] }))
      .catch(() => {});
  }
  function register() {
    navigator.serviceWorker.addEventListener("controllerchange", tellWorker);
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
  setTimeout(afterFirstFrame, LATER_MS);

  // An image with words exists once per language (NAME.CODE); the page loads ahead only those of
  // the language on show: another's come when a screen asks for them.
  function ownLanguage(name) {
    const dot = name.indexOf(".");
    if (dot < 0) return true;
    return name.slice(dot + 1).replace("_", "-").toLowerCase() ===
      (document.documentElement.lang || "").toLowerCase();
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
    if (code === "pl" || code === "ru") fontsThen(loadMoreLetters);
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
  // In preRun, once the data folder is being mounted: the app starts when its catalogue is there.
  function loadStartCatalogue(module, dataReady) {
    module.FS.mkdir(CATALOGUE_DIR);
    module.addRunDependency("bw-catalogue");
    const preferred = fetchCatalogue(module, preferredLanguage());
    const chosen = dataReady.then(() => {
      const code = chosenLanguage(module.FS);
      return code ? fetchCatalogue(module, code) : null;
    });
    Promise.all([preferred, chosen]).finally(() => module.removeRunDependency("bw-catalogue"));
  }
  // The options screen moved on to a language whose catalogue the page has not fetched: the app
  // shows English until it comes, then the frame is drawn again in that language.
  function languageShown(tag) {
    if (!app) return;
    const module = app;
    const code = languageOfTag(tag);
    if (!code || code === "en" || catalogues.has(code)) return;
    fetchCatalogue(module, code).then(() => {
      if (module._bw_catalogues_arrived) module._bw_catalogues_arrived();
      invalidate();
    });
  }

  // ---- drawing ---------------------------------------------------------------------------------

  // Something the last frame drew without has come (a picture, the fonts, the colours): the next
  // frame is drawn whole.
  let drawWhole = true;
  function invalidate() {
    drawWhole = true;
    if (app) app._bw_invalidate();
  }

  let barsDrawn = false;

  function setView(scale, x, y, ratio) {
    Object.assign(view, { scale, x, y, ratio });
    barsDrawn = false;
    drawWhole = true;
    placeTree();
  }

  // A frame is gathered first, then drawn in endFrame: where it differs from the one before only in
  // which frame of a picture shows (an animated icon), just that picture's rectangle is drawn
  // again, and the browser has that much to redraw and show.
  let frameOps = [];
  let shownOps = null;

  function beginFrame() {
    stats.texts = [];
    frameOps = [];
  }

  function opsEqual(a, b) {
    return a[0] === b[0] && a[1].length === b[1].length && a[1].every((v, i) => v === b[1][i]);
  }

  // The rectangle (layout units) where frameOps differ from shownOps, or null for the whole layout.
  function changedRect() {
    if (drawWhole || !shownOps || shownOps.length !== frameOps.length) return null;
    let box = null;
    for (let i = 0; i < frameOps.length; ++i) {
      const [was, now] = [shownOps[i], frameOps[i]];
      if (opsEqual(was, now)) continue;
      if (was[0] !== drawImage || now[0] !== drawImage || was[1][0] !== now[1][0] ||
          was[1][2] !== now[1][2] || was[1][3] !== now[1][3]) return null;
      for (const [name, frame, x, y] of [was[1], now[1]]) {
        const e = images.get(name + "/" + frame);
        if (!e || !e.ready) return null;
        const r = [x - e.width / 2, y - e.height / 2, x + e.width / 2, y + e.height / 2];
        box = box ? [Math.min(box[0], r[0]), Math.min(box[1], r[1]), Math.max(box[2], r[2]),
                     Math.max(box[3], r[3])] : r;
      }
    }
    return box;
  }

  function endFrame() {
    const rect = changedRect();
    drawWhole = false;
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
    // Clipped on whole device pixels outside the rectangle, so that its edges blend with nothing.
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    const [dx0, dy0] = [Math.floor(x0 * s + ox), Math.floor(y0 * s + oy)];
    ctx.rect(dx0, dy0, Math.ceil(x1 * s + ox) - dx0, Math.ceil(y1 * s + oy) - dy0);
    ctx.clip();
    ctx.setTransform(s, 0, 0, s, ox, oy);
    ctx.beginPath();
    ctx.rect(0, 0, LAYOUT_WIDTH, LAYOUT_HEIGHT);
    ctx.clip();
    ctx.fillStyle = colours.background;
    ctx.fillRect(0, 0, LAYOUT_WIDTH, LAYOUT_HEIGHT);
    ctx.imageSmoothingEnabled = true;
    ctx.imageSmoothingQuality = "high";
    for (const [draw, args] of frameOps) draw(...args);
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

  function text(font, x, y, left, white, str) {
    stats.texts.push(str);
    frameOps.push([drawText, [font, x, y, left, white, str]]);
  }

  function drawText(font, x, y, left, white, str) {
    const f = fonts[font] || { family: "sans-serif", size: 26, ascent: 26, skip: 31 };
    drawLines(f.family, f.size, f.ascent, f.skip, x, y, left, white ? "#fff" : "#000", str);
  }

  function placeholder(name, frame, x, y) {
    ctx.fillStyle = "rgb(214, 214, 214)";
    ctx.fillRect(x - 100, y - 30, 200, 60);
    ctx.strokeStyle = "rgb(90, 90, 90)";
    ctx.lineWidth = 2;
    ctx.strokeRect(x - 99, y - 29, 198, 58);
    drawLines("sans-serif", 16, 14, 19, x, y - 9, false, "#000", frame ? `${name} #${frame}` : name);
  }

  function image(name, frame, x, y) {
    frameOps.push([drawImage, [name, frame, x, y]]);
  }

  function drawImage(name, frame, x, y) {
    if (stats.firstFrame === null) stats.firstPictures.add(`${name}/${frame}`);
    const e = imageOf(name, frame);
    if (e.ready) {
      ctx.drawImage(e.picture, x - e.width / 2, y - e.height / 2, e.width, e.height);
    } else if (e.failed) {
      placeholder(name, frame, x, y);
    } else {
      incomplete = true;
    }
  }

  function banner(label) {
    frameOps.push([drawBanner, [label]]);
  }

  function drawBanner(label) {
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

  function focusRing(x, y, w, h) {
    frameOps.push([drawFocusRing, [x, y, w, h]]);
  }

  function drawFocusRing(x, y, w, h) {
    const x0 = Math.max(x - RING.outset, 0);
    const y0 = Math.max(y - RING.outset, 0);
    const x1 = Math.min(x + w + RING.outset, LAYOUT_WIDTH);
    const y1 = Math.min(y + h + RING.outset, LAYOUT_HEIGHT);
    band(x0, y0, x1 - x0, y1 - y0, RING.radius, RING.dark, "rgb(15, 23, 42)");
    const d = RING.dark;
    band(x0 + d, y0 + d, x1 - x0 - 2 * d, y1 - y0 - 2 * d, RING.radius - d, RING.light, "#fff");
  }

  function frameDone(millis, drew) {
    if (stats.frameTimes.length < 200000) stats.frameTimes.push(millis);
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
    unlockAudio();
    const r = canvas.getBoundingClientRect();
    app._bw_press(e.clientX - r.left, e.clientY - r.top);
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

  // ---- cards -----------------------------------------------------------------------------------

  let building = null;
  // The button a touch or mouse went down on. A card that opens under a finger still on the glass
  // gets that touch's click, which must not type into it.
  let downOn = null;
  cardsEl.addEventListener("pointerdown", (e) => {
    const b = e.target.closest("button");
    downOn = b ? b.dataset.index : null;
  });

  function cardBegin(kind, title, textValue) {
    building = { kind, title, text: textValue, entry: null, buttons: [] };
  }
  function cardEntry(value, selected) { building.entry = { value, selected }; }
  function cardButton(index, label, enabled, primary) {
    building.buttons[index] = { index, label, enabled, primary };
  }

  function makeButton(b) {
    const el = document.createElement("button");
    el.type = "button";
    el.dataset.index = String(b.index);
    el.textContent = b.label;
    el.disabled = !b.enabled;
    if (b.primary) el.className = "primary";
    el.addEventListener("click", (e) => {
      const byKeyboard = e.detail === 0;
      if (!byKeyboard && downOn !== el.dataset.index) return;
      downOn = null;
      unlockAudio();
      app._bw_card_button(b.index);
    });
    return el;
  }

  const NUMBER = 0, AD = 2;

  function cardEnd() {
    const c = building;
    building = null;
    const hadFocus = cardsEl.contains(document.activeElement) ? document.activeElement.textContent : null;
    cardsEl.replaceChildren();
    let focus = null;
    if (c.kind === AD) {
      const ad = document.createElement("div");
      ad.className = "ad";
      const lines = c.text.split("\n");
      ad.setAttribute("role", "dialog");
      ad.setAttribute("aria-modal", "true");
      ad.setAttribute("aria-label", lines[0]);
      for (const line of lines) {
        const p = document.createElement("p");
        p.textContent = line;
        ad.append(p);
      }
      focus = makeButton(c.buttons[0]);
      ad.append(focus);
      cardsEl.append(ad);
    } else {
      const card = document.createElement("div");
      card.className = "card";
      card.setAttribute("role", "dialog");
      card.setAttribute("aria-modal", "true");
      // Named by its title, or by its text when it has none.
      if (c.title) {
        const h = document.createElement("h2");
        h.id = "card-title";
        h.textContent = c.title;
        card.append(h);
      }
      const p = document.createElement("p");
      p.id = "card-text";
      p.textContent = c.text;
      card.append(p);
      card.setAttribute("aria-labelledby", c.title ? "card-title" : "card-text");
      if (c.title) card.setAttribute("aria-describedby", "card-text");
      const row = document.createElement("div");
      row.className = "choices";
      if (c.kind === NUMBER) {
        const entry = document.createElement("div");
        entry.className = "entry";
        entry.setAttribute("aria-live", "polite");
        const span = document.createElement("span");
        span.textContent = c.entry.value;
        if (c.entry.selected) span.className = "selected";
        entry.append(span);
        card.append(entry);
        const pad = document.createElement("div");
        pad.className = "pad";
        // 1 2 3 / 4 5 6 / 7 8 9 / _ 0 Delete
        for (const i of [1, 2, 3, 4, 5, 6, 7, 8, 9]) pad.append(makeButton(c.buttons[i]));
        pad.append(document.createElement("span"), makeButton(c.buttons[0]), makeButton(c.buttons[10]));
        card.append(pad);
        row.append(makeButton(c.buttons[11]), makeButton(c.buttons[12]));
      } else {
        for (const b of c.buttons) row.append(makeButton(b));
      }
      card.append(row);
      cardsEl.append(card);
      const all = [...card.querySelectorAll("button")];
      focus = all.find((b) => b.textContent === hadFocus && !b.disabled) ||
              all.find((b) => b.classList.contains("primary") && !b.disabled) || null;
    }
    cardsEl.hidden = false;
    treeReachable(false);
    // Focusing lays the page out at once; after the frame, it costs the frame nothing.
    if (focus) setTimeout(() => focus.isConnected && focus.focus({ preventScroll: true }), 0);
  }

  function cardHide() {
    downOn = null;
    cardsEl.replaceChildren();
    cardsEl.hidden = true;
    treeReachable(true);
  }

  // ---- the tree for screen readers -------------------------------------------------------------

  // Over the canvas, real elements that say what the screens show: a heading, the texts in reading
  // order, and a button for each live button at its place. Activating one presses its centre, as a
  // touch there does; focusing one puts the app's focus (and its ring) there. The app hands a new
  // tree only when what the screens offer has changed.
  const shown = { screens: null, focus: -1, countdown: -1, heading: null, timer: null,
                  texts: [], textEls: [], buttons: [], elements: [] };
  let next = null;
  let focusing = false; // the page itself is moving the focus to where the app has it

  function placeTree() {
    const r = canvas.getBoundingClientRect();
    Object.assign(treeEl.style, {
      left: `${r.left + view.x}px`, top: `${r.top + view.y}px`,
      width: `${LAYOUT_WIDTH * view.scale}px`, height: `${LAYOUT_HEIGHT * view.scale}px`,
    });
  }

  function treeBegin(screens, summary, focusIndex, countdown, language) {
    next = { screens, summary, focus: focusIndex, countdown, texts: [], buttons: [] };
    // A reader reads the page in the app's language.
    if (language && document.documentElement.lang !== language) {
      document.documentElement.lang = language;
      languageShown(language);
    }
  }
  function treeText(str) { next.texts.push(str); }
  function treeButton(name, x, y, w, h, choice, chosen) {
    next.buttons.push({ name, x, y, w, h, choice, chosen });
  }

  function say(message) {
    stats.announced.push(message);
    // The same words twice are still a change to the region.
    announcer.textContent = announcer.textContent === message ? message + "\u00a0" : message;
  }

  const secondsLeft = (n) => (n === 1 ? "1 second left" : `${n} seconds left`);

  function makeTreeButton(index) {
    const el = document.createElement("button");
    el.type = "button";
    el.addEventListener("click", () => {
      const b = shown.buttons[index];
      if (!b || !cardsEl.hidden) return;
      unlockAudio();
      app._bw_press(view.x + (b.x + b.w / 2) * view.scale, view.y + (b.y + b.h / 2) * view.scale);
    });
    el.addEventListener("focus", () => {
      if (!focusing && shown.focus !== index) app._bw_focus(index);
    });
    return el;
  }

  function setButton(el, b) {
    if (el.textContent !== b.name) el.textContent = b.name;
    const pct = (v, of) => `${(v / of) * 100}%`;
    Object.assign(el.style, { left: pct(b.x, LAYOUT_WIDTH), top: pct(b.y, LAYOUT_HEIGHT),
                              width: pct(b.w, LAYOUT_WIDTH), height: pct(b.h, LAYOUT_HEIGHT) });
    if (b.choice) el.setAttribute("aria-pressed", b.chosen ? "true" : "false");
    else el.removeAttribute("aria-pressed");
  }

  // Puts focus where asked once the frame is handed over: focusing lays the page out.
  function focusSoon(el) {
    setTimeout(() => {
      if (!el.isConnected || !cardsEl.hidden || document.activeElement === el) return;
      focusing = true;
      el.focus({ preventScroll: true });
      focusing = false;
    }, 0);
  }

  // The elements change once the frame is handed over: the canvas shows the frame without waiting
  // for them, and of trees that come faster than that only the newest is shown.
  let waiting = null;
  function treeEnd() {
    const queued = waiting !== null;
    waiting = next;
    next = null;
    if (!queued) {
      setTimeout(() => {
        const t = waiting;
        waiting = null;
        showTree(t);
      }, 0);
    }
  }

  function showTree(t) {
    stats.treeUpdates++;
    const newScreen = t.screens !== shown.screens;
    const before = { countdown: shown.countdown, focus: shown.focus };
    if (newScreen) {
      treeEl.replaceChildren();
      shown.heading = document.createElement("h1");
      shown.heading.tabIndex = -1;
      treeEl.append(shown.heading);
      shown.texts = [];
      shown.textEls = [];
      shown.buttons = [];
      shown.elements = [];
      shown.timer = null;
    }
    shown.screens = t.screens;
    if (shown.heading.textContent !== t.summary) shown.heading.textContent = t.summary;

    // The texts, with the one that shows the countdown's seconds as a timer: not read at each tick.
    const timerAt = t.countdown >= 0 ? t.texts.indexOf(String(t.countdown)) : -1;
    if (t.texts.length !== shown.texts.length || (timerAt >= 0) !== (shown.timer !== null)) {
      for (const p of shown.textEls) p.remove();
      shown.textEls = t.texts.map(() => document.createElement("p"));
      shown.timer = null;
      if (timerAt >= 0) {
        shown.timer = shown.textEls[timerAt];
        shown.timer.setAttribute("role", "timer");
      }
      shown.heading.after(...shown.textEls);
    }
    t.texts.forEach((str, i) => {
      const p = shown.textEls[i];
      const said = i === timerAt ? secondsLeft(t.countdown) : str;
      if (p.textContent !== said) p.textContent = said;
    });
    shown.texts = t.texts;

    const names = t.buttons.map((b) => b.name).join("\n");
    if (names !== shown.buttons.map((b) => b.name).join("\n")) {
      for (const el of shown.elements) el.remove();
      shown.elements = t.buttons.map((b, i) => makeTreeButton(i));
      treeEl.append(...shown.elements);
    }
    t.buttons.forEach((b, i) => setButton(shown.elements[i], b));
    shown.buttons = t.buttons;
    shown.focus = t.focus;
    shown.countdown = t.countdown;

    if (newScreen) {
      const ended = before.countdown >= 0 && before.countdown <= 1 && t.countdown < 0;
      say(ended ? `Time is up. ${t.summary}` : t.summary);
      if (t.focus >= 0) focusSoon(shown.elements[t.focus]);
      else focusSoon(shown.heading);
    } else {
      if (t.focus >= 0 && t.focus !== before.focus) focusSoon(shown.elements[t.focus]);
      for (const mark of [30, 10]) {
        if (before.countdown > mark && t.countdown <= mark && t.countdown >= 0) {
          say(secondsLeft(t.countdown));
        }
      }
    }
  }

  // While a card is open the screens under it are out of reach; when it goes, the focus goes back
  // to where the app has it, or to the screen's heading.
  function treeReachable(reachable) {
    treeEl.inert = !reachable;
    if (reachable && shown.heading && !treeEl.contains(document.activeElement)) {
      focusSoon(shown.focus >= 0 ? shown.elements[shown.focus] : shown.heading);
    }
  }

  // ---- the click and the cues -----------------------------------------------------------------

  const CUES = ["chime", "tick", "rest-end", "finish"];
  let audio = null;
  const sounds = new Map(); // name -> decoded AudioBuffer
  let clickBytes = null;
  function loadClick() {
    clickBytes ??= fetch("sounds/click.wav").then((r) => r.arrayBuffer()).catch(() => null);
    return clickBytes;
  }

  function decodeSound(name, bytes) {
    bytes.then((b) => b && audio.decodeAudioData(b.slice(0)))
      .then((buffer) => { if (buffer) sounds.set(name, buffer); })
      .catch(() => {});
  }

  // Browsers let a page make sound only after the user has touched it. The cues are fetched then
  // too: no set can open before a touch, and the first frame does not wait for them.
  function unlockAudio() {
    unlockSpeech();
    if (audio) {
      if (audio.state === "suspended") audio.resume().catch(() => {});
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    decodeSound("click", loadClick());
    for (const name of CUES) {
      decodeSound(name, fetch(`sounds/${name}.wav`).then((r) => (r.ok ? r.arrayBuffer() : null))
        .catch(() => null));
    }
  }

  function play(name) {
    const buffer = sounds.get(name);
    if (!audio || !buffer || audio.state !== "running") return false;
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start();
    return true;
  }

  function click() {
    if (play("click")) stats.clicks++;
  }

  function cue(name) {
    if (CUES.includes(name) && play(name)) stats.cues.push(name);
  }

  // ---- the voice and the vibrator --------------------------------------------------------------

  const synth = window.speechSynthesis || null;
  const SPEECH_RATE = 0.9; // calm: the user is counting reps
  let voice = null;
  let voiceFor = null; // the language the voice was chosen for; null: choose again
  let speechUnlocked = false;

  const primary = (tag) => tag.toLowerCase().replace("_", "-").split("-")[0];
  const pageLanguage = () => (document.documentElement.lang || navigator.language || "").toLowerCase();

  // A voice for the language, one on the device before one over the network; none leaves the
  // browser's default voice.
  function chooseVoice(want) {
    if (!want) return null;
    const voices = synth.getVoices() || [];
    const exact = voices.filter((v) => (v.lang || "").toLowerCase().replace("_", "-") === want);
    const near = voices.filter((v) => primary(v.lang || "") === primary(want));
    const local = (list) => list.find((v) => v.localService) || list[0];
    return local(exact) || local(near) || null;
  }

  if (synth && typeof synth.addEventListener === "function") {
    // Many browsers list their voices only some time after the page loads.
    synth.addEventListener("voiceschanged", () => { voiceFor = null; });
  }

  // Some browsers speak only after a first text spoken within a touch; an empty one serves.
  function unlockSpeech() {
    if (speechUnlocked || !synth || typeof SpeechSynthesisUtterance !== "function") return;
    speechUnlocked = true;
    try {
      synth.speak(new SpeechSynthesisUtterance(""));
    } catch {
      // no voice at all: the cues stay silent
    }
  }

  // Queued, as the app expects: a text said while another sounds follows it. Handed over after the
  // frame, so that a slow speech engine never holds one up.
  // In the app's language (a tag such as "pt-BR"); the page's where none is given.
  function speak(text, language) {
    if (!synth || typeof SpeechSynthesisUtterance !== "function") return;
    setTimeout(() => {
      try {
        const want = (language || pageLanguage()).toLowerCase();
        if (voiceFor !== want) {
          voice = chooseVoice(want);
          voiceFor = want;
        }
        const utterance = new SpeechSynthesisUtterance(text);
        if (voice) {
          utterance.voice = voice;
          utterance.lang = voice.lang;
        }
        utterance.rate = SPEECH_RATE;
        synth.speak(utterance);
      } catch {
        // a browser that cannot speak stays silent
      }
    }, 0);
  }

  function vibrate(ms) {
    if (typeof navigator.vibrate !== "function") return;
    try {
      navigator.vibrate(ms);
    } catch {
      // a device that refuses stays still
    }
  }

  // ---- the system ------------------------------------------------------------------------------

  function openLink(url) {
    window.open(url, "_blank", "noopener,noreferrer");
  }

  function isIos() {
    return /iPad|iPhone|iPod/.test(navigator.userAgent) ||
           (navigator.platform === "MacIntel" && navigator.maxTouchPoints > 1);
  }

  let wakeWanted = false;
  function keepAwake() {
    wakeWanted = true;
    if (navigator.wakeLock && document.visibilityState === "visible") {
      navigator.wakeLock.request("screen").catch(() => {});
    }
  }
  // The lock ends when the page is hidden; it is taken again when the user comes back.
  document.addEventListener("visibilitychange", () => {
    if (wakeWanted && document.visibilityState === "visible") keepAwake();
  });

  // Unless asked, a browser may clear the site's storage, record and copies with it, when space
  // runs short. Asked once a page, when a workout is booked; a browser that cannot is not asked.
  let storageAsked = false;
  function keepStorage() {
    if (storageAsked || !navigator.storage || !navigator.storage.persist) return;
    storageAsked = true;
    stats.persistAsked = true;
    navigator.storage.persist().then((kept) => { stats.storagePersisted = kept; }).catch(() => {});
  }

  // ---- reminders -------------------------------------------------------------------------------

  // Due reminders are the browser's notifications, shown through the service worker: by the page
  // while it is open, and by the worker's periodic wake-ups while it is not (sw.js). The worker
  // marks what it showed by the reminder's line of the file; the page drops a marked one rather
  // than show it again.
  const SHOWN_DB = "back-workout-reminders";
  const SHOWN_STORE = "shown";
  const SYNC_TAG = "reminders";
  // Browsers wake a page's worker no more often than they think fit; at best, once an hour.
  const SYNC_INTERVAL_MS = 60 * 60 * 1000;
  const REMINDER_ICON = "icon-192.png";
  // REACH: the app's Notifications::Reach by its place in that enum.
  const REACH = { anywhere: 0, inApp: 1, notAllowed: 2, whileOpen: 3 };
  const reminders = { background: false, shown: new Set(), loading: null, waiting: [] };

  const canNotify = () =>
    "Notification" in window && "serviceWorker" in navigator && window.isSecureContext;
  const allowed = () => canNotify() && Notification.permission === "granted";

  function reminderReach() {
    if (!canNotify()) return REACH.inApp;
    if (!allowed()) return REACH.notAllowed;
    return reminders.background ? REACH.anywhere : REACH.whileOpen;
  }

  // Once allowed, the worker is asked to wake now and then, where the browser can.
  function wakeForReminders() {
    navigator.serviceWorker.ready.then(async (registration) => {
      if (!registration.periodicSync || !navigator.permissions) return;
      const status = await navigator.permissions.query({ name: "periodic-background-sync" });
      if (status.state !== "granted") return;
      await registration.periodicSync.register(SYNC_TAG, { minInterval: SYNC_INTERVAL_MS });
      reminders.background = true;
      invalidate();
    }).catch((e) => console.warn("periodic background sync:", e));
  }

  // From the card's "Remind me", within the press the browser wants to see for its question.
  function askReminders() {
    if (!canNotify()) return;
    Promise.resolve(Notification.requestPermission()).then((permission) => {
      if (permission === "granted") wakeForReminders();
      invalidate();
    }).catch((e) => console.warn("notifications:", e));
  }

  function openShown() {
    return new Promise((resolve, reject) => {
      const open = indexedDbOf().open(SHOWN_DB, 1);
      open.onupgradeneeded = () => open.result.createObjectStore(SHOWN_STORE);
      open.onsuccess = () => resolve(open.result);
      open.onerror = () => reject(open.error);
    });
  }

  // What the worker showed while the page was away; the reminders due meanwhile wait for it.
  function loadShown() {
    if (!indexedDbOf()) return;
    reminders.loading = openShown().then((db) => new Promise((resolve) => {
      const keys = db.transaction(SHOWN_STORE).objectStore(SHOWN_STORE).getAllKeys();
      keys.onsuccess = () => { reminders.shown = new Set(keys.result); resolve(); };
      keys.onerror = () => resolve();
      db.close();
    })).catch(() => {}).then(() => {
      reminders.loading = null;
      showWaiting();
    });
  }

  function showWaiting() {
    if (reminders.loading) return;
    for (const r of reminders.waiting.splice(0)) {
      if (reminders.shown.has(r.line)) continue;
      const options = { body: r.text, tag: r.tag, icon: REMINDER_ICON };
      navigator.serviceWorker.getRegistration()
        .then((registration) => registration ? registration.showNotification(r.title, options)
                                             : new Notification(r.title, options))
        .catch((e) => console.warn("notification:", e));
    }
  }

  // A due reminder the app hands over: false when the page cannot show it, and the app shows a card.
  function showReminder(title, textValue, tag, line) {
    if (!allowed()) return false;
    reminders.waiting.push({ title, text: textValue, tag, line });
    showWaiting();
    return true;
  }

  if (canNotify()) {
    loadShown();
    if (allowed()) wakeForReminders();
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "visible") loadShown();
    });
  }

  // ---- the data folder -------------------------------------------------------------------------

  // The folder is kept in IndexedDB as emscripten's IDBFS keeps one, so that what earlier builds
  // stored loads and they load what this one stores: one record a file, under its path, of
  // { timestamp: Date, mode, contents: Uint8Array }. IDBFS itself is not used: it gives up, or
  // throws on every later store, at the first record not of that form.
  const DB_VERSION = 21;
  const DB_STORE = "FILE_DATA";
  const KEPT_SUFFIX = ".unreadable";
  const PRIVATE_MODE = 0o600;

  // state: "kept" (in IndexedDB), "refused" (no storage here), "unreadable" (the store would not
  // give the record back) or "elsewhere" (another tab keeps it). stored: what each path holds in
  // IndexedDB, as the version of the file last stored there (null: something this page did not
  // store, which goes at the next store).
  // dirty: the page's file system was written to since the folder was last compared with the store.
  const storage = { state: "refused", kept: false, syncing: false, again: false, failing: false,
                    retryAt: 0, db: null, stored: new Map(), keptAside: [], dirty: true };

  function indexedDbOf() {
    try {
      return window.indexedDB || null;
    } catch {
      return null; // some private windows refuse even the look
    }
  }

  // The page's file system forgets to drop a file that a rename replaces from its table of names:
  // once the new file is deleted, a lookup finds the old one again and the app reads it (a reset
  // brought the record back this way, and the next write stored it). Every atomic write renames.
  function dropReplacedOnRename(FS) {
    const rename = FS.rename;
    FS.rename = (from, to) => {
      let replaced = null;
      try {
        replaced = FS.lookupPath(to, { follow: false }).node;
      } catch {
        // nothing there yet: nothing is replaced
      }
      rename(from, to);
      if (replaced && replaced !== FS.lookupPath(to, { follow: false }).node) {
        FS.hashRemoveNode(replaced);
      }
    };
  }

  // Every call that can change a file marks the folder for the next store, so that a frame that
  // wrote nothing does not walk the folder to find that out.
  function trackWrites(FS) {
    for (const name of ["write", "rename", "unlink", "truncate", "ftruncate", "mknod", "mkdir",
      "rmdir", "symlink", "chmod", "fchmod", "utime"]) {
      const call = FS[name];
      if (typeof call !== "function") continue;
      FS[name] = (...args) => {
        storage.dirty = true;
        return call(...args);
      };
    }
  }

  function bytesOf(contents) {
    if (contents instanceof Uint8Array) return contents;
    if (ArrayBuffer.isView(contents)) {
      return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
    }
    return contents instanceof ArrayBuffer ? new Uint8Array(contents) : null;
  }

  // A stored record as a file of the folder or of a folder in it (backups/), or null for a
  // record that is no such file (another path, a folder). sound: it can be loaded and stored again
  // as it is.
  function fileOf(FS, key, value) {
    if (typeof key !== "string" || !key.startsWith(DATA_DIR + "/")) return null;
    const name = key.slice(DATA_DIR.length + 1);
    const parts = name.split("/");
    if (parts.some((p) => p === "" || p === "." || p === "..")) return null;
    const v = value !== null && typeof value === "object" ? value : {};
    if (typeof v.mode === "number" && FS.isDir(v.mode)) return null;
    const sound = v.contents instanceof Uint8Array && v.timestamp instanceof Date &&
      Number.isFinite(v.timestamp.getTime()) && typeof v.mode === "number" && FS.isFile(v.mode);
    return { path: key, name, sound, bytes: bytesOf(v.contents), mode: v.mode,
             time: sound ? v.timestamp.getTime() : 0 };
  }

  // Reads every record of the store; calls back with the files found, all keys, and the error
  // that stopped the reading, if one did. Throws when the store cannot even be asked.
  function readStore(FS, callback) {
    const files = [];
    const keys = new Set();
    const open = indexedDbOf().open(DATA_DIR, DB_VERSION);
    open.onupgradeneeded = () => {
      const db = open.result;
      const os = db.objectStoreNames.contains(DB_STORE) ? open.transaction.objectStore(DB_STORE)
                                                        : db.createObjectStore(DB_STORE);
      // Earlier builds look their records up by it.
      if (!os.indexNames.contains("timestamp")) {
        os.createIndex("timestamp", "timestamp", { unique: false });
      }
    };
    open.onerror = () => callback(files, keys, open.error || new Error("IndexedDB did not open"));
    open.onsuccess = () => {
      storage.db = open.result;
      let cursor;
      try {
        cursor = storage.db.transaction(DB_STORE).objectStore(DB_STORE).openCursor();
      } catch (e) {
        callback(files, keys, e);
        return;
      }
      cursor.onerror = () => callback(files, keys, cursor.error);
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) {
          callback(files, keys, null);
          return;
        }
        keys.add(String(c.key));
        const file = fileOf(FS, c.key, c.value);
        if (file) files.push(file);
        c.continue();
      };
    };
  }

  // Puts what was read into the folder. A file stored in a form that cannot be stored again is
  // read as it was and a copy is kept aside, as a damaged record file is; the next store writes it
  // in the right form. A record with no contents to read is left in the store as it is, and
  // nothing is stored over it. Returns whether every file could be read.
  function loadFiles(FS, files, keys) {
    let whole = true;
    const damaged = [];
    for (const f of files) {
      if (!f.bytes) {
        whole = false;
        continue;
      }
      try {
        makeFolders(FS, f.path);
        FS.writeFile(f.path, f.bytes);
        FS.chmod(f.path, f.sound ? f.mode : PRIVATE_MODE);
        if (f.sound) FS.utime(f.path, f.time, f.time);
      } catch {
        whole = false;
        continue;
      }
      storage.stored.set(f.path, f.sound ? versionOf(FS, f.path) : null);
      if (!f.sound) damaged.push(f.path);
    }
    for (const path of damaged) {
      let copy = path + KEPT_SUFFIX;
      for (let n = 1; keys.has(copy) || FS.analyzePath(copy).exists; ++n) {
        copy = `${path}${KEPT_SUFFIX}.${n}`;
      }
      FS.writeFile(copy, FS.readFile(path));
      FS.chmod(copy, PRIVATE_MODE);
      storage.keptAside.push(copy.slice(DATA_DIR.length + 1));
    }
    return whole;
  }

  // The folders above a file of the data folder, private as the app makes its own.
  function makeFolders(FS, path) {
    const parts = path.slice(DATA_DIR.length + 1).split("/").slice(0, -1);
    let folder = DATA_DIR;
    for (const part of parts) {
      folder += "/" + part;
      if (!FS.analyzePath(folder).exists) FS.mkdir(folder, 0o700);
    }
  }

  function versionOf(FS, path) {
    const st = FS.lstat(path);
    return FS.isFile(st.mode) ? `${st.ino}:${st.mtime.getTime()}:${st.size}` : null;
  }

  function mountData(module) {
    app = module;
    const FS = module.FS;
    dropReplacedOnRename(FS);
    trackWrites(FS);
    FS.mkdir(DATA_DIR);
    let dataReady;
    loadStartCatalogue(module, new Promise((resolve) => { dataReady = resolve; }));
    if (!indexedDbOf()) {
      dataReady();
      return; // the folder lives in memory only, and the app says so
    }
    module.addRunDependency("bw-data");
    let done = false;
    let elsewhere = false;
    const finish = (state) => {
      if (done) return;
      done = true;
      dataReady();
      // A folder that could not be read is never written back: that would erase the record. Nor
      // is one that another tab keeps: each would store its own copy over the other's.
      storage.state = state === "kept" && elsewhere ? "elsewhere" : state;
      storage.kept = storage.state === "kept";
      stats.storageKept = storage.kept;
      module.removeRunDependency("bw-data");
    };
    const read = () => {
      const timer = setTimeout(() => finish("refused"), STORAGE_WAIT_MS);
      try {
        readStore(FS, (files, keys, err) => {
          clearTimeout(timer);
          if (done) return; // the app has started without the store
          if (err) console.warn("the record could not be read from IndexedDB:", err);
          // What can be read is shown all the same.
          const whole = loadFiles(FS, files, keys);
          finish(err || !whole ? "unreadable" : "kept");
        });
      } catch (e) {
        clearTimeout(timer);
        finish("refused");
      }
    };
    if (!navigator.locks) {
      read();
      return;
    }
    // One tab at a time keeps the record; this page holds the lock for as long as it lives. A tab
    // that finds it held waits for it, and takes the record over once the other lets it go.
    navigator.locks.request(RECORD_LOCK, { ifAvailable: true }, (lock) => {
      elsewhere = !lock;
      lockHeld = !!lock;
      read();
      if (!lock) waitForRecord();
      return lock ? new Promise(() => {}) : undefined;
    }).catch(read);
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "visible") waitForRecord();
    });
  }

  // ---- a tab that outlives the one that kept the record ------------------------------------------

  const RECORD_LOCK = "back-workout-record";
  let lockHeld = false;
  let lockAsked = false;
  let appStarted;
  const appRunning = new Promise((resolve) => { appStarted = resolve; });

  // Asks for the lock and waits for it; called again (the page shown again, the card's button) it
  // asks anew only when the request was dropped.
  function waitForRecord() {
    if (lockAsked || lockHeld || !navigator.locks) return;
    lockAsked = true;
    navigator.locks.request(RECORD_LOCK, async () => {
      lockHeld = true;
      await appRunning; // the other tab may go before this one has even started
      takeRecordOver();
      return new Promise(() => {}); // held for as long as the page lives
    }).catch((e) => {
      lockAsked = false;
      console.warn("the record's lock was not granted:", e);
    });
  }

  // The lock is this tab's: what it did meanwhile was kept nowhere and goes; the folder is read
  // from the store again, and from now on the tab stores it.
  function takeRecordOver() {
    const FS = app.FS;
    const emptied = (folder) => {
      for (const name of FS.readdir(folder)) {
        if (name === "." || name === "..") continue;
        const path = folder + "/" + name;
        if (FS.isDir(FS.lstat(path).mode)) {
          emptied(path);
          FS.rmdir(path);
        } else {
          FS.unlink(path);
        }
      }
    };
    const taken = (state) => {
      storage.state = state;
      storage.kept = state === "kept";
      stats.storageKept = storage.kept;
      storage.dirty = true;
      app._bw_storage_taken_over(state === "kept" ? 0 : 3);
    };
    try {
      storage.db?.close();
      readStore(FS, (files, keys, err) => {
        if (err) console.warn("the record could not be read from IndexedDB:", err);
        emptied(DATA_DIR);
        storage.stored = new Map();
        storage.keptAside = [];
        const whole = loadFiles(FS, files, keys);
        taken(err || !whole ? "unreadable" : "kept");
      });
    } catch (e) {
      console.warn("the record could not be read from IndexedDB:", e);
      taken("unreadable");
    }
  }

  // Every file of the folder and of the folders in it, with its version.
  function listFiles(FS, folder, into) {
    for (const name of FS.readdir(folder)) {
      if (name === "." || name === "..") continue;
      const path = folder + "/" + name;
      const st = FS.lstat(path);
      if (FS.isDir(st.mode)) listFiles(FS, path, into);
      else if (FS.isFile(st.mode)) into.set(path, versionOf(FS, path));
    }
    return into;
  }

  // What differs between the folder and the store: the files to put and the paths to delete (a
  // daily copy the app let go goes from the store too).
  function changes() {
    const FS = app.FS;
    const now = listFiles(FS, DATA_DIR, new Map());
    const put = [...now].filter(([path, version]) => storage.stored.get(path) !== version);
    const gone = [...storage.stored.keys()].filter((path) => !now.has(path));
    return { put, gone, empty: put.length === 0 && gone.length === 0 };
  }

  // One transaction stores the folder as it is now: a tab closed half-way leaves all of it as it
  // was or all as it is. Calls back once, with the error if the store did not take it.
  function store({ put, gone }, callback) {
    const FS = app.FS;
    let called = false;
    const finish = (err) => {
      if (!called) {
        called = true;
        callback(err);
      }
    };
    let tx = null;
    try {
      tx = storage.db.transaction(DB_STORE, "readwrite");
      const os = tx.objectStore(DB_STORE);
      for (const [path] of put) {
        const st = FS.stat(path);
        os.put({ timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) }, path);
      }
      for (const path of gone) os.delete(path);
    } catch (e) {
      try {
        tx?.abort();
      } catch {
        // a transaction that never started has nothing to abort
      }
      finish(e);
      return;
    }
    tx.oncomplete = () => {
      for (const [path, version] of put) storage.stored.set(path, version);
      for (const path of gone) storage.stored.delete(path);
      finish(null);
    };
    tx.onabort = () => finish(tx.error || new Error("the store gave up"));
  }

  // After every handler that wrote: the folder is stored as it now is.
  function persist() {
    if (!storage.kept) return;
    if (storage.syncing) { storage.again = true; return; }
    if (storage.failing && performance.now() < storage.retryAt) return;
    storage.dirty = false;
    const diff = changes();
    if (diff.empty) return;
    storage.syncing = true;
    store(diff, (err) => {
      storage.syncing = false;
      if (err) {
        console.warn("the record could not be saved to IndexedDB:", err);
        storage.retryAt = performance.now() + RETRY_SAVE_MS;
        if (!storage.failing) { storage.failing = true; app._bw_storage_failed(); }
      } else if (storage.failing) {
        storage.failing = false;
        app._bw_storage_recovered();
      }
      if (storage.again) { storage.again = false; persist(); }
    });
  }

  // What a frame wrote is stored once the frame is handed over, so that walking the folder and
  // opening the store's transaction never hold it up.
  let persistQueued = false;
  function persistSoon() {
    if (persistQueued || !storage.kept || !(storage.dirty || storage.failing)) return;
    persistQueued = true;
    setTimeout(() => {
      persistQueued = false;
      persist();
    }, 0);
  }

  function persistedNow() {
    return storage.kept && !persistQueued && !storage.syncing && !storage.again && changes().empty;
  }

  // The kept copies made at the start of stored files that were not in a storable form.
  function keptAside() {
    return storage.kept ? storage.keptAside.join(", ") : "";
  }

  // ---- the record as files ---------------------------------------------------------------------

  // The largest file the app takes as a record; a bigger one is refused unread.
  const RECORD_MAX_BYTES = 8 * 1024 * 1024;
  const PICKED_DIR = "/picked";
  const PICKED = { whole: 0, tooLarge: 1, unread: 2 };

  function download(name, blob) {
    const url = URL.createObjectURL(blob);
    const a = document.createElement("a");
    a.href = url;
    a.download = name;
    a.hidden = true;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // A phone offers the share sheet with the file (to a drive, a mail, a chat); elsewhere, or where
  // the sheet fails, it is a download. A user who closes the sheet has decided: nothing follows.
  function handOver(name, bytes) {
    const type = name.endsWith(".csv") ? "text/csv" : "text/plain";
    const blob = new Blob([bytes], { type });
    const touchFirst = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
    let file = null;
    try {
      file = new File([blob], name, { type });
    } catch {
      // a browser without the File constructor downloads
    }
    if (touchFirst && file && navigator.canShare && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], title: name }).catch((e) => {
        if (e && e.name !== "AbortError") download(name, blob);
      });
      return;
    }
    download(name, blob);
  }

  // The file picker; the file goes to the app through the page's file system.
  function chooseFile() {
    const input = document.createElement("input");
    input.type = "file";
    input.accept = ".ini";
    input.hidden = true;
    input.addEventListener("change", () => {
      const file = input.files && input.files[0];
      input.remove();
      if (!file) return;
      const FS = app.FS;
      if (!FS.analyzePath(PICKED_DIR).exists) FS.mkdir(PICKED_DIR);
      FS.writeFile(PICKED_DIR + "/name", file.name);
      if (file.size > RECORD_MAX_BYTES) {
        app._bw_file_chosen(PICKED.tooLarge);
        return;
      }
      file.arrayBuffer().then((buffer) => {
        FS.writeFile(PICKED_DIR + "/file", new Uint8Array(buffer));
        app._bw_file_chosen(PICKED.whole);
      }, (e) => {
        console.warn("the chosen file could not be read:", e);
        app._bw_file_chosen(PICKED.unread);
      });
    });
    input.addEventListener("cancel", () => input.remove());
    document.body.appendChild(input);
    input.click();
  }

  // ---- start -----------------------------------------------------------------------------------

  function started() {
    stats.started = performance.now();
    appStarted();
    resize();
    window.addEventListener("resize", resize);
    window.addEventListener("orientationchange", resize);
    if (window.visualViewport) window.visualViewport.addEventListener("resize", resize);
    canvas.addEventListener("pointerdown", onPointerDown);
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    document.addEventListener("keydown", onKeyDown);
    document.addEventListener("keyup", onKeyUp);
    palette.then(() => {
      barsDrawn = false;
      invalidate();
    });
  }

  return {
    stats, view, setView, beginFrame, text, image, banner, focus: focusRing, endFrame, frameDone, started, click, openLink,
    cue, speak, vibrate, isIos, reduceMotion: () => reducedMotion,
    canVibrate: () => typeof navigator.vibrate === "function", keepAwake, keepStorage,
    languages: () => (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || "en"]).join("\n"), persist, persistSoon,
    mountData, cardBegin, cardEntry, cardButton, cardEnd, cardHide, treeBegin, treeText, treeButton,
    treeEnd, storageState: () => storage.state, retryLock: waitForRecord, persistedNow, keptAside, handOver, chooseFile,
    showReminder, reminderReach,
    canAskReminders: () => canNotify() && Notification.permission !== "denied", askReminders,
  };
})();

// The app's own script reads its settings from a global of this name, declared with var.
// eslint-disable-next-line no-var
var Module = {
  preRun: [() => BW.mountData(Module)],
  print: (line) => console.log(line),
  printErr: (line) => console.warn(line),
};

