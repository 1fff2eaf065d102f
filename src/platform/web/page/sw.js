// Keeps every file of this build of the app, so that it starts with no network. A new build has a
// new version: it is cached whole before it takes over, and the old one is then dropped.
const VERSION = "@VERSION@";
const CACHE = "back-workout-" + VERSION;
const FILES = @FILES@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("back-workout-") && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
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
    caches.open(CACHE)
      .then((cache) => cache.match(key, { ignoreSearch: true }))
      .then((hit) => hit || fetch(request)));
});
