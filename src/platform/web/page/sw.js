// Keeps every file of this build of the app, so that it starts with no network. What only some
// languages need (their pictures with words, catalogues and letters) is kept for the language the
// page registered the worker with (sw.js?lang=CODE), for those an older build kept, and for any
// other as it is first fetched or as the page says it fetched them before the worker was there;
// the dark theme's pictures likewise. A new build has a new version: it is cached whole before it
// takes over, with the language files the old one kept fetched afresh, and the old one is then
// dropped.
const VERSION = "@VERSION@";
const CACHE = "back-workout-" + VERSION;
const FILES = @FILES@;
const LANGUAGE_FILES = @LANGUAGE_FILES@;
const known = (code) => Object.hasOwn(LANGUAGE_FILES, code);
// As make_site.py leaves them out of FILES: the languages' files, the dark theme's pictures and
// the sync's module (only a page that syncs loads it), which are carried over to a new build in
// the same way.
const LANGUAGE_FILE = /\/(images\/dark\/|images\/[^/]+\.[A-Za-z_]+\/|lang\/|fonts\/[^/]*-more\.woff2$|app\/sync\.js$)/;

const oldCaches = () =>
  caches.keys().then((keys) => keys.filter((k) => k.startsWith("back-workout-") && k !== CACHE));

// The languages an older build kept: those whose catalogue, or English pictures, it holds.
async function keptLanguages() {
  const kept = new Set();
  for (const key of await oldCaches()) {
    const cache = await caches.open(key);
    for (const code of Object.keys(LANGUAGE_FILES)) {
      const sign = code === "en" ? LANGUAGE_FILES.en[0] : `lang/${code}.cat`;
      if (sign && await cache.match(sign)) kept.add(code);
    }
  }
  return kept;
}

// The language files of the older builds' caches, by address, with the cached answer of each.
async function keptLanguageFiles() {
  const found = new Map();
  for (const key of await oldCaches()) {
    const cache = await caches.open(key);
    for (const request of await cache.keys()) {
      if (LANGUAGE_FILE.test(new URL(request.url).pathname) && !found.has(request.url)) {
        found.set(request.url, await cache.match(request));
      }
    }
  }
  return found;
}

self.addEventListener("install", (event) => {
  const language = new URL(self.location.href).searchParams.get("lang");
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const kept = await keptLanguages();
    kept.add(known(language) ? language : "en");
    const files = [...FILES];
    for (const code of kept) files.push(...LANGUAGE_FILES[code]);
    await cache.addAll(files);
    // Every other language file the page has shown: this build's where the network gives it,
    // else the one kept, rather than none.
    for (const [url, old] of await keptLanguageFiles()) {
      if (await cache.match(url)) continue;
      await cache.add(url).catch(() => (old ? cache.put(url, old) : undefined));
    }
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    // One the page told the old worker of while this one was installing is not lost either.
    const cache = await caches.open(CACHE);
    for (const [url, kept] of await keptLanguageFiles()) {
      if (kept && !(await cache.match(url))) await cache.put(url, kept);
    }
    await Promise.all((await oldCaches()).map((k) => caches.delete(k)));
    await self.clients.claim();
  })());
});

// The page names the language files it fetched; those not kept yet are fetched and kept.
self.addEventListener("message", (event) => {
  const names = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    for (const name of names) {
      const url = new URL(String(name), self.registration.scope);
      if (url.origin !== self.location.origin || !LANGUAGE_FILE.test(url.pathname)) continue;
      if (!(await cache.match(url.href, { ignoreSearch: true }))) {
        await cache.add(url.href).catch((e) => console.warn("offline copy:", url.href, e));
      }
    }
  }));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  // The page itself is asked for by its folder's address, with or without index.html.
  const url = new URL(request.url);
  const key = url.pathname.endsWith("/") ? new Request(new URL("./", self.location).href) : request;
  event.respondWith(
    caches.open(CACHE).then((cache) => cache.match(key, { ignoreSearch: true }).then((hit) => {
      if (hit) return hit;
      return fetch(request).then((response) => {
        if (response.ok && (/\/(images|lang|fonts)\//.test(url.pathname) || LANGUAGE_FILE.test(url.pathname))) {
          cache.put(key, response.clone());
        }
        return response;
      });
    })));
});

// ---- reminders -----------------------------------------------------------------------------------

