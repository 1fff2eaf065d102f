// The theme on show, light or dark, as each frame of the app says, and both themes' colours from
// palette.txt ("NAME R G B", then "dark NAME R G B" where the dark one differs). Till the first
// frame, the theme shown last time, else the browser's; the style sheet paints the first
// background in it, so a dark start shows nothing light.

import { app, colours } from "./page.js";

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
