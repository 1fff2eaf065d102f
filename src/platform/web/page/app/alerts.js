// What the app tells a user who is not looking: a rest that runs out while the page is out of
// sight. The app schedules it as the page goes, and the page cancels it as it comes back; at its
// time a notification where the user allowed them, a buzz and the rest-end cue as far as the
// browser lets a hidden page have them. Back in sight the app runs the frames it owes.

import { cue, vibrate } from "./device.js";
import { app, stats } from "./page.js";

const ALERT_TAG = "rest_over";
const ALERT_ICON = "icon-192.png";
let timer = null;

function notify(title) {
  if (!("Notification" in window) || Notification.permission !== "granted" ||
      !("serviceWorker" in navigator)) return;
  const options = { tag: ALERT_TAG, icon: ALERT_ICON, renotify: true };
  navigator.serviceWorker.getRegistration()
    .then((registration) => registration ? registration.showNotification(title, options)
                                         : new Notification(title, options))
    .catch((e) => console.warn("notification:", e));
}

export function alertIn(millis, title, sound, vibrateMs) {
  cancelAlert();
  timer = setTimeout(() => {
    timer = null;
    stats.alerts.push({ title, at: Date.now() });
    notify(title);
    if (vibrateMs > 0) vibrate(vibrateMs);
    if (sound) cue("rest-end");
  }, Math.max(0, millis));
}

export function cancelAlert() {
  if (timer !== null) clearTimeout(timer);
  timer = null;
}

document.addEventListener("visibilitychange", () => {
  if (app && app._bw_visibility_changed) app._bw_visibility_changed(document.hidden ? 1 : 0);
});