// The page stores its data folder in IndexedDB, the reminders file with it; the worker only reads
// that. The reminders it has shown it marks in a store of its own by their line of the file, which
// the page reads too, so that neither shows one twice.
const FOLDER_DB = "/data";
const FOLDER_STORE = "FILE_DATA";
const REMINDERS_FILE = "/data/reminders.txt";
const SHOWN_DB = "back-workout-reminders";
const SHOWN_STORE = "shown";
const SYNC_TAG = "reminders";
const ICON = "icon-192.png";
const DAY_MS = 24 * 60 * 60 * 1000;

function answer(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

// The page's folder, never made here: a page that has stored nothing has booked nothing.
function openFolder() {
  const open = indexedDB.open(FOLDER_DB);
  open.onupgradeneeded = () => open.transaction.abort();
  return answer(open);
}

function openShown() {
  const open = indexedDB.open(SHOWN_DB, 1);
  open.onupgradeneeded = () => open.result.createObjectStore(SHOWN_STORE);
  return answer(open);
}

async function readReminders() {
  const db = await openFolder().catch(() => null);
  if (!db) return "";
  try {
    if (!db.objectStoreNames.contains(FOLDER_STORE)) return "";
    const record = await answer(db.transaction(FOLDER_STORE).objectStore(FOLDER_STORE).get(REMINDERS_FILE));
    const bytes = record && record.contents;
    return ArrayBuffer.isView(bytes) || bytes instanceof ArrayBuffer ? new TextDecoder().decode(bytes) : "";
  } finally {
    db.close();
  }
}

// A field of the file's tab-separated lines, with its tabs, line breaks and backslashes escaped.
const unescapeField = (field) =>
  field.replace(/\\(.)/gs, (all, c) => ({ t: "\t", n: "\n", r: "\r", "\\": "\\" })[c] ?? all);

// Each line: the fire time in days since 1970, the title, the text and the tag.
function parseReminders(text) {
  const out = [];
  for (const raw of text.split("\n")) {
    const line = raw.endsWith("\r") ? raw.slice(0, -1) : raw;
    const fields = line.split("\t").map(unescapeField);
    const fire = Number(fields[0]);
    if (fields.length !== 4 || fields[0].trim() === "" || !Number.isFinite(fire)) continue;
    out.push({ line, fire, title: fields[1], text: fields[2], tag: fields[3] });
  }
  return out;
}

async function showDue() {
  // An app that is open and in view shows its reminders itself.
  const windows = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  if (windows.some((w) => w.visibilityState === "visible")) return;
  const booked = parseReminders(await readReminders());
  const db = await openShown();
  try {
    const shown = new Set(await answer(db.transaction(SHOWN_STORE).objectStore(SHOWN_STORE).getAllKeys()));
    const due = booked.filter((r) => r.fire * DAY_MS <= Date.now() && !shown.has(r.line))
      .sort((a, b) => a.fire - b.fire);
    const icon = new URL(ICON, self.registration.scope).href;
    for (const r of due) {
      await self.registration.showNotification(r.title, { body: r.text, tag: r.tag, icon });
      const tx = db.transaction(SHOWN_STORE, "readwrite");
      tx.objectStore(SHOWN_STORE).put(Date.now(), r.line);
      await new Promise((resolve, reject) => {
        tx.oncomplete = resolve;
        tx.onabort = () => reject(tx.error);
      });
    }
    // A mark whose reminder the app has taken out of the file has done its work.
    const lines = new Set(booked.map((r) => r.line));
    const tx = db.transaction(SHOWN_STORE, "readwrite");
    for (const line of shown) {
      if (!lines.has(line)) tx.objectStore(SHOWN_STORE).delete(line);
    }
  } finally {
    db.close();
  }
}

self.addEventListener("periodicsync", (event) => {
  if (event.tag === SYNC_TAG) {
    event.waitUntil(showDue().catch((e) => console.warn("reminders:", e)));
  }
});

// A click on a reminder brings the app's window up, or opens one.
self.addEventListener("notificationclick", (event) => {
  event.notification.close();
  const scope = self.registration.scope;
  event.waitUntil(
    self.clients.matchAll({ type: "window", includeUncontrolled: true }).then((windows) => {
      const mine = windows.find((w) => w.url.startsWith(scope));
      return mine ? mine.focus() : self.clients.openWindow(scope);
    }));
});
