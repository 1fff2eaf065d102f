// The tree for screen readers: real elements over the canvas that say what the screens show, and
// the live region that announces a new screen and the countdown's last seconds.

import { unlockAudio } from "./device.js";
import { languageShown } from "./assets.js";
import { announcer, app, canvas, cardsEl, LAYOUT_HEIGHT, LAYOUT_WIDTH, stats, treeEl, view } from "./page.js";

// Over the canvas, real elements that say what the screens show: a heading, the texts in reading
// order, and a button for each live button at its place. Activating one presses its centre, as a
// touch there does; focusing one puts the app's focus (and its ring) there. The app hands a new
// tree only when what the screens offer has changed.
const shown = { screens: null, focus: -1, countdown: -1, heading: null, timer: null,
                texts: [], textEls: [], buttons: [], elements: [] };
let next = null;
let focusing = false; // the page itself is moving the focus to where the app has it

export function placeTree() {
  const r = canvas.getBoundingClientRect();
  Object.assign(treeEl.style, {
    left: `${r.left + view.x}px`, top: `${r.top + view.y}px`,
    width: `${LAYOUT_WIDTH * view.scale}px`, height: `${LAYOUT_HEIGHT * view.scale}px`,
  });
}

export function treeBegin(screens, summary, focusIndex, countdown, language) {
  next = { screens, summary, focus: focusIndex, countdown, texts: [], buttons: [] };
  // A reader reads the page in the app's language.
  if (language && document.documentElement.lang !== language) {
    document.documentElement.lang = language;
    languageShown(language);
  }
}
export function treeText(str) { next.texts.push(str); }
// language: that of the name where it is not the page's (a language's own name), else empty.
export function treeButton(name, x, y, w, h, choice, chosen, language) {
  next.buttons.push({ name, x, y, w, h, choice, chosen, language });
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
  if (b.language) el.lang = b.language;
  else el.removeAttribute("lang");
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
export function treeEnd() {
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
export function treeReachable(reachable) {
  treeEl.inert = !reachable;
  if (reachable && shown.heading && !treeEl.contains(document.activeElement)) {
    focusSoon(shown.focus >= 0 ? shown.elements[shown.focus] : shown.heading);
  }
}

// The title and the description a browser shows for the page, in the app's language.
export function pageWords(title, description) {
  document.title = title;
  const meta = document.querySelector('meta[name="description"]');
  if (meta) meta.content = description;
}
