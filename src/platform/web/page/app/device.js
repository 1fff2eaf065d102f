// What the app asks of the device: the click and the workout's cues, its voice and vibrations,
// links, the wake lock, the storage kept, and what the user prefers (motion, languages).

import { stats, app } from "./page.js";

// Asked for by every frame of an animated screen: kept here, not looked up each time.
const motion = window.matchMedia ? window.matchMedia("(prefers-reduced-motion: reduce)") : null;
let reducedMotion = motion !== null && motion.matches;
motion?.addEventListener?.("change", (e) => {
  reducedMotion = e.matches;
  if (app) app._bw_invalidate(); // a menu at rest wakes to start or stop its icon
});
export const reduceMotion = () => reducedMotion;

export const languages = () =>
  (navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || "en"]).join("\n");

// ---- the click and the cues -----------------------------------------------------------------

const CUES = ["chime", "tick", "rest-end", "finish"];
let audio = null;
const sounds = new Map(); // name -> decoded AudioBuffer
let clickBytes = null;
export function loadClick() {
  clickBytes ??= fetch("sounds/click.wav").then((r) => r.arrayBuffer()).catch(() => null);
  return clickBytes;
}

function decodeSound(name, bytes) {
  bytes.then((b) => b && audio.decodeAudioData(b.slice(0)))
    .then((buffer) => { if (buffer) sounds.set(name, buffer); })
    .catch(() => {});
}

// Making the audio context takes tens of milliseconds on a slow phone, too long for a touch to
// wait: it is made while the page is idle after its first frame. Browsers keep a context made
// before a touch suspended; the touch resumes it. The cues are fetched and decoded then too: no
// set can open before a touch, and the first frame does not wait for them.
function makeAudio() {
  if (audio) return;
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  audio = new Context();
  decodeSound("click", loadClick());
  for (const name of CUES) {
    decodeSound(name, fetch(`sounds/${name}.wav`).then((r) => (r.ok ? r.arrayBuffer() : null))
      .catch(() => null));
  }
}

export function prepareAudio() {
  if (window.requestIdleCallback) window.requestIdleCallback(makeAudio, { timeout: 3000 });
  else setTimeout(makeAudio, 0);
}

// Browsers let a page make sound only after the user has touched it.
export function unlockAudio() {
  unlockSpeech();
  makeAudio(); // a touch before the page was idle makes it now
  if (audio && audio.state === "suspended") audio.resume().catch(() => {});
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

export function click() {
  if (play("click")) stats.clicks++;
}

// A cue is handed over after the frame that asks for it, as the voice is, so that setting up its
// sound never holds that frame up; out of sight, where a timer may wait a second, at once.
export function cue(name) {
  if (!CUES.includes(name)) return;
  const sound = () => {
    if (play(name)) stats.cues.push(name);
  };
  if (document.hidden) sound();
  else setTimeout(sound, 0);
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
export function speak(text, language) {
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

export function vibrate(ms) {
  if (typeof navigator.vibrate !== "function") return;
  try {
    navigator.vibrate(ms);
  } catch {
    // a device that refuses stays still
  }
}
// ---- the system ------------------------------------------------------------------------------

export function openLink(url) {
  window.open(url, "_blank", "noopener,noreferrer");
}

export function isIos() {
  return /iPad|iPhone|iPod/.test(navigator.userAgent) ||
         (navigator.platform === "MacIntel" && navigator.maxTouchPoints > 1);
}

let wakeWanted = false;
export function keepAwake() {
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
export function keepStorage() {
  if (storageAsked || !navigator.storage || !navigator.storage.persist) return;
  storageAsked = true;
  stats.persistAsked = true;
  // Asked after the frame that booked the day: the browser takes a moment to answer the call.
  setTimeout(() => {
    navigator.storage.persist().then((kept) => { stats.storagePersisted = kept; }).catch(() => {});
  });
}

export const canVibrate = () => typeof navigator.vibrate === "function";
