// The cards (questions, messages, the number entry, the interstitial, the sync server's form) as
// the page's own elements over the canvas, built as the app hands them over. The form's own code
// (form.js) loads when a form first opens.

import { unlockAudio } from "./device.js";
import { app, cardsEl } from "./page.js";
import { treeReachable } from "./tree.js";

let building = null;
// The button a touch or mouse went down on. A card that opens under a finger still on the glass
// gets that touch's click, which must not type into it.
let downOn = null;
cardsEl.addEventListener("pointerdown", (e) => {
  const b = e.target.closest("button");
  downOn = b ? b.dataset.index : null;
});

export function cardBegin(kind, title, textValue) {
  building = { kind, title, text: textValue, entry: null, buttons: [], fields: [] };
}
export function cardField(index, label, value, focused) {
  building.fields[index] = { label, value, focused };
}
export function cardEntry(value, selected) { building.entry = { value, selected }; }
export function cardButton(index, label, enabled, primary) {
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

const NUMBER = 0, AD = 2, FORM = 3;

// The form's fields as the page's form holds them when submitted, for the app to read; empty
// again once it has.
let submitted = ["", "", ""];
export function formField(index) {
  const value = submitted[index] ?? "";
  submitted[index] = "";
  return value;
}
// Each card shown has its number, so that a form whose code comes in late is built only while it
// is still the card to show.
let shownCard = 0;

export function cardEnd() {
  const c = building;
  building = null;
  const card = ++shownCard;
  if (c.kind === FORM) {
    // Nothing of the card before it stays to be pressed while the form's code comes.
    showCard(document.createElement("div"), null);
    import("./form.js").then((m) => {
      if (card !== shownCard) return;
      const el = m.buildForm(c, makeButton, (values) => {
        submitted = values;
        app._bw_card_form_submitted();
      });
      showCard(el, el.querySelector("input[data-focused]"));
    }).catch((e) => console.warn("form:", e));
    return;
  }
  const hadFocus = cardsEl.contains(document.activeElement) ? document.activeElement.textContent : null;
  let focus;
  let shown;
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
    shown = ad;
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
    shown = card;
    const all = [...card.querySelectorAll("button")];
    focus = all.find((b) => b.textContent === hadFocus && !b.disabled) ||
            all.find((b) => b.classList.contains("primary") && !b.disabled) || null;
  }
  showCard(shown, focus);
}

function showCard(el, focus) {
  cardsEl.replaceChildren(el);
  cardsEl.hidden = false;
  treeReachable(false);
  // Focusing lays the page out at once; after the frame, it costs the frame nothing.
  if (focus) setTimeout(() => focus.isConnected && focus.focus({ preventScroll: true }), 0);
}

export function cardHide() {
  ++shownCard;
  downOn = null;
  cardsEl.replaceChildren();
  cardsEl.hidden = true;
  treeReachable(true);
}
