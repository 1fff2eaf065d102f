// Due reminders as the browser's notifications, and the periodic wake-ups of the service worker
// that shows them while the page is closed.

import { invalidate } from "./page.js";
import { indexedDbOf } from "./storage.js";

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

export const canNotify = () =>
  "Notification" in window && "serviceWorker" in navigator && window.isSecureContext;
const allowed = () => canNotify() && Notification.permission === "granted";

export function reminderReach() {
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
export function askReminders() {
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
export function showReminder(title, textValue, tag, line) {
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
