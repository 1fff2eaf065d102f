// The start menu, painted from the page's first bytes while the app's code is still on its way: its
// pictures, title and ad strip where the canvas will draw them, in the language and theme the app
// starts in. A press on it is kept, the button shown waiting, and handed to the app once its start
// menu takes presses. The app's tree takes over the buttons for screen readers and the keyboard as
// soon as it comes; the paint itself goes once the canvas has drawn a whole frame over it.
// make_site.py puts this script into the page, after the markup, with the data it needs.
"use strict";
(function () {
  const data = @FIRST_PAINT@;
  // The start menu ignores presses for its first 15 frames (shell::Screen::guard_frames); a kept
  // one waits a frame or two longer.
  const GUARD_FRAMES = 17;
  // A first frame that never comes whole (a face that will not load) holds the paint no longer.
  const LONGEST_MS = 10000;
  const LAYOUT = { width: 640, height: 960 };

  const root = document.getElementById("first");
  const canvas = document.getElementById("screen");
  const tree = document.getElementById("tree");
  const layout = root.querySelector(".first-layout");
  const strip = root.querySelector(".first-strip");
  const code = Object.prototype.hasOwnProperty.call(data.words, window.bwStartLanguage)
    ? window.bwStartLanguage : "en";

  // The theme as app/page.js starts in it: the one shown last, else the system's.
  let dark = window.matchMedia !== undefined && window.matchMedia("(prefers-color-scheme: dark)").matches;
  try {
    const kept = localStorage.getItem("bw-theme");
    if (kept === "dark" || kept === "light") dark = kept === "dark";
  } catch (e) { /* no storage: the system's */ }

  // The page's own language is the app's to set, as it shows it.
  root.lang = code.replace("_", "-");
  for (const el of root.querySelectorAll("[data-word]")) {
    const word = data.words[code][Number(el.dataset.word)];
    if (el.tagName === "IMG") el.alt = word;
    else el.textContent = word;
  }
  // The pictures the canvas asks for too: those of the language where it has its own.
  for (const img of root.querySelectorAll("img[data-picture]")) {
    const name = img.dataset.picture;
    const own = code !== "en" && data.own[code].includes(name) ? `${name}.${code}` : name;
    img.src = `images/${dark ? "dark/" : ""}${encodeURIComponent(own)}/0.svg`;
  }
  root.querySelector(".first-title text").setAttribute("fill", data.ink[dark ? "dark" : "light"]);

  // Laid out as the canvas lays out its frames (device/letterbox, app/canvas.js): the layout
  // scaled to fit the canvas and centred in it, the strip at the layout's foot or, on a page
  // taller than the layout, at the page's, and each line's baseline on a whole device pixel.
  const at = { left: 0, top: 0, scale: 1 };
  function place() {
    const r = canvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const s = Math.min(r.width / LAYOUT.width, r.height / LAYOUT.height) || 1;
    const x = (r.width - LAYOUT.width * s) / 2;
    const y = (r.height - LAYOUT.height * s) / 2;
    Object.assign(at, { left: r.left + x, top: r.top + y, scale: s });
    layout.style.transform = `translate(${at.left}px, ${at.top}px) scale(${s})`;
    const px = s * ratio;
    const whole = (v) => Math.ceil(v * px - 1e-6) / px;
    root.querySelector(".first-title text").setAttribute("y", data.title.y + whole(data.title.ascent));
    const b = data.banner;
    const margin = LAYOUT.height - b.y - b.h;
    const top = Math.max(y + b.y * s, Math.round(r.height * ratio) / ratio - (b.h + margin) * s);
    strip.style.transform = `translate(${r.left + x}px, ${r.top + top}px) scale(${s})`;
    strip.querySelector("text").setAttribute("y", (b.h - b.skip) / 2 + whole(b.ascent));
  }
  place();
  window.addEventListener("resize", place);

  // The press kept for the app, in layout units: the last one made.
  let held = null;
  function keep(point, button) {
    held = point;
    for (const el of root.querySelectorAll(".waiting")) el.classList.remove("waiting");
    if (button) button.classList.add("waiting");
    root.setAttribute("aria-busy", "true");
  }
  root.addEventListener("pointerdown", (e) => {
    if (e.pointerType === "mouse" && e.button !== 0) return;
    e.preventDefault();
    keep({ x: (e.clientX - at.left) / at.scale, y: (e.clientY - at.top) / at.scale },
      e.target.closest("button"));
  });
  // A touch or a click was kept as it went down; a key's press comes as a click alone.
  root.addEventListener("click", (e) => {
    const button = e.target.closest("button");
    if (button && e.detail === 0) keep({ x: Number(button.dataset.x), y: Number(button.dataset.y) }, button);
  });

  function handOver() {
    const stats = window.BW.stats;
    if (stats.frameTimes.length < GUARD_FRAMES) {
      setTimeout(handOver, 50);
      return;
    }
    const v = window.BW.view;
    window.Module._bw_press(v.x + held.x * v.scale, v.y + held.y * v.scale);
  }

  let gone = false;
  function go() {
    if (gone) return;
    gone = true;
    window.removeEventListener("resize", place);
    root.remove();
    if (held) handOver();
  }

  // Two start menus are never read or focused at once: the app's tree speaks from its first, and a
  // button focused here hands its focus to the tree's same one (both in reading order), once the
  // tree has put its own focus on its heading.
  const treeCame = new MutationObserver(() => {
    if (!tree.firstChild) return;
    treeCame.disconnect();
    const focused = [...root.querySelectorAll("button")].indexOf(document.activeElement);
    root.inert = true;
    root.setAttribute("aria-hidden", "true");
    const refocus = () => tree.querySelectorAll("button")[focused]?.focus({ preventScroll: true });
    if (focused >= 0) setTimeout(() => setTimeout(refocus, 0), 0);
    setTimeout(go, LONGEST_MS);
  });
  treeCame.observe(tree, { childList: true });

  // The canvas has drawn its first whole frame (app.js marks it), over this one.
  new PerformanceObserver((list, observer) => {
    if (list.getEntriesByName("bw-first-frame").length === 0) return;
    observer.disconnect();
    go();
  }).observe({ type: "mark" });
})();
