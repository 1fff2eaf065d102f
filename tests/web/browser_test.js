"use strict";
// The web build in headless Chromium on a phone with a touch screen (390 x 844 CSS pixels at pixel
// ratio 3): a first run, a whole day, reloads, no network, a turned phone, and storage that is
// refused or holds a damaged file. Screenshots of each step go to build/web-test/, with the figures
// measured on the way in figures.json.
//   node --test tests/web/browser_test.js      (after scripts/web)

const { test, before, after } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");
const { serve } = require("../../scripts/serve_site.js");

const ROOT = path.resolve(__dirname, "../..");
const SITE = process.env.BW_WEB_DIR || path.join(ROOT, "build/web");
const OUT = process.env.BW_WEB_TEST_DIR || path.join(ROOT, "build/web-test");
const NATIVE = process.env.BW_NATIVE_APP || path.join(ROOT, "build/dev/back-workout");
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const PHONE_AGENT = "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) " +
  "Chrome/120.0 Mobile Safari/537.36";
// Set and end screens ignore presses for their first 15 frames (half a second).
const GUARD_MS = 600;

// Layout points of the buttons a day goes through.
const START_TRAINING = [320, 640];
const START_RECORDS = [320, 780];
const START_FULL_VERSION = [320, 710];
const OVERVIEW_START = [320, 750];
const SET_DONE = [320, 850];
const REST_CONTINUE = [320, 850];
const JUST_RIGHT = [320, 750];
const DAY_CONTINUE = [320, 850];

function chromiumPath() {
  if (process.env.BW_CHROMIUM) return process.env.BW_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch {
      // not this one: try the next name
    }
  }
  throw new Error("no chromium found: install the Debian package chromium or set BW_CHROMIUM");
}

let browser;
let server;
let base;
let serving = true;
let override = null; // (urlPath) => Buffer, to serve a changed file as a new build would
const figures = {};
const profiles = [];
const sockets = new Set();
// Everything the site server has sent, headers included.
const bytesServed = () => [...sockets].reduce((n, s) => n + s.bytesWritten, 0);

const began = Date.now();

before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, "index.html")), `no site in ${SITE}: run scripts/web`);
  fs.rmSync(OUT, { recursive: true, force: true });
  fs.mkdirSync(OUT, { recursive: true });
  server = await serve(SITE, 0, { override: (url) => override && override(url) });
  // A server that is "cut off" answers nothing at all, as a phone without network would.
  const listener = server.listeners("request")[0];
  server.removeAllListeners("request");
  server.on("request", (req, res) => (serving ? listener(req, res) : req.socket.destroy()));
  server.on("connection", (s) => sockets.add(s));
  base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "bw-chromium-"));
  profiles.push(profile);
  const args = ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-dev-shm-usage",
    `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  for (const p of profiles) fs.rmSync(p, { recursive: true, force: true });
  figures.browser_test_s = Number(((Date.now() - began) / 1000).toFixed(1));
  fs.writeFileSync(path.join(OUT, "figures.json"), JSON.stringify(figures, null, 2) + "\n");
  console.log("figures:", JSON.stringify(figures));
  console.log(`the browser test took ${figures.browser_test_s} s`);
});

// ---- helpers -------------------------------------------------------------------------------------

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function openPhone(context, options = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  if (process.env.BW_DEBUG) page.on("console", (m) => console.log("page:", m.text()));
  if (process.env.BW_DEBUG) page.on("requestfailed", (r) => console.log("failed:", r.url()));
  page.errors = errors;
  if (options.beforeLoad) await page.evaluateOnNewDocument(options.beforeLoad, ...(options.beforeLoadArgs || []));
  await page.emulate({ viewport: options.viewport || PHONE, userAgent: PHONE_AGENT });
  return page;
}

// The first frame drawn, and the start menu painted before it gone, so that a touch is the canvas's.
async function started(page) {
  await page.waitForFunction(() => typeof BW !== "undefined" && BW.stats.firstFrame !== null &&
    !document.getElementById("first"), { timeout: 15000 })
    .catch(async (e) => {
      console.log("state:", page.errors, await page.evaluate(() => JSON.stringify({
        url: location.href, stats: typeof BW !== "undefined" && BW.stats })));
      throw e;
    });
  assert.deepEqual(page.errors, []);
}

// The day's pages run on the page's test clock, which the test moves past waits (the screens'
// guard, a rest) instead of sleeping through them.
const CLOCKED = "?test-clock";

async function load(page, url = base + CLOCKED) {
  await page.goto(url, { waitUntil: "load" });
  await started(page);
}

async function reload(page) {
  await page.reload({ waitUntil: "load" });
  await started(page);
}

// Moves the page's clock on by ms, running every frame and timer they hold; a page opened without
// the clock waits them out.
async function advance(page, ms) {
  const moved = await page.evaluate((t) => (BW.clock ? (BW.clock.advance(t), true) : false), ms);
  if (!moved) await sleep(ms);
}

// Waits out a screen's guard on the page's clock.
async function guard(page) {
  await advance(page, GUARD_MS);
}

// Waits until the app has run n more frames, moving the page's clock on by as many; frames it
// sleeps through, as nothing is due in them, count as run.
async function frames(page, n) {
  const start = await page.evaluate(async (k) => {
    // What the browser hands the page before its next display frame (a resize, the system's
    // theme) wakes the app first.
    await new Promise((r) => { requestAnimationFrame(() => r()); setTimeout(r, 100); });
    const before = BW.stats.frame;
    BW.clock?.advance(k * 1000 / 30);
    return before;
  }, n);
  await page.waitForFunction((s, k) => BW.stats.frame >= s + k || BW.stats.dueFrame >= s + k,
    { timeout: 15000 }, start, n);
}

// A touch on a screen that ignores presses for its first frames.
async function tapAfterGuard(page, point) {
  await guard(page);
  await tap(page, point);
}

// The interstitial comes up a few seconds into every run, over whatever is showing; a user closes
// it and goes on.
async function dismissAd(page) {
  const ad = await page.$("#cards .ad button");
  if (ad) {
    const box = await ad.boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => !document.querySelector("#cards .ad"), { timeout: 5000 });
  }
}

// Brings the run's one interstitial on the page's clock and closes it, so that no card comes
// between what the test does next.
async function adOutOfTheWay(page) {
  for (let i = 0; i < 40 && !(await page.$("#cards .ad")); ++i) await advance(page, 250);
  await dismissAd(page);
}

// A touch at a layout point, through the same letterbox the page draws with; then the frames that
// handle it.
async function touch(page, [x, y]) {
  await dismissAd(page);
  const v = await page.evaluate(() => ({ ...BW.view }));
  await page.touchscreen.tap(v.x + x * v.scale, v.y + y * v.scale);
}

async function tap(page, point) {
  await touch(page, point);
  await frames(page, 2);
}

async function texts(page) {
  return page.evaluate(() => BW.stats.texts);
}

async function cardOpen(page) {
  return page.evaluate(() => !document.getElementById("cards").hidden);
}

async function cardText(page) {
  return page.evaluate(() => document.getElementById("cards").innerText);
}

async function tapCard(page, label) {
  if (label !== "Close") await dismissAd(page);
  const button = await page.waitForFunction((l) =>
    [...document.querySelectorAll("#cards button")].find((b) => b.textContent === l && !b.disabled),
  { timeout: 5000 }, label);
  const box = await button.boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

async function savedFile(page, name = "savedata.ini") {
  return page.evaluate((n) => {
    try {
      return new TextDecoder().decode(Module.FS.readFile("/data/" + n));
    } catch {
      return null;
    }
  }, name);
}

// Waits until what the app wrote is in IndexedDB.
async function persisted(page) {
  await page.waitForFunction(() => {
    BW.persist();
    return BW.persistedNow();
  }, { timeout: 10000, polling: 100 });
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(OUT, name) });
}

const keyOf = (ini, key) => (ini.match(new RegExp(`^${key}=(.*)$`, "m")) || [])[1];

function frameFigures(times) {
  const sorted = [...times].sort((a, b) => a - b);
  return {
    frames: times.length,
    median_ms: Number(sorted[Math.floor(sorted.length / 2)].toFixed(3)),
    worst_ms: Number(sorted[sorted.length - 1].toFixed(3)),
    over_4_ms: times.filter((t) => t > 4).length,
  };
}

// ---- a first visit on a slow phone ---------------------------------------------------------------

// A phone on a slow mobile network: 150 ms round trip, 1.6 Mbit/s down, a CPU 4 times slower.
const SLOW_NETWORK = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };
const SLOW_CPU = 4;
const FIRST_FRAME_BUDGET = 250 * 1000;
const FIRST_VISIT_BUDGET = 600 * 1000;

async function slowPhone(context, languages = null) {
  const page = await openPhone(context, {
    beforeLoad: (tags) => {
      performance.setResourceTimingBufferSize(1000);
      // The largest paint as this browser saw it (Lighthouse's figure is a simulation of it).
      window.bwLargestPaint = null;
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) window.bwLargestPaint = e.startTime;
      }).observe({ type: "largest-contentful-paint", buffered: true });
      if (tags) Object.defineProperty(navigator, "languages", { get: () => tags });
    },
    beforeLoadArgs: [languages],
  });
  const cdp = await page.createCDPSession();
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", SLOW_NETWORK);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: SLOW_CPU });
  return page;
}

// When the first complete frame was drawn (ms after navigation), and the bytes that had come over
// the network by then: the page and every response that had ended before that frame.
async function firstFrame(page) {
  await page.waitForFunction(() => performance.getEntriesByName("bw-first-frame").length > 0,
    { timeout: 30000 });
  return page.evaluate(() => {
    const at = performance.getEntriesByName("bw-first-frame")[0].startTime;
    const [nav] = performance.getEntriesByType("navigation");
    const before = performance.getEntriesByType("resource").filter((r) => r.responseEnd <= at);
    return { ms: at, largestPaint: window.bwLargestPaint,
             bytes: nav.transferSize + before.reduce((n, r) => n + r.transferSize, 0),
             files: before.map((r) => new URL(r.name).pathname) };
  });
}

// Once the offline copy is whole (the worker active, with the page's language kept) and nothing
// has come for a while.
async function firstVisitOver(page) {
  await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration())?.active?.state === "activated",
    { timeout: 60000 });
  for (let last = -1; last !== bytesServed();) {
    last = bytesServed();
    await sleep(2000);
  }
}

// English; German, with Latin letters beyond ASCII; Russian, with the faces' extra letters.
const FIRST_VISITS = [
  { language: "en", tags: ["en-US", "en"] },
  { language: "de", tags: ["de-DE", "de"] },
  { language: "ru", tags: ["ru-RU", "ru"] },
];
figures.slow_phone = {};

for (const visit of FIRST_VISITS) {
  test(`a first visit on a slow phone in ${visit.language}: the bytes before the first frame and in all, and the times`, async () => {
    const context = await browser.createBrowserContext();
    const page = await slowPhone(context, visit.tags);
    const served0 = bytesServed();
    await page.goto(base, { waitUntil: "load" });
    const cold = await firstFrame(page);
    assert.deepEqual(page.errors, []);
    const [drawn, preloaded, lang] = await page.evaluate(() => [[...BW.stats.firstPictures],
      [...document.querySelectorAll('link[rel="preload"][as="image"]')].map((l) => l.getAttribute("href")),
      document.documentElement.lang]);
    assert.equal(lang, visit.language, "the app starts in the browser's language");
    assert.deepEqual(drawn.map((p) => `images/${p}.svg`).filter((p) => !preloaded.includes(p)), [],
      "the page preloads every picture of the first frame (make_site.py's FIRST_SCREEN)");
    const modules = await page.evaluate(() => [...document.querySelectorAll('link[rel="modulepreload"]')]
      .map((l) => new URL(l.href).pathname));
    assert.deepEqual(cold.files.filter((f) => /^\/app(\/[^/]+)?\.js$/.test(f) && !modules.includes(f)), [],
      "the page preloads every module that runs before the first frame (make_site.py's first_modules)");
    const otherLanguage = (f) => /\/images\/[^/]+\.[A-Za-z_]+\//.test(f) && !f.includes(`.${visit.language}/`);
    assert.deepEqual(cold.files.filter(otherLanguage), [], "no picture of another language before the first frame");
    if (visit.language !== "en") {
      const english = preloaded.filter((p) => /^images\/(training|record|setting)\//.test(p));
      assert.deepEqual(english, [], "the start menu's pictures with words come in its language alone");
    }
    await firstVisitOver(page);
    const total = bytesServed() - served0;
    assert.equal(await page.evaluate(() => performance.getEntriesByType("resource")
      .some((r) => r.name.endsWith("/app/sync.js"))), false, "a page that does not sync never loads the sync's module");
    const figure = {
      first_frame_network_bytes: cold.bytes,
      first_visit_network_bytes: total,
      first_frame_ms: Number(cold.ms.toFixed(1)),
      largest_contentful_paint_ms: cold.largestPaint === null ? null : Number(cold.largestPaint.toFixed(1)),
      first_frame_files: cold.files,
    };
    await shot(page, `00-slow-phone-start-${visit.language}.png`);
    await page.close();

    // The second visit comes from the offline copy.
    const again = await slowPhone(context, visit.tags);
    await again.goto(base, { waitUntil: "load" });
    figure.second_visit_first_frame_ms = Number((await firstFrame(again)).ms.toFixed(1));
    figures.slow_phone[visit.language] = figure;
    assert.deepEqual(again.errors, []);
    await context.close();
    assert.ok(cold.bytes < FIRST_FRAME_BUDGET, `${cold.bytes} bytes before the first frame: ${cold.files.join(" ")}`);
    assert.ok(total < FIRST_VISIT_BUDGET, `${total} bytes on a first visit`);
  });
}

test("a second visit offline in French draws its start menu whole, with no placeholder", async () => {
  const context = await browser.createBrowserContext();
  const tags = ["fr-FR", "fr"];
  const beforeLoad = (t) => Object.defineProperty(navigator, "languages", { get: () => t });
  try {
    const page = await openPhone(context, { beforeLoad, beforeLoadArgs: [tags] });
    await load(page);
    await firstVisitOver(page);
    // The worker keeps the language's files once it is told; it has been by now, or is shortly.
    await page.waitForFunction(async () => Boolean(await caches.match("lang/fr.cat")) &&
      Boolean(await caches.match("images/training.fr/0.svg")), { timeout: 20000 });
    await page.close();
    serving = false;
    const again = await openPhone(context, { beforeLoad, beforeLoadArgs: [tags] });
    await again.setOfflineMode(true);
    await load(again);
    await frames(again, 3);
    assert.equal(await again.evaluate(() => document.documentElement.lang), "fr");
    assert.deepEqual(await again.evaluate(() => [...BW.stats.placeholders]), []);
    assert.ok((await texts(again)).length > 0);
    await shot(again, "13-offline-french.png");
    assert.deepEqual(again.errors, []);
  } finally {
    serving = true;
    await context.close();
  }
});

// ---- the day on a phone --------------------------------------------------------------------------

let phone;
let phoneContext;

test("the start menu is drawn on a phone", async () => {
  phoneContext = await browser.createBrowserContext();
  phone = await openPhone(phoneContext);
  await load(phone);
  const times = await phone.evaluate(() => [BW.stats.started, BW.stats.firstFrame]);
  figures.app_started_ms = Number(times[0].toFixed(1));
  figures.first_frame_ms = Number(times[1].toFixed(1));
  for (const f of ["back-workout.wasm", "back-workout.js"]) {
    figures[f.replace(/[-.]/g, "_") + "_bytes"] = fs.statSync(path.join(SITE, f)).size;
  }
  const canvas = await phone.evaluate(() => {
    const c = document.getElementById("screen");
    return { w: c.width, h: c.height };
  });
  assert.deepEqual(canvas, { w: 390 * 3, h: 844 * 3 }, "the canvas has the device's pixels");
  assert.equal(await cardOpen(phone), false);
  await shot(phone, "01-start-menu.png");
});

test("a first run is answered with 3 by touch", async () => {
  await tapAfterGuard(phone, START_TRAINING);
  await phone.waitForFunction(() => !document.getElementById("cards").hidden, { timeout: 5000 });
  figures.first_touch_ms = await phone.evaluate(() => Number(BW.stats.firstTouchMs.toFixed(2)));
  await shot(phone, "02-first-run-question.png");
  await tapCard(phone, "3");
  assert.equal(await phone.evaluate(() => document.querySelector("#cards .entry").innerText), "3",
    "the touch that opened the card typed nothing into it");
  await tapCard(phone, "OK");
  await phone.waitForFunction(() => document.getElementById("cards").hidden, { timeout: 5000 });
  await frames(phone, 3);
  const ini = await savedFile(phone);
  assert.equal(keyOf(ini, "Firsttime"), "0");
  assert.equal(keyOf(ini, "Progress"), "112", "3 pull ups place the user at Normal");
  await shot(phone, "03-overview.png");
  assert.ok((await texts(phone)).includes("Workout For Today"));
});

// What a screen of the day says, and what the day does there. The interstitial ad may come up at
// any time; it is closed as a user would.
const DAY_STEPS = [
  { says: "Workout For Today", shot: "04-overview-again.png", press: OVERVIEW_START, guard: false },
  { says: "Please Complete", shot: "05-set.png", press: SET_DONE },
  { says: "Now Rest For", shot: "06-rest.png", press: REST_CONTINUE },
  { says: "how taxing you think the workout was", shot: "07-feedback.png", press: JUST_RIGHT },
  { says: "You're done for today!", shot: "08-day-done.png", press: DAY_CONTINUE, last: true },
];

// Acts once on the screen of the day that is showing; returns its step, or "ad". With a set of
// what was seen, the first sight of each screen is kept as a screenshot.
async function playStep(page, seen = null) {
  if ((await cardOpen(page)) && /Advertisement/.test(await cardText(page))) {
    if (seen && !seen.has("ad")) await shot(page, "09-interstitial.png");
    seen?.add("ad");
    await tapCard(page, "Close");
    await frames(page, 2);
    return "ad";
  }
  // The check-in after the rating: the day's whole run answers it with 3, any other skips it.
  if ((await cardOpen(page)) && /back feel/.test(await cardText(page))) {
    if (seen && !seen.has("check-in")) {
      await shot(page, "07b-check-in.png");
      await tapCard(page, "3");
      await tapCard(page, "OK");
    } else {
      await tapCard(page, "Skip");
    }
    seen?.add("check-in");
    await frames(page, 2);
    return "check-in";
  }
  const said = (await texts(page)).join("\n");
  const step = DAY_STEPS.find((s) => said.includes(s.says));
  assert.ok(step, `a screen of the day, not: ${said}`);
  if (step.guard !== false) await guard(page);
  if (seen && !seen.has(step.says)) await shot(page, step.shot);
  seen?.add(step.says);
  await tap(page, step.press);
  await frames(page, 2);
  return step;
}

test("a whole day is pressed through with the rests skipped", async () => {
  // On the slow phone's processor, where a slow frame shows.
  const cdp = await phone.createCDPSession();
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: SLOW_CPU });
  const [before, drawnBefore] = await phone.evaluate(() => [BW.stats.frameTimes.length, BW.stats.drawnFrameTimes.length]);
  const seen = new Set();
  let sets = 0;
  for (let round = 0; round < 40; ++round) {
    const step = await playStep(phone, seen);
    if (step.press === SET_DONE) ++sets;
    if (step.last) break;
  }
  assert.ok(seen.has("You're done for today!"), "the day came to its end");
  assert.ok(sets >= 3, "three sets were done");
  await frames(phone, 5);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  await cdp.detach();
  const times = await phone.evaluate((b) => BW.stats.frameTimes.slice(b), before);
  figures.day = { cpu_slowed: SLOW_CPU, ...frameFigures(times) };
  figures.day.drawn_with_painting = frameFigures(await phone.evaluate((b) => BW.stats.drawnFrameTimes.slice(b), drawnBefore));
  figures.day.slow_frames = await phone.evaluate((b) => BW.stats.slowFrames.filter((f) => f.frame > b), before);
  const ini = await savedFile(phone);
  assert.equal(keyOf(ini, "Day"), "1", "the day is booked");
  assert.ok(Number(keyOf(ini, "Total")) > 0, "the reps are added up");
  assert.match(await savedFile(phone, "reminders.txt"), /Time to Workout!/);
  assert.ok(seen.has("check-in"), "the check-in asked how the back feels");
  assert.match(await savedFile(phone, "comfort.txt"), /^\d{4}-\d\d-\d\d [0-9a-f]{16} 3 /);
  assert.ok(await phone.evaluate(() => BW.stats.clicks > 0), "the clicks sound through Web Audio");
  await persisted(phone);
  await shot(phone, "10-after-the-day.png");
});

// Out of sight the page gets no frames; its clock goes on. Another tab in front hides it.
test("a rest keeps the wall clock's time out of sight, and its end is told when it comes", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPhone(context);
    await load(page);
    await trainUntil(page, "Now Rest For");
    await frames(page, 60);
    const shown = async () => Number((await texts(page)).find((t) => /^\d+$/.test(t)));
    const before = await shown();
    const other = await context.newPage();
    const away = async (ms) => {
      await other.bringToFront();
      await page.waitForFunction(() => document.hidden, { timeout: 5000 });
      const drawn = await page.evaluate(() => BW.stats.frameTimes.length);
      await advance(page, ms);
      assert.equal(await page.evaluate(() => BW.stats.frameTimes.length), drawn,
        "no frame runs out of sight");
      await page.bringToFront();
      await page.waitForFunction(() => !document.hidden, { timeout: 5000 });
      await frames(page, 2);
    };
    // Away for less than the rest: the countdown has gone on by as much, and nothing was told.
    await away(22000);
    assert.ok(Math.abs(await shown() - (before - 22)) <= 1, `${before} - 22 s: ${await shown()}`);
    assert.deepEqual(await page.evaluate(() => BW.stats.alerts), []);
    // Away past its end: told at the moment it ran out, and back on the next set.
    const left = await shown();
    const from = await page.evaluate(() => Date.now());
    await away((left + 30) * 1000);
    const alerts = await page.evaluate(() => BW.stats.alerts);
    assert.equal(alerts.length, 1, JSON.stringify(alerts));
    assert.equal(alerts[0].title, "Rest is over: set 2 of 3, neck");
    assert.ok(Math.abs(alerts[0].at - from - left * 1000) <= 1500, `told ${alerts[0].at - from} ms on`);
    assert.ok((await texts(page)).includes("Please Complete"), "the next set is open");
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test("after a reload the record page shows the day", async () => {
  const before = await savedFile(phone);
  await reload(phone);
  assert.equal(await savedFile(phone), before, "the record came back from IndexedDB whole");
  // The start menu's first showing after the booked day asks about reminders.
  await tapCard(phone, "Not now");
  await tapAfterGuard(phone, START_RECORDS);
  await frames(phone, 5);
  const said = await texts(phone);
  const today = await phone.evaluate(() => {
    const d = new Date();
    return `${d.getDate()}/${d.getMonth() + 1}/${d.getFullYear()}`;
  });
  assert.ok(said.includes("Total Number of Training Days"), `the record page, not: ${said}`);
  assert.ok(said.includes(today), "the day is logged under today's date");
  await shot(phone, "11-record-after-reload.png");
});

test("with the network cut off the app still starts", async () => {
  await phone.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  const before = await savedFile(phone);
  serving = false;
  await phone.setOfflineMode(true);
  try {
    await reload(phone);
    assert.equal(await savedFile(phone), before);
    await shot(phone, "12-offline-start.png");
  } finally {
    await phone.setOfflineMode(false);
    serving = true;
  }
});

// Where the ad strip shows and what the canvas shows there, in CSS pixels.
async function stripOnShow(page) {
  return page.evaluate(() => {
    const c = document.getElementById("screen");
    const box = BW.bannerBox();
    const at = (x, y) => [...c.getContext("2d").getImageData(Math.round(x * BW.view.ratio),
      Math.round(y * BW.view.ratio), 1, 1).data].slice(0, 3);
    return { box, view: { ...BW.view }, bottom: c.getBoundingClientRect().bottom, height: innerHeight,
             strip: at(box.x + 4, box.y + box.h / 2), slot: at(BW.view.x + 4, BW.view.y + 930 * BW.view.scale) };
  });
}

test("a tall phone shows the ad strip at its foot and the layout centred above it", async () => {
  const STRIP = [255, 224, 130];
  await phone.setViewport(PHONE);
  await reload(phone);
  await shot(phone, "13a-tall-phone-start-menu.png");
  let s = await stripOnShow(phone);
  const unit = s.view.scale;
  // The canvas ends where the safe area does; the strip keeps the layout's margin of 5 below it.
  assert.ok(s.bottom <= s.height + 0.01, "the canvas stays within the viewport");
  assert.ok(Math.abs(s.box.y + s.box.h + 5 * unit - s.bottom) < 0.5,
    `the strip's foot (${s.box.y + s.box.h}) is at the viewport's (${s.bottom})`);
  assert.deepEqual(s.strip, STRIP, "the strip is drawn there");
  assert.notDeepEqual(s.slot, STRIP, "and no longer in the middle of the screen");
  const above = s.view.y;
  const below = s.box.y - (s.view.y + 905 * unit);
  assert.ok(above > 50 && Math.abs(above - below) < 0.5, `the layout is centred above the strip (${above}, ${below})`);
  assert.ok(Math.abs(unit - 390 / 640) < 1e-6, "the layout is as wide as the phone");
  await tapAfterGuard(phone, START_TRAINING);
  await frames(phone, 3);
  assert.ok((await texts(phone)).includes("Workout For Today"), "a touch at the button's centre pressed it");
  await shot(phone, "13b-tall-phone-overview.png");

  // Turned, the layout is as large as the height allows and the strip is in its own place.
  await phone.setViewport({ ...PHONE, width: 844, height: 390 });
  await frames(phone, 3);
  s = await stripOnShow(phone);
  assert.ok(Math.abs(s.view.scale - 390 / 960) < 1e-6, "the turned layout is as large as fits");
  assert.ok(Math.abs(s.box.y - (s.view.y + 905 * s.view.scale)) < 0.01, "the strip sits at the layout's foot");
  assert.deepEqual(s.strip, STRIP);
  await phone.setViewport(PHONE);
  await frames(phone, 3);
  s = await stripOnShow(phone);
  assert.deepEqual(s.strip, STRIP, "turned back, the strip is at the foot again");
  assert.notDeepEqual(s.slot, STRIP, "and the bars hold nothing of where it was");
});

test("a turned phone and any window shape keep the layout whole and the touches true", async () => {
  for (const [w, h] of [[844, 390], [300, 900], [1000, 1000]]) {
    await phone.setViewport({ ...PHONE, width: w, height: h });
    await frames(phone, 3);
    const v = await phone.evaluate(() => ({ ...BW.view }));
    assert.ok(v.x >= -0.01 && v.y >= -0.01 && v.x + 640 * v.scale <= w + 0.01 &&
      v.y + 960 * v.scale <= h + 0.01, `the layout fits ${w} x ${h}`);
  }
  await phone.setViewport({ ...PHONE, width: 844, height: 390 });
  await reload(phone);
  await shot(phone, "13-turned-start-menu.png");
  const bar = await phone.evaluate(() => [...document.getElementById("screen").getContext("2d")
    .getImageData(30, 585, 1, 1).data].slice(0, 3));
  const palette = fs.readFileSync(path.join(SITE, "palette.txt"), "utf8");
  assert.deepEqual(bar, palette.match(/^background (\d+) (\d+) (\d+)$/m).slice(1).map(Number),
    "the bars beside the layout are the screens' background");
  await tapAfterGuard(phone, START_TRAINING);
  await frames(phone, 3);
  assert.ok((await texts(phone)).includes("Workout For Today"), "the touch opened the overview");
  await shot(phone, "14-turned-overview.png");
  await phone.setViewport(PHONE);
});

test("an update of the site keeps the record", async () => {
  const before = await savedFile(phone);
  const oldCache = await phone.evaluate(async () => (await caches.keys()).join());
  const worker = fs.readFileSync(path.join(SITE, "sw.js"), "utf8");
  // The next build: the same files under a new version.
  const next = worker.replace(/const VERSION = "[^"]*"/, 'const VERSION = "next-build"');
  assert.notEqual(next, worker);
  override = (url) => (url.split("?")[0] === "/sw.js" ? Buffer.from(next) : null);
  try {
    await phone.evaluate(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      await r.update();
    });
    await phone.waitForFunction(async (old) => (await caches.keys()).join() !== old &&
      (await caches.keys()).length === 1, { timeout: 15000 }, oldCache);
    await reload(phone);
    assert.equal(await savedFile(phone), before);
  } finally {
    override = null;
  }
});

test("a second tab says the record is kept in the first and lets nothing be done", async () => {
  const before = await savedFile(phone);
  const second = await openPhone(phoneContext);
  try {
    await load(second);
    assert.match(await cardText(second), /open in another tab/);
    await shot(second, "15-second-tab.png");
    // Trying again while the first tab holds the record leaves the card where it is, on top.
    await tapCard(second, "Try again");
    await frames(second, 3);
    assert.match(await cardText(second), /open in another tab/);
    await touch(second, START_TRAINING);
    await frames(second, 20);
    assert.ok(!(await texts(second)).includes("Workout For Today"), "a touch reached the app");
    assert.match(await cardText(second), /open in another tab/);
    assert.equal(await savedFile(second), before);
  } finally {
    await second.close();
  }
  await reload(phone);
  assert.equal(await savedFile(phone), before, "the first tab's record is untouched");
});

// A first run answered with 3, from the start menu.
async function firstRun(page) {
  await tapAfterGuard(page, START_TRAINING);
  await page.waitForFunction(() => !document.getElementById("cards").hidden, { timeout: 5000 });
  await tapCard(page, "3");
  await tapCard(page, "OK");
  await page.waitForFunction(() => document.getElementById("cards").hidden, { timeout: 5000 });
  await frames(page, 3);
}

test("a second tab that outlives the first takes the record over and keeps what it does", async () => {
  const context = await browser.createBrowserContext();
  try {
    const first = await openPhone(context);
    await load(first);
    await firstRun(first);
    await persisted(first);
    const record = await savedFile(first);
    const second = await openPhone(context);
    await load(second);
    assert.match(await cardText(second), /open in another tab/);
    await first.close();
    await second.waitForFunction(() => BW.storageState() === "kept" &&
      document.getElementById("cards").hidden, { timeout: 10000 });
    assert.equal(await savedFile(second), record, "the record is read again when taken over");
    await shot(second, "15b-second-tab-took-over.png");
    await tapAfterGuard(second, START_TRAINING);
    await tap(second, OVERVIEW_START);
    await tapAfterGuard(second, SET_DONE);
    await frames(second, 3);
    await persisted(second);
    const trained = await savedFile(second);
    assert.notEqual(trained, record, "the set is on the record");
    await reload(second);
    assert.equal(await savedFile(second), trained, "what the second tab did is kept");
  } finally {
    await context.close();
  }
});

// A phone set to German, as the page reads a phone's languages.
const GERMAN = () => {
  Object.defineProperty(navigator, "languages", { get: () => ["de-DE", "de"] });
  Object.defineProperty(navigator, "language", { get: () => "de-DE" });
};

// The settings screen's texts: the start menu's words are pictures.
async function settingsTexts(page) {
  await tapAfterGuard(page, SETTINGS);
  await frames(page, 3);
  return texts(page);
}

async function offlineReload(page) {
  serving = false;
  await page.setOfflineMode(true);
  try {
    await reload(page);
    return await settingsTexts(page);
  } finally {
    await page.setOfflineMode(false);
    serving = true;
  }
}

test("offline, a German phone keeps its language after the first visit and after an update", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPhone(context, { beforeLoad: GERMAN });
    await load(page);
    assert.ok((await settingsTexts(page)).includes("Schwierigkeit anpassen"), "the first visit is in German");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
    // The worker keeps the catalogue the page fetched before it controlled the page.
    await page.waitForFunction(async () => (await caches.match("lang/de.cat")) !== undefined,
      { timeout: 10000, polling: 200 });
    let shown = await offlineReload(page);
    assert.ok(shown.includes("Schwierigkeit anpassen"), `offline after the first visit: ${shown.join(" | ")}`);
    await shot(page, "12b-offline-german-first-visit.png");

    const oldCache = await page.evaluate(async () => (await caches.keys()).join());
    const worker = fs.readFileSync(path.join(SITE, "sw.js"), "utf8");
    const next = worker.replace(/const VERSION = "[^"]*"/, 'const VERSION = "german-update"');
    override = (url) => (url.split("?")[0] === "/sw.js" ? Buffer.from(next) : null);
    try {
      await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
      await page.waitForFunction(async (old) => (await caches.keys()).join() !== old &&
        (await caches.keys()).length === 1, { timeout: 15000 }, oldCache);
    } finally {
      override = null;
    }
    shown = await offlineReload(page);
    assert.ok(shown.includes("Schwierigkeit anpassen"), `offline after an update: ${shown.join(" | ")}`);
  } finally {
    await context.close();
  }
});

test("a reload during a rest keeps the sets already done", async () => {
  await tapAfterGuard(phone, START_TRAINING);
  const total = Number(keyOf(await savedFile(phone), "Total"));
  for (let round = 0; round < 10 && !(await texts(phone)).includes("Now Rest For"); ++round) {
    await playStep(phone);
  }
  assert.ok((await texts(phone)).includes("Now Rest For"));
  await frames(phone, 5);
  await persisted(phone);
  await reload(phone);
  assert.ok(Number(keyOf(await savedFile(phone), "Total")) > total, "set 1 is in the total");
  await shot(phone, "16-after-reload-in-rest.png");
});

test("a link opens in a new tab and the app goes on when the user comes back", async () => {
  const opened = browser.waitForTarget((t) => t.opener() === phone.target(), { timeout: 5000 });
  await guard(phone);
  // The new tab hides the app's at once, so no frames are waited for here.
  await touch(phone, START_FULL_VERSION);
  const target = await opened;
  assert.match(target.url(), /^https:\/\//);
  const tab = await target.page();
  if (tab) await tab.close();
  // A hidden page gets no animation frames; the app waits, as on a phone.
  await phone.bringToFront();
  await tapAfterGuard(phone, START_TRAINING);
  await frames(phone, 3);
  assert.ok((await texts(phone)).includes("Workout For Today"));
});

// ---- the reset -----------------------------------------------------------------------------------

const SETTINGS = [320, 850];
const SETTINGS_RESET = [320, 750];
const RESET_CONFIRM = [320, 750];
const RECORD_CONTINUE = [320, 850];

// The keys of what IndexedDB holds, read past the app.
async function storedNames(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/data");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const keys = open.result.transaction("FILE_DATA").objectStore("FILE_DATA").getAllKeys();
      keys.onsuccess = () => {
        open.result.close();
        resolve(keys.result.map((k) => String(k).replace(/^\/data\//, "")).sort());
      };
      keys.onerror = () => reject(keys.error);
    };
  }));
}

// From the start menu: the first-run question if it comes (answered 3), then the day's screens
// until one says the given words.
async function trainUntil(page, words) {
  await tapAfterGuard(page, START_TRAINING);
  await frames(page, 3);
  if ((await cardOpen(page)) && /pull ups/.test(await cardText(page))) {
    await tapCard(page, "3");
    await tapCard(page, "OK");
    await page.waitForFunction(() => document.getElementById("cards").hidden, { timeout: 5000 });
    await frames(page, 3);
  }
  for (let round = 0; round < 20 && !(await texts(page)).includes(words); ++round) {
    await playStep(page);
  }
  assert.ok((await texts(page)).includes(words), `a screen that says ${words}`);
}

// From the start menu: the first-run question if it comes (answered 3), then a whole day, which
// ends on the record page. Says whether the question came.
async function trainDay(page) {
  await tapAfterGuard(page, START_TRAINING);
  await frames(page, 3);
  const asked = (await cardOpen(page)) && /pull ups/.test(await cardText(page));
  if (asked) {
    await tapCard(page, "3");
    await tapCard(page, "OK");
    await page.waitForFunction(() => document.getElementById("cards").hidden, { timeout: 5000 });
    await frames(page, 3);
  }
  for (let round = 0; round < 40; ++round) {
    if ((await playStep(page)).last) break;
  }
  await frames(page, 3);
  if ((await cardOpen(page)) && /back feel/.test(await cardText(page))) {
    await playStep(page);
  }
  return asked;
}

// What the record page says, from the start menu; the page is left for the start menu again.
async function recordPage(page, shotName) {
  await tapAfterGuard(page, START_RECORDS);
  await frames(page, 5);
  const said = await texts(page);
  assert.ok(said.includes("Total Number of Training Days"), `the record page, not: ${said}`);
  await shot(page, shotName);
  await tapAfterGuard(page, RECORD_CONTINUE);
  return {
    reps: said[said.indexOf("Total Number of Reps Done") + 1],
    days: said[said.indexOf("Total Number of Training Days") + 1],
  };
}

test("a reset erases the record and its kept copies, in the page and in IndexedDB", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  await load(page);
  // A damaged file, so that the day's first store keeps a copy aside.
  await page.evaluate(() => Module.FS.writeFile("/data/savedata.ini", "\u0000damaged\n"));
  await persisted(page);
  await reload(page);
  assert.ok(await trainDay(page), "a new record starts with the first-run question");
  const first = await savedFile(page);
  assert.equal(keyOf(first, "Day"), "1");
  assert.notEqual(await savedFile(page, "savedata.ini.unreadable"), null, "the damaged one is kept");
  await persisted(page);
  await tapAfterGuard(page, RECORD_CONTINUE);
  await tapCard(page, "Not now");

  await tapAfterGuard(page, SETTINGS);
  await tapAfterGuard(page, SETTINGS_RESET);
  await shot(page, "23-reset-question.png");
  await tapAfterGuard(page, RESET_CONFIRM);
  await frames(page, 3);
  assert.equal(await savedFile(page), null, "the record is gone from the page");
  assert.equal(await savedFile(page, "savedata.ini.unreadable"), null, "and its kept copy");
  await persisted(page);
  assert.deepEqual((await storedNames(page)).filter((n) => n.startsWith("savedata")), [],
    "and both from IndexedDB");
  assert.deepEqual(await recordPage(page, "24-record-after-reset.png"), { reps: "0", days: "0" });

  assert.ok(await trainDay(page), "the first-run question comes back");
  const second = await savedFile(page);
  assert.equal(keyOf(second, "Day"), "1", "the next day starts a new record");
  assert.equal(keyOf(second, "Total"), keyOf(first, "Total"));
  await persisted(page);
  await tapAfterGuard(page, RECORD_CONTINUE);
  // The start menu has asked about reminders, once: stored before the reload, it is not asked again.
  await persisted(page);
  await reload(page);
  assert.equal(await savedFile(page), second, "the new record is what a reload brings back");
  assert.deepEqual(await recordPage(page, "25-record-after-reset-and-reload.png"),
    { reps: keyOf(first, "Total"), days: "1" });
  await context.close();
});

// ---- storage that fails --------------------------------------------------------------------------

test("with storage refused (a private window) the app says so and works", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context, {
    beforeLoad: () => Object.defineProperty(window, "indexedDB", { get: () => undefined }),
  });
  await load(page);
  assert.equal(await cardOpen(page), true);
  assert.match(await cardText(page), /cannot be kept/);
  await shot(page, "17-storage-refused.png");
  await tapCard(page, "OK");
  await page.waitForFunction(() => document.getElementById("cards").hidden, { timeout: 5000 });
  await tapAfterGuard(page, START_TRAINING);
  await page.waitForFunction(() => !document.getElementById("cards").hidden, { timeout: 5000 });
  await tapCard(page, "5");
  await tapCard(page, "OK");
  await frames(page, 3);
  assert.equal(keyOf(await savedFile(page), "Firsttime"), "0", "the day goes on in memory");
  await context.close();
});

test("a damaged file in IndexedDB is kept aside and the app starts afresh", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  await load(page);
  const damaged = "\u0000\u00ff[save1\nProgress=9\u0000\u0001garbage";
  await page.evaluate((text) => Module.FS.writeFile("/data/savedata.ini", text), damaged);
  await persisted(page);
  await reload(page);
  await tapAfterGuard(page, START_TRAINING);
  await page.waitForFunction(() => !document.getElementById("cards").hidden, { timeout: 5000 });
  // Answered from the keyboard this time.
  await page.keyboard.press("7");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("cards").hidden, { timeout: 5000 });
  await frames(page, 3);
  assert.equal(keyOf(await savedFile(page), "Progress"), "113", "7 pull ups place the user at Hard");
  const kept = await page.evaluate(() => Array.from(Module.FS.readFile("/data/savedata.ini.unreadable")));
  assert.deepEqual(Buffer.from(kept), Buffer.from(damaged, "utf8"));
  assert.equal(keyOf(await savedFile(page), "Firsttime"), "0");
  await shot(page, "18-after-damaged-file.png");
  await context.close();
});

// The record as IndexedDB holds it, read past the app.
async function storedRecord(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/data");
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction("FILE_DATA").objectStore("FILE_DATA")
        .get("/data/savedata.ini");
      get.onsuccess = () => {
        open.result.close();
        resolve(get.result ? new TextDecoder().decode(get.result.contents) : null);
      };
      get.onerror = () => reject(get.error);
    };
  }));
}

test("a store that will not give a file back is said plainly and nothing is written over it", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  await load(page);
  await tapAfterGuard(page, START_TRAINING);
  await page.waitForFunction(() => !document.getElementById("cards").hidden, { timeout: 5000 });
  await tapCard(page, "OK");
  await frames(page, 3);
  await persisted(page);
  const record = await storedRecord(page);
  assert.match(record, /Firsttime=0/);
  // A record the file system cannot make a file of.
  await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open("/data");
    open.onsuccess = () => {
      const tx = open.result.transaction("FILE_DATA", "readwrite");
      tx.objectStore("FILE_DATA").put({ timestamp: new Date(), contents: 7 }, "/data/odd");
      tx.oncomplete = () => { open.result.close(); resolve(); };
      tx.onerror = () => reject(tx.error);
    };
  }));
  await reload(page);
  assert.match(await cardText(page), /could not be read/);
  await shot(page, "20-store-unreadable.png");
  await tapCard(page, "OK");
  assert.equal(await savedFile(page), record, "what could be read is shown");
  await tapAfterGuard(page, START_TRAINING);
  await tap(page, OVERVIEW_START);
  await tapAfterGuard(page, SET_DONE);
  await frames(page, 3);
  assert.notEqual(await savedFile(page), record, "the set is in the page's record");
  assert.equal(await storedRecord(page), record, "the stored record is left as it was");
  await context.close();
});

test("a stored file in a form the store cannot take again is kept aside, said, stored afresh", async () => {
  const record = "[save1]\nFirsttime=0\nProgress=112\nTotal=40\nDay=2\n";
  for (const [form, timestamp] of [["a number", Date.now()], ["a string", "2024-05-01"],
    ["missing", undefined]]) {
    const context = await browser.createBrowserContext();
    const page = await openPhone(context);
    await load(page);
    await page.evaluate((text, time) => new Promise((resolve, reject) => {
      const open = indexedDB.open("/data");
      open.onsuccess = () => {
        const tx = open.result.transaction("FILE_DATA", "readwrite");
        tx.objectStore("FILE_DATA").put({ timestamp: time, mode: 0o100600,
          contents: new TextEncoder().encode(text) }, "/data/savedata.ini");
        tx.oncomplete = () => { open.result.close(); resolve(); };
        tx.onerror = () => reject(tx.error);
      };
    }), record, timestamp);
    await reload(page);
    assert.match(await cardText(page), /kept as savedata\.ini\.unreadable/, `timestamp ${form}`);
    if (form === "a number") await shot(page, "26-record-kept-aside.png");
    await tapCard(page, "OK");
    assert.equal(await savedFile(page), record, "the record reads as it was");
    assert.equal(await savedFile(page, "savedata.ini.unreadable"), record, "a copy is kept aside");
    await tapAfterGuard(page, START_TRAINING);
    await tap(page, OVERVIEW_START);
    await tapAfterGuard(page, SET_DONE);
    await frames(page, 3);
    await persisted(page);
    const now = await savedFile(page);
    assert.ok(Number(keyOf(now, "Total")) > 40, "the set is added to the record");
    assert.equal(await storedRecord(page), now, "and stored");
    await reload(page);
    assert.equal(await cardOpen(page), false, "the store holds it in the right form now");
    assert.equal(await savedFile(page), now);
    assert.equal(await savedFile(page, "savedata.ini.unreadable"), record);
    await context.close();
  }
});

test("a reminder that has come due is a card when the app opens", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  await load(page);
  // Fire time in days since 1970, title, text and tag, tab-separated.
  const due = `${(Date.now() - 60000) / 86400000}\tTime to Workout!\tYour back is waiting.\tdaily_reward\n`;
  const later = `${(Date.now() + 86400000) / 86400000}\tTime to Workout!\tTomorrow.\tdaily_reward\n`;
  await page.evaluate((text) => Module.FS.writeFile("/data/reminders.txt", text), due + later);
  await persisted(page);
  await reload(page);
  assert.match(await cardText(page), /Time to Workout![\s\S]*Your back is waiting\./);
  await shot(page, "19-reminder.png");
  await tapCard(page, "OK");
  await frames(page, 2);
  assert.equal(await savedFile(page, "reminders.txt"), later, "the shown one is taken out");
  await context.close();
});

test("a storage write that fails is said plainly and the record stays in the page", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  await load(page);
  // Every later write to IndexedDB fails, as in a full store.
  await page.evaluate(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function () {
      throw new DOMException("full", "QuotaExceededError");
    };
    window.restorePut = () => { IDBObjectStore.prototype.put = put; };
  });
  await tapAfterGuard(page, START_TRAINING);
  await page.waitForFunction(() => !document.getElementById("cards").hidden, { timeout: 5000 });
  await tapCard(page, "OK");
  await page.waitForFunction(() => /could not be saved/.test(document.getElementById("cards").innerText),
    { timeout: 10000 });
  await shot(page, "21-save-failed.png");
  await tapCard(page, "OK");
  assert.equal(keyOf(await savedFile(page), "Firsttime"), "0");
  await page.evaluate(() => window.restorePut());
  await persisted(page);
  await reload(page);
  assert.equal(keyOf(await savedFile(page), "Firsttime"), "0", "saved once the store takes it");
  await context.close();
});

// ---- keys and the screen reader's tree -----------------------------------------------------------

const AXE = require.resolve("axe-core/axe.min.js");

// The tree's heading: the screen's summary, or a card's title while one is open (the screens
// under a card are out of the tree).
async function heading(page) {
  const h = await page.waitForSelector("::-p-aria([role=\"heading\"])", { timeout: 5000 });
  return h.evaluate((e) => e.textContent);
}

async function ariaButton(page, name) {
  return page.waitForSelector(`::-p-aria([name=${JSON.stringify(name)}][role="button"])`,
    { timeout: 5000 });
}

// What a screen reader's user does there: the button to activate on each screen of a day.
const TREE_DAY = [
  { says: /^Main menu$/, press: "Today's Training", kind: "start menu" },
  { says: /^Training, level/, press: "Start Today", kind: "overview" },
  { says: /^Set \d of 3/, press: "Done", kind: "set" },
  { says: /^Rest, \d+ seconds$/, press: "Continue", kind: "rest" },
  { says: /^Rate the workout$/, press: "Just Right", kind: "rating" },
  { says: /^Record, page 1/, press: "Continue", kind: "record page" },
];
const DAY_DONE = { press: "Continue", kind: "day done" };

async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof axe !== "undefined"))) await page.addScriptTag({ path: AXE });
  const result = await page.evaluate(() => axe.run(document));
  return result.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
}

// The screen that is showing when the tree has settled on it.
async function settled(page) {
  await frames(page, 3);
  await sleep(50);
}

test("a whole first day through the accessibility tree alone, announced, with axe finding nothing", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  await load(page);
  const checked = new Map(); // what axe said on each kind of screen
  const check = async (kind) => {
    if (!checked.has(kind)) checked.set(kind, await axeViolations(page));
  };
  let sawRecord = false;
  let counted = false;
  for (let round = 0; round < 60; ++round) {
    await settled(page);
    if (await cardOpen(page)) {
      const dialog = await page.$("::-p-aria([role=\"dialog\"])");
      const name = await dialog.evaluate((d) => d.getAttribute("aria-label") ||
        document.getElementById(d.getAttribute("aria-labelledby")).textContent);
      assert.ok(name.length > 0, "a card has a name");
      if (name === "Advertisement") {
        await (await ariaButton(page, "Close")).evaluate((b) => b.click());
        continue;
      }
      if (name === "Reminders") {
        await check("reminders card");
        await (await ariaButton(page, "Not now")).evaluate((b) => b.click());
        continue;
      }
      await check("card");
      await (await ariaButton(page, "3")).evaluate((b) => b.click());
      await (await ariaButton(page, "OK")).evaluate((b) => b.click());
      continue;
    }
    const h = await heading(page);
    if (h === "Main menu" && sawRecord) break;
    const step = TREE_DAY.find((s) => s.says.test(h)) || DAY_DONE;
    // On a new screen the focus is on its heading.
    assert.equal(await page.evaluate(() => document.activeElement.tagName), "H1");
    await check(step.kind);
    if (step.kind === "record page") sawRecord = true;
    if (step.kind === "rest" && !counted) {
      // The first rest is counted out: its timer is said at the start, at 30 s, 10 s and the end.
      counted = true;
      const from = await page.evaluate(() => BW.stats.announced.length);
      const timer = await page.$("::-p-aria([role=\"timer\"])");
      assert.match(await timer.evaluate((t) => t.textContent), /^\d+ seconds left$/);
      await advance(page, 61000);
      await page.waitForFunction(() => !/^Rest/.test(document.querySelector("#tree h1").textContent),
        { timeout: 10000 });
      const said = await page.evaluate((f) => BW.stats.announced.slice(f - 1), from);
      assert.deepEqual(said.slice(0, 3), ["Rest, 60 seconds", "30 seconds left", "10 seconds left"]);
      assert.match(said[3], /^Time is up\. Set 2 of 3/);
      assert.equal(said.length, 4, `nothing more was said: ${said}`);
      continue;
    }
    await guard(page);
    // The interstitial may come up over the screen at any time.
    const button = await ariaButton(page, step.press).catch(() => null);
    if (button) await button.evaluate((b) => b.click());
    else assert.ok(await cardOpen(page), `no ${step.press} on ${h}`);
  }
  assert.ok(sawRecord, "the day ended on the record page");
  const ini = await savedFile(page);
  assert.equal(keyOf(ini, "Day"), "1", "the day is booked");

  await guard(page);
  await (await ariaButton(page, "Settings")).evaluate((b) => b.click());
  await settled(page);
  assert.equal(await heading(page), "Settings");
  await check("settings");
  // The canvas is out of the tree; the screen's own elements are in it.
  const names = [];
  const walk = (n) => { names.push(`${n.role}:${n.name}`); (n.children || []).forEach(walk); };
  walk(await page.accessibility.snapshot());
  assert.ok(names.includes("heading:Settings") && names.includes("button:Normal"), names.join());
  assert.ok(!names.some((n) => /^(canvas|img|image)/i.test(n)), names.join());
  for (const [kind, violations] of checked) assert.deepEqual(violations, [], `axe on ${kind}`);
  assert.deepEqual([...checked.keys()].sort(), ["card", "day done", "overview", "rating",
    "record page", "reminders card", "rest", "set", "settings", "start menu"], "axe saw every screen of the day");
  await context.close();
});

// Tabs until the tree's focus (which follows the app's) is on the named button; false when a card
// (the interstitial) came up meanwhile.
async function tabTo(page, name) {
  for (let i = 0; i < 16; ++i) {
    if (await cardOpen(page)) return false;
    if (await page.evaluate(() => document.activeElement.textContent) === name) return true;
    await page.keyboard.press("Tab");
    await frames(page, 2);
    await sleep(20);
  }
  assert.fail(`no focus on ${name}`);
}

test("a whole first day from the keyboard alone, the focus ring drawn where the tree's focus is", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  await load(page);
  await guard(page);
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  await frames(page, 2);
  await sleep(20);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Our Page",
    "Shift+Tab takes the last button, at the right of the bottom row");
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll("#tree button")]
    .map((b) => b.textContent)),
  ["Today's Training", "Full Version", "Records", "More Apps", "Settings", "Our Page"],
  "the tree lists the buttons in the keys' reading order");
  await shot(page, "30-focus-ring.png");
  let sawRecord = false;
  let rounds = 0;
  for (; rounds < 60; ++rounds) {
    await settled(page);
    if (await cardOpen(page)) {
      if (/Advertisement/.test(await cardText(page))) {
        await page.keyboard.press("Escape"); // closes the card
      } else {
        await page.keyboard.press("3");
        await page.keyboard.press("Enter");
      }
      await page.waitForFunction(() => document.getElementById("cards").hidden, { timeout: 5000 });
      continue;
    }
    const h = await page.evaluate(() => document.querySelector("#tree h1").textContent);
    if (h === "Main menu" && sawRecord) break;
    const step = TREE_DAY.find((s) => s.says.test(h)) || DAY_DONE;
    if (step.kind === "record page") {
      sawRecord = true;
      await page.keyboard.press("Escape"); // the way back
      continue;
    }
    await guard(page);
    if (await tabTo(page, step.press)) await page.keyboard.press(rounds % 2 ? "Enter" : " ");
  }
  assert.ok(sawRecord, "the day ended on the record page");
  assert.equal(keyOf(await savedFile(page), "Day"), "1", "the day is booked");

  // Arrows move along a row of choices, and Return takes the focused one.
  await guard(page);
  await tabTo(page, "Settings");
  await page.keyboard.press("Enter");
  await settled(page);
  await guard(page);
  const chosen = () => page.evaluate(() =>
    [...document.querySelectorAll("#tree button[aria-pressed=true]")].map((b) => b.textContent));
  const before = await chosen();
  await tabTo(page, before[0]);
  await page.keyboard.press("ArrowRight");
  await frames(page, 2);
  await sleep(20);
  const moved = await page.evaluate(() => document.activeElement.textContent);
  assert.notEqual(moved, before[0], "the arrow moved the focus along the row");
  await page.keyboard.press("Enter");
  await settled(page);
  assert.ok((await chosen()).includes(moved), `${moved} is chosen now`);
  await shot(page, "31-settings-focus.png");
  await context.close();
});

// Twelve logged days, as a phone would have kept them: a record page 2 with rows on it.
const TWELVE_DAYS = "[save1]\nFirsttime=0\nProgress=112\nTotal=186\nDay=12\n[Date]\n" +
  Array.from({ length: 12 }, (_, i) => `${i}=${i + 1}/12/2026\n`).join("") + "[Dailytotal]\n" +
  Array.from({ length: 12 }, (_, i) => `${i}=${10 + i}\n`).join("");

// A new run on that record, with the run's one interstitial come and closed (by closeAd), so that
// no card comes between what the test does next.
async function openRecord(context, closeAd) {
  const page = await openPhone(context);
  await load(page);
  await page.evaluate((text) => Module.FS.writeFile("/data/savedata.ini", text), TWELVE_DAYS);
  await persisted(page);
  await reload(page);
  // The interstitial is ready a few seconds into the run, on the page's clock.
  for (let i = 0; i < 40 && !(await page.$("#cards .ad")); ++i) await advance(page, 250);
  await page.waitForFunction(() => !!document.querySelector("#cards .ad"), { timeout: 10000 });
  await closeAd(page);
  await page.waitForFunction(() => document.getElementById("cards").hidden, { timeout: 5000 });
  await settled(page);
  return page;
}

// What a screen reader reads of the screen, in order, from the accessibility tree.
async function spoken(page) {
  const out = [];
  const walk = (n) => {
    if (n.role === "StaticText") out.push(n.name);
    (n.children || []).forEach(walk);
  };
  walk(await page.accessibility.snapshot());
  return out;
}

// The record page's two counts, as a screen reader reads them.
async function countsSaid(page) {
  const said = await spoken(page);
  const after = (label) => (said.includes(label) ? said[said.indexOf(label) + 1] : `no ${label}`);
  return { reps: after("Total Number of Reps Done"), days: after("Total Number of Training Days") };
}

const pressedOf = (page) => page.evaluate(() => [...document.querySelectorAll("#tree button[aria-pressed=true]")]
  .map((b) => b.textContent));

test("the record pages, the settings and a reset through the accessibility tree alone", async () => {
  const context = await browser.createBrowserContext();
  const page = await openRecord(context, async (p) => (await ariaButton(p, "Close")).evaluate((b) => b.click()));
  const activate = async (name) => {
    await guard(page);
    await (await ariaButton(page, name)).evaluate((b) => b.click());
    await settled(page);
    return heading(page);
  };
  assert.match(await activate("Records"), /^Record, page 1 of 4$/);
  assert.deepEqual(await countsSaid(page), { reps: "186", days: "12" });
  // The progress screen says each part of its picture; the figures follow the real date.
  assert.equal(await activate("Progress"), "Progress");
  const parts = await spoken(page);
  for (const part of [/^Streak: \d+ weeks$/, /^This week: \d+ of \d+ days$/,
    /^[A-Z][a-z]+ \d{4}: trained on \d+ days$/, /^Reps per week/]) {
    assert.ok(parts.some((t) => part.test(t)), `the tree says ${part}: ${parts.join(" | ")}`);
  }
  assert.deepEqual(await axeViolations(page), [], "axe on the progress screen");
  await shot(page, "32-tree-progress.png");
  assert.equal(await activate("Back"), "Record, page 1 of 4");
  assert.equal(await activate("Next"), "Record, page 2 of 4");
  assert.ok((await spoken(page)).includes("7/12/2026"), "page 2 lists the older days");
  assert.deepEqual(await axeViolations(page), [], "axe on a record page 2");
  await shot(page, "32-tree-record-page-2.png");
  assert.equal(await activate("Previous"), "Record, page 1 of 4");
  assert.equal(await activate("Continue"), "Main menu");

  assert.equal(await activate("Settings"), "Settings");
  assert.deepEqual(await pressedOf(page), ["Normal", "Level 1"]);
  await activate("Hard");
  await activate("Level 4");
  assert.deepEqual(await pressedOf(page), ["Hard", "Level 4"], "aria-pressed follows the choice");
  assert.equal(keyOf(await savedFile(page), "Progress"), "413");

  // The language line opens the nine languages, each in its own name, the one in use pressed.
  assert.equal(await activate("Options"), "Options");
  assert.equal(await activate("Language"), "Language");
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll("#tree button")]
    .map((b) => b.textContent)),
  ["English", "Deutsch", "Français", "Español", "Italiano", "Português (Brasil)", "Nederlands",
    "Polski", "Русский", "Back"]);
  assert.deepEqual(await pressedOf(page), ["English"]);
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll("#tree button")]
    .map((b) => b.lang)), ["en", "de", "fr", "es", "it", "pt-BR", "nl", "pl", "ru", ""],
  "each name is marked as of its own language, for a reader to say it so");
  assert.deepEqual(await axeViolations(page), [], "axe on the list of languages");
  assert.equal(await activate("Deutsch"), "Optionen", "a choice speaks at once, back on the options");
  assert.equal(await activate("Sprache"), "Sprache");
  assert.deepEqual(await pressedOf(page), ["Deutsch"]);
  assert.equal(await activate("English"), "Options");
  assert.equal(await activate("Back"), "Settings");

  assert.equal(await activate("Reset Everything"), "Reset everything?");
  assert.deepEqual(await axeViolations(page), [], "axe on the reset question");
  await shot(page, "33-tree-reset-question.png");
  assert.equal(await activate("Reset Everything"), "Main menu");
  assert.equal(await savedFile(page), null, "the record is erased");
  await activate("Records");
  assert.deepEqual(await countsSaid(page), { reps: "0", days: "0" });
  await context.close();
});

test("the record pages, the settings and a reset from the keyboard alone", async () => {
  const context = await browser.createBrowserContext();
  const page = await openRecord(context, (p) => p.keyboard.press("Escape"));
  const focused = () => page.evaluate(() => document.activeElement.textContent);
  const press = async (key, shift = false) => {
    if (shift) await page.keyboard.down("Shift");
    await page.keyboard.press(key);
    if (shift) await page.keyboard.up("Shift");
    await frames(page, 2);
    await sleep(20);
  };
  // Once the new screen takes keys, Tab to the button and press Return.
  const choose = async (name) => {
    await guard(page);
    assert.ok(await tabTo(page, name), `no card came over ${name}`);
    await press("Enter");
    await settled(page);
    return heading(page);
  };
  assert.match(await choose("Records"), /^Record, page 1 of 4$/);
  assert.deepEqual(await countsSaid(page), { reps: "186", days: "12" });
  await guard(page);
  await press("Tab");
  assert.equal(await focused(), "Progress", "Tab takes the page's first button, above the title");
  await press("Tab");
  assert.equal(await focused(), "Next");
  await press("Enter");
  await settled(page);
  assert.equal(await heading(page), "Record, page 2 of 4");
  await shot(page, "34-keys-record-page-2.png");
  assert.equal(await choose("Previous"), "Record, page 1 of 4");
  await guard(page);
  await press("Escape");
  await settled(page);
  assert.equal(await heading(page), "Main menu");

  assert.equal(await choose("Settings"), "Settings");
  await guard(page);
  assert.ok(await tabTo(page, "Normal"));
  await press("ArrowRight");
  await press(" ");
  assert.ok(await tabTo(page, "Level 1"));
  await press("ArrowRight");
  await press("ArrowRight");
  assert.equal(await focused(), "Level 3");
  await press("Enter");
  await settled(page);
  assert.deepEqual(await pressedOf(page), ["Hard", "Level 3"], "aria-pressed follows the choice");
  assert.equal(keyOf(await savedFile(page), "Progress"), "313");
  await shot(page, "35-keys-settings-changed.png");

  assert.equal(await choose("Reset Everything"), "Reset everything?");
  assert.equal(await choose("Reset Everything"), "Main menu");
  assert.equal(await savedFile(page), null, "the record is erased");
  await choose("Records");
  assert.deepEqual(await countsSaid(page), { reps: "0", days: "0" });
  await shot(page, "36-keys-record-after-reset.png");
  await context.close();
});

test("focusing a button of the tree puts the app's focus ring there; touches leave no ring", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  await load(page);
  const rings = () => page.evaluate(() => BW.stats.rings);
  await page.evaluate(() => {
    BW.stats.rings = [];
    const draw = BW.focus;
    BW.focus = (...r) => { BW.stats.rings.push(r); draw(...r); };
  });
  await tapAfterGuard(page, START_RECORDS);
  await settled(page);
  assert.deepEqual(await rings(), [], "no ring for a touch");
  await (await ariaButton(page, "Next")).focus();
  await settled(page);
  const drawn = await rings();
  assert.ok(drawn.length > 0, "the ring follows the tree's focus");
  const next = await page.evaluate(() => {
    const b = document.activeElement.style;
    return [b.left, b.top, b.width, b.height].map((v) => parseFloat(v));
  });
  const [x, y, w, h] = drawn[drawn.length - 1];
  assert.deepEqual(next.map((v) => Number(v.toFixed(2))),
    [x / 640 * 100, y / 960 * 100, w / 640 * 100, h / 960 * 100].map((v) => Number(v.toFixed(2))),
    "the ring is where the focused element is");
  await page.keyboard.press("Tab");
  await frames(page, 2);
  await sleep(20);
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Share on Facebook",
    "Tab goes on from the element that was focused");
  for (let i = 0; i < 2; ++i) {
    await page.keyboard.press("Tab");
    await frames(page, 2);
    await sleep(20);
  }
  assert.equal(await page.evaluate(() => document.activeElement.textContent), "Progress",
    "and wraps to the first");
  await context.close();
});

test("an idle start menu hands the tree nothing, and with reduced motion its icon stands still", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context);
  await load(page);
  await sleep(3000); // the artwork of the other screens loads meanwhile
  await page.evaluate(() => {
    window.iconFrames = new Set();
    const draw = BW.image;
    BW.image = (name, frame, x, y) => {
      if (name === "icon") {
        window.iconFrames.add(frame);
        window.iconFrame = frame;
      }
      draw(name, frame, x, y);
    };
  });
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const busy = async () => (await cdp.send("Performance.getMetrics")).metrics
    .find((m) => m.name === "TaskDuration").value;
  const updates = await page.evaluate(() => BW.stats.treeUpdates);
  // Each timer and animation frame the page asks for is a wake of its thread.
  await page.evaluate(() => {
    window.wakes = { setTimeout: 0, requestAnimationFrame: 0 };
    for (const name of Object.keys(window.wakes)) {
      const ask = window[name];
      window[name] = (...args) => (++window.wakes[name], ask(...args));
    }
  });
  // What the idle page costs is measured in real time; its 20 s more are on its clock.
  const [busy0, t0] = [await busy(), Date.now()];
  await sleep(5000);
  const seconds = (Date.now() - t0) / 1000;
  figures.idle_start_menu_core_share = Number(((await busy() - busy0) / seconds).toFixed(4));
  const wakes = await page.evaluate(() => window.wakes);
  figures.idle_start_menu_wakes_per_s = Object.fromEntries(Object.entries(wakes)
    .map(([name, n]) => [name, Number((n / seconds).toFixed(2))]));
  await advance(page, 20000);
  assert.equal(await page.evaluate(() => BW.stats.treeUpdates), updates, "the tree is not rebuilt");
  assert.ok(await page.evaluate(() => window.iconFrames.size > 1), "the icon moves");
  // Its frames were copied from pictures at the screen's size, each onto whole pixels of its
  // rectangle alone, and left nothing of the one before: drawn whole at the same frame of the
  // icon, the layout is the same.
  assert.ok(await page.evaluate(() => BW.stats.copiedPictures > 0), "pictures are copied at the screen's size");
  const leftBehind = await page.evaluate(async () => {
    const c = document.getElementById("screen");
    const layout = () => c.getContext("2d").getImageData(0, 0, c.width,
      Math.floor(BW.bannerBox().y * BW.view.ratio) - 1).data;
    const drawn = (n) => new Promise((resolve) => {
      const wait = () => (BW.stats.drawn > n ? resolve() : requestAnimationFrame(wait));
      wait();
    });
    for (let attempt = 0; attempt < 10; ++attempt) {
      await drawn(BW.stats.drawn);
      const [frame, animated] = [window.iconFrame, layout()];
      const n = BW.stats.drawn;
      BW.setView(BW.view.scale, BW.view.x, BW.view.y, BW.view.ratio);
      Module._bw_invalidate();
      await drawn(n);
      if (window.iconFrame !== frame) continue;
      const whole = layout();
      return whole.filter((v, i) => v !== animated[i]).length;
    }
    return null;
  });
  assert.equal(leftBehind, 0, "the icon's frames leave nothing behind");

  await page.emulateMediaFeatures([{ name: "prefers-reduced-motion", value: "reduce" }]);
  await page.waitForFunction(() => BW.reduceMotion(), { timeout: 5000 });
  await advance(page, 200);
  await page.evaluate(() => window.iconFrames.clear());
  await advance(page, 5000);
  assert.deepEqual(await page.evaluate(() => [...window.iconFrames]).then((f) => f.filter((n) => n !== 0)),
    [], "the icon stands still");
  await context.close();
});

// ---- the same pictures as the headless shot ------------------------------------------------------

// The share of pixels that differ between the browser's picture and the headless one, with a
// picture of where.
async function differences(page, browserPng, headlessPng) {
  return page.evaluate(async (a, b) => {
    const pixels = async (b64) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height);
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    // A pixel differs when nothing within one pixel of it in the other picture is close to it:
    // glyphs smoothed and spaced by other rules are not a difference, a thing moved or
    // coloured otherwise is. The differing pixels in red over a faint copy of the headless one.
    const { width, height } = p;
    const near = (a, b, x, y) => {
      const i = (y * width + x) * 4;
      for (let dy = -1; dy <= 1; ++dy) {
        for (let dx = -1; dx <= 1; ++dx) {
          const u = x + dx;
          const v = y + dy;
          if (u < 0 || v < 0 || u >= width || v >= height) continue;
          const j = (v * width + u) * 4;
          if (Math.abs(a[i] - b[j]) <= 64 && Math.abs(a[i + 1] - b[j + 1]) <= 64 &&
              Math.abs(a[i + 2] - b[j + 2]) <= 64) return true;
        }
      }
      return false;
    };
    const out = new ImageData(width, height);
    let differing = 0;
    for (let y = 0; y < height; ++y) {
      for (let x = 0; x < width; ++x) {
        const i = (y * width + x) * 4;
        const d = !near(p.data, q.data, x, y) || !near(q.data, p.data, x, y);
        const faint = 192 + (q.data[i] >> 2);
        out.data.set(d ? [255, 0, 0, 255] : [faint, faint, faint, 255], i);
        if (d) differing++;
      }
    }
    const c = new OffscreenCanvas(p.width, p.height);
    c.getContext("2d").putImageData(out, 0, 0);
    const blob = await c.convertToBlob({ type: "image/png" });
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    return { diff: differing / (width * height), picture: btoa(text) };
  }, browserPng.toString("base64"), fs.readFileSync(headlessPng).toString("base64"));
}

test("the browser draws the same screen as the headless shot", async (t) => {
  if (!fs.existsSync(NATIVE)) {
    t.skip(`no native app at ${NATIVE}`);
    return;
  }
  const context = await browser.createBrowserContext();
  const page = await openPhone(context, {
    viewport: { width: 640, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
  });
  await load(page);
  const ini = "[save1]\nFirsttime=0\nProgress=532\nTotal=40\nDay=2\n";
  await page.evaluate((text) => Module.FS.writeFile("/data/savedata.ini", text), ini);
  await persisted(page);
  await reload(page);
  await guard(page);
  await tapAfterGuard(page, START_TRAINING);
  await frames(page, 5);
  const browserPng = await page.screenshot({ clip: { x: 0, y: 0, width: 640, height: 960 } });
  fs.writeFileSync(path.join(OUT, "22-overview-browser.png"), browserPng);

  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "bw-shot-"));
  try {
    fs.writeFileSync(path.join(dir, "savedata.ini"), ini);
    const headlessPng = path.join(OUT, "22-overview-headless.png");
    execFileSync(NATIVE, ["--headless", "--script", "-", "--data-dir", dir], {
      input: `frames 15\npress 320 640\nframes 5\nshot ${headlessPng}\n`,
    });
    const { diff, picture } = await differences(page, browserPng, headlessPng);
    fs.writeFileSync(path.join(OUT, "22-overview-differences.png"), Buffer.from(picture, "base64"));
    figures.overview_pixels_differing = Number(diff.toFixed(5));
    assert.ok(diff < 0.005, `${(diff * 100).toFixed(2)} % of the pixels differ`);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
    await context.close();
  }
});

test("with the system dark the page is dark from its first paint, as the headless dark shot, and follows the system", async (t) => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context, {
    viewport: { width: 640, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
  });
  const asked = [];
  page.on("request", (r) => asked.push(new URL(r.url()).pathname));
  await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
  const palette = fs.readFileSync(path.join(SITE, "palette.txt"), "utf8");
  const colour = (prefix) => palette.match(new RegExp(`^${prefix}background (\\d+) (\\d+) (\\d+)$`, "m"))
    .slice(1).map(Number);
  const [dark, light] = [colour("dark "), colour("")];
  // Before the page's script runs, the style sheet alone paints the background dark.
  await page.goto(base + "app.css");
  await page.setContent('<link rel="stylesheet" href="app.css"><body></body>', { waitUntil: "load" });
  assert.equal(await page.evaluate(() => getComputedStyle(document.body).backgroundColor),
    `rgb(${dark.join(", ")})`);
  await page.goto(base, { waitUntil: "load" });
  await started(page);
  try {
    const pixel = () => page.evaluate(() => [...document.getElementById("screen").getContext("2d")
      .getImageData(5, 5, 1, 1).data].slice(0, 3));
    const state = () => page.evaluate(() => ({
      theme: document.documentElement.dataset.theme,
      bar: document.querySelector('meta[name="theme-color"]').content,
      body: getComputedStyle(document.body).backgroundColor,
    }));
    const rgb = (c) => `rgb(${c.join(", ")})`;
    await frames(page, 3);
    assert.deepEqual(await pixel(), dark);
    assert.deepEqual(await state(), { theme: "dark", bar: rgb(dark), body: rgb(dark) });
    assert.ok(asked.some((p) => p.startsWith("/images/dark/")), "the dark pictures are asked for");

    const ini = "[save1]\nFirsttime=0\nProgress=532\nTotal=40\nDay=2\n";
    await page.evaluate((text) => Module.FS.writeFile("/data/savedata.ini", text), ini);
    await persisted(page);
    await reload(page);
    await sleep(GUARD_MS);
    await tapAfterGuard(page, START_TRAINING);
    await frames(page, 5);
    const browserPng = await page.screenshot({ clip: { x: 0, y: 0, width: 640, height: 960 } });
    fs.writeFileSync(path.join(OUT, "23-dark-overview-browser.png"), browserPng);
    if (fs.existsSync(NATIVE)) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "bw-shot-"));
      try {
        fs.writeFileSync(path.join(dir, "savedata.ini"), ini);
        const headlessPng = path.join(OUT, "23-dark-overview-headless.png");
        execFileSync(NATIVE, ["--headless", "--script", "-", "--data-dir", dir, "--theme", "dark"], {
          input: `frames 15\npress 320 640\nframes 5\nshot ${headlessPng}\n`,
        });
        const { diff, picture } = await differences(page, browserPng, headlessPng);
        fs.writeFileSync(path.join(OUT, "23-dark-overview-differences.png"), Buffer.from(picture, "base64"));
        figures.dark_overview_pixels_differing = Number(diff.toFixed(5));
        assert.ok(diff < 0.005, `${(diff * 100).toFixed(2)} % of the pixels differ`);
      } finally {
        fs.rmSync(dir, { recursive: true, force: true });
      }
    } else {
      t.diagnostic(`no native app at ${NATIVE}: no comparison`);
    }

    // The system turns light with the page open: the next frames are light.
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "light" }]);
    // Once the page has heard of it, which wakes the app at rest.
    await page.waitForFunction(() => !BW.prefersDark(), { timeout: 5000 });
    await frames(page, 3);
    assert.deepEqual(await pixel(), light);
    assert.equal((await state()).theme, "light");
    // The dark pictures fetched are kept for a start with no network.
    await page.waitForFunction(async () => (await navigator.serviceWorker.getRegistration())?.active?.state === "activated",
      { timeout: 60000 });
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
    await page.evaluate(() => fetch("images/dark/training/0.svg").then((r) => r.text()));
    await page.waitForFunction(async () => Boolean(await caches.match("images/dark/training/0.svg")),
      { timeout: 30000, polling: 200 });
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// ---- the daily copies ----------------------------------------------------------------------------

test("the daily copies live in IndexedDB, a damaged record offers the newest, storage is kept", async () => {
  const context = await browser.createBrowserContext();
  const page = await openPhone(context, {
    // Counts the requests to keep the site's storage, whatever the browser answers them.
    beforeLoad: () => {
      window.persistAsked = 0;
      const storage = navigator.storage;
      if (storage && storage.persist) {
        const ask = storage.persist.bind(storage);
        storage.persist = () => { window.persistAsked++; return ask(); };
      }
    },
  });
  await load(page);
  const record = "[save1]\nFirsttime=0\nProgress=111\nTotal=7\nDay=1\n\n[Date]\n0=1/1/2020\n\n" +
    "[Dailytotal]\n0=7\n";
  const old = [1, 2, 3, 4, 5, 6, 7].map((d) => `backups/savedata-2020-01-0${d}.ini`);
  await page.evaluate((text, names) => {
    Module.FS.writeFile("/data/savedata.ini", text);
    Module.FS.mkdir("/data/backups", 0o700);
    for (const n of names) Module.FS.writeFile("/data/" + n, text);
  }, record, old);
  await persisted(page);
  await reload(page);
  assert.equal(await savedFile(page, old[0]), record, "copies in a folder come back from IndexedDB");
  assert.equal(await page.evaluate(() => window.persistAsked), 0, "nothing asked before a workout");

  await trainDay(page);
  await persisted(page);
  const today = await page.evaluate(() => {
    const d = new Date();
    const two = (n) => String(n).padStart(2, "0");
    return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
  });
  const copy = `backups/savedata-${today}.ini`;
  assert.equal(await savedFile(page, copy), record, "the record as it was before the day's first store");
  const stored = await storedNames(page);
  assert.ok(stored.includes(copy), `today's copy is in IndexedDB: ${stored}`);
  assert.ok(!stored.includes(old[0]), "the oldest, let go for the seventh, is gone from IndexedDB");
  assert.equal(await page.evaluate(() => window.persistAsked), 1, "asked once, after the workout");
  await tapAfterGuard(page, RECORD_CONTINUE);

  await page.evaluate(() => Module.FS.writeFile("/data/savedata.ini", "\u0000damaged\n"));
  await persisted(page);
  await reload(page);
  await page.waitForFunction((d) => document.getElementById("cards").innerText.includes(d),
    { timeout: 5000 }, `Restore the copy of ${today}?`);
  await shot(page, "26-restore-offer.png");
  await tapCard(page, "Yes");
  await frames(page, 3);
  assert.equal(await savedFile(page), record, "the copy is the record again");
  assert.equal(await savedFile(page, "savedata.ini.replaced"), "\u0000damaged\n");
  assert.deepEqual(await recordPage(page, "27-record-after-restore.png"), { reps: "7", days: "1" });
  await context.close();
});

// ---- the record in the user's hands ------------------------------------------------------------

test("the options back up and export as downloads and merge a picked file, shown on the record page", async () => {
  const OPTIONS = [320, 631];
  const BACK_UP = [128, 705];
  const RESTORE = [320, 705];
  const EXPORT = [512, 705];
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "bw-files-"));
  const context = await browser.createBrowserContext();
  try {
    const cdp = await browser.target().createCDPSession();
    await cdp.send("Browser.setDownloadBehavior",
      { behavior: "allow", browserContextId: context.id, downloadPath: dir });
    const downloaded = async (name) => {
      const file = path.join(dir, name);
      for (let i = 0; i < 100 && !fs.existsSync(file); ++i) await sleep(100);
      assert.ok(fs.existsSync(file), `${name} was downloaded, not: ${fs.readdirSync(dir)}`);
      return fs.readFileSync(file, "utf8");
    };
    const page = await openPhone(context);
    await load(page);
    const mine = "[save1]\nFirsttime=0\nProgress=212\nDay=2\nTotal=22\n[Date]\n0=20/12/2026\n" +
      "1=21/12/2026\n[Dailytotal]\n0=10\n1=12\n";
    await page.evaluate((t) => Module.FS.writeFile("/data/savedata.ini", t), mine);
    await persisted(page);
    await reload(page);
    const today = await page.evaluate(() => {
      const d = new Date();
      const two = (n) => String(n).padStart(2, "0");
      return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
    });

    await adOutOfTheWay(page);
    await tapAfterGuard(page, SETTINGS);
    await tapAfterGuard(page, OPTIONS);
    await shot(page, "40-options-record-files.png");
    await tapAfterGuard(page, BACK_UP);
    assert.equal(await downloaded(`back-workout-backup-${today}.ini`), mine);
    await tapAfterGuard(page, EXPORT);
    const csv = await downloaded(`back-workout-${today}.csv`);
    assert.match(csv, /^index,date,reps\n0,20\/12\/2026,10\n1,21\/12\/2026,12\n/);
    assert.match(csv, /total reps,22\ntraining days,2\n$/);
    await dismissAd(page); // the interstitial may come up at any time
    assert.equal(await cardOpen(page), false, "a download says nothing more");

    // The card that says what became of a picked file, past an interstitial that may come first.
    const pick = async (file, says) => {
      await guard(page);
      const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 5000 }),
        touch(page, RESTORE)]);
      assert.equal(chooser.isMultiple(), false);
      await chooser.accept([file]);
      for (let i = 0; i < 50 && !says.test(await cardText(page)); ++i) {
        await dismissAd(page);
        await sleep(100);
      }
      assert.match(await cardText(page), says);
    };
    const notRecord = path.join(dir, "notes.ini");
    fs.writeFileSync(notRecord, "[other]\nTotal=5\n");
    await pick(notRecord, /notes\.ini is not a Back Workout record/);
    await tapCard(page, "OK");
    assert.equal(await savedFile(page), mine);

    const theirs = "[save1]\nFirsttime=0\nProgress=322\nDay=3\nTotal=61\n[Date]\n0=18/12/2026\n" +
      "1=19/12/2026\n2=20/12/2026\n[Dailytotal]\n0=17\n1=20\n2=24\n";
    const backup = path.join(dir, "back-workout-backup-2026-12-20.ini");
    fs.writeFileSync(backup, theirs);
    // A picked record is merged into this one once the card that asks is answered yes; the
    // question changes nothing before it.
    await pick(backup, /Merge the record of 20\/12\/2026 into yours\?/);
    assert.equal(await savedFile(page), mine, "nothing changes before the answer");
    await shot(page, "41-merge-question.png");
    await tapCard(page, "Yes");
    for (let i = 0; i < 50 && !/is merged into yours/.test(await cardText(page)); ++i) {
      await dismissAd(page);
      await sleep(100);
    }
    assert.match(await cardText(page),
      /back-workout-backup-2026-12-20\.ini is merged into yours\. The one before the merge is kept aside\./);
    assert.doesNotMatch(await cardText(page), /\/data/, "no path the user cannot reach");
    await frames(page, 3);
    await shot(page, "42-merged-record.png");
    const said = await texts(page);
    assert.equal(said[said.indexOf("Total Number of Reps Done") + 1], "83", said.join("|"));
    assert.equal(said[said.indexOf("Total Number of Training Days") + 1], "5");
    await tapCard(page, "OK");
    const merged = await savedFile(page);
    assert.match(merged, /^\[save1\]\nFirsttime=0\nProgress=322\nDay=5\nTotal=83\n/, merged);
    assert.equal(await savedFile(page, "savedata.ini.replaced"), mine, "the old record is kept aside");
    await persisted(page);
    await reload(page);
    assert.equal(await savedFile(page), merged, "the merged record is what a reload brings back");
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test("the Sync line opens the WebDAV form: labelled fields with the browser's hints, refused for http:// elsewhere, kept for this machine", async () => {
  const OPTIONS = [320, 631];
  const PASSWORD = "app-pw-Kw7#x";
  const context = await browser.createBrowserContext();
  try {
    const page = await openPhone(context);
    await load(page);
    await adOutOfTheWay(page);
    await tapAfterGuard(page, SETTINGS);
    await tapAfterGuard(page, OPTIONS);
    await guard(page);
    // Through the page's mirror of the screen, as a screen reader presses it.
    const treeTap = (name) => page.evaluate((n) =>
      [...document.querySelectorAll("#tree button")].find((b) => b.textContent === n).click(), name);
    await treeTap("Sync");
    await page.waitForFunction(() => /WebDAV server of yours/.test(document.getElementById("cards").innerText));
    await tapCard(page, "A WebDAV server");
    await page.waitForSelector("#cards form.server-form");
    const form = () => page.evaluate(() => {
      const card = document.querySelector("#cards .card");
      return {
        dialog: [card.getAttribute("role"), card.getAttribute("aria-modal"),
          document.getElementById(card.getAttribute("aria-labelledby")).textContent],
        words: document.getElementById(card.getAttribute("aria-describedby")).textContent,
        fields: [...card.querySelectorAll("form input")].map((e) => ({
          label: e.labels[0].textContent, type: e.type, autocomplete: e.autocomplete,
          inputmode: e.getAttribute("inputmode"), value: e.value })),
        buttons: [...card.querySelectorAll("form button")].map((b) => `${b.type} ${b.textContent}`),
      };
    });
    const field = (label, type, autocomplete, inputmode, value = "") =>
      ({ label, type, autocomplete, inputmode, value });
    const empty = await form();
    assert.deepEqual(empty.dialog, ["dialog", "true", "Sync through a WebDAV server"]);
    assert.deepEqual(empty.fields, [field("Address", "url", "url", "url"),
      field("User name", "text", "username", "text"),
      field("Password", "password", "current-password", "text")]);
    assert.deepEqual(empty.buttons, ["submit OK", "button Cancel"]);
    await page.waitForFunction(() => document.activeElement.id === "sync-url", { timeout: 5000 });

    await page.keyboard.type("http://cloud.example.org/dav/");
    await page.keyboard.press("Tab");
    await page.keyboard.type("anna");
    await page.keyboard.press("Tab");
    await page.keyboard.type(PASSWORD);
    await shot(page, "45-sync-form.png");
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => /must start with https/.test(document.getElementById("cards").innerText),
      { timeout: 5000 });
    const refused = await form();
    assert.match(refused.words, /^The sync address must start with https:\/\/ \(http:\/\/ only on this device\)\.$/);
    assert.deepEqual(refused.fields.map((f) => f.value), ["http://cloud.example.org/dav/", "anna", ""],
      "the address and user come back, the password never");
    assert.equal(await savedFile(page, "sync-password"), null);

    await page.$eval("#sync-url", (e) => { e.value = "http://127.0.0.1:9/dav/"; });
    await page.type("#sync-password", PASSWORD);
    await tapCard(page, "OK");
    await page.waitForFunction(() => document.getElementById("cards").hidden, { timeout: 5000 });
    await persisted(page);
    const options = await savedFile(page, "options.ini");
    assert.match(options, /^Sync address=http:\/\/127\.0\.0\.1:9\/dav\/$/m, options);
    assert.match(options, /^Sync user=anna$/m, options);
    assert.equal(await savedFile(page, "sync-password"), `http://127.0.0.1:9/dav/\nanna\n${PASSWORD}\n`);
    assert.equal(await page.evaluate(() => Module.FS.stat("/data/sync-password").mode & 0o777), 0o600);
    for (const name of ["options.ini", "savedata.ini"]) {
      assert.ok(!String(await savedFile(page, name)).includes(PASSWORD), `no password in ${name}`);
    }

    // Opened again: filled with what is kept, but for the password; Escape leaves it as it was.
    await guard(page);
    await treeTap("Sync");
    await tapCard(page, "A WebDAV server");
    await page.waitForSelector("#cards form.server-form");
    assert.deepEqual((await form()).fields.map((f) => f.value), ["http://127.0.0.1:9/dav/", "anna", ""]);
    await page.waitForFunction(() => document.activeElement.id === "sync-password", { timeout: 5000 });
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.getElementById("cards").hidden, { timeout: 5000 });
    assert.equal(await savedFile(page, "sync-password"), `http://127.0.0.1:9/dav/\nanna\n${PASSWORD}\n`);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// ---- the coach by ear and by touch ---------------------------------------------------------------

test("a day is coached through the page's speech and vibration, in a voice of the page's language", async () => {
  const context = await browser.createBrowserContext();
  try {
    // The page's speech and vibration, recorded in place of a voice and a motor.
    const page = await openPhone(context, { beforeLoad: () => {
      const heard = { spoken: [], vibrations: [] };
      window.coachHeard = heard;
      const voices = [{ name: "French", lang: "fr-FR", localService: true },
        { name: "English online", lang: "en-US", localService: false },
        { name: "English here", lang: "en-GB", localService: true }];
      window.SpeechSynthesisUtterance = class {
        constructor(text) { this.text = text; this.voice = null; this.rate = 1; }
      };
      const synth = { speak: (u) => heard.spoken.push({ text: u.text, voice: u.voice?.name, rate: u.rate }),
        getVoices: () => voices, cancel: () => {}, addEventListener: () => {} };
      Object.defineProperty(window, "speechSynthesis", { value: synth, configurable: true });
      Object.defineProperty(Navigator.prototype, "vibrate",
        { value: (ms) => heard.vibrations.push(ms) > 0, configurable: true });
    } });
    await load(page);
    assert.ok(await trainDay(page), "a first run, answered 3: 5, 5 and 2 reps");
    await frames(page, 5);
    const heard = await page.evaluate(() => window.coachHeard);
    const said = heard.spoken.filter((s) => s.text !== "");
    assert.deepEqual(said.map((s) => s.text), [
      "Set 1 of 3, lower back. 5 repetitions.", "Rest for 60 seconds.",
      "Set 2 of 3, neck. 5 repetitions.", "Rest for 60 seconds.",
      "Set 3 of 3, upper back. 2 repetitions.", "Well done! That's today's workout.",
    ], "each set, each rest and the day's end; no countdown after a rest cut short");
    for (const s of said) {
      assert.equal(s.voice, "English here", "a voice of the page's language, on the device");
      assert.equal(s.rate, 0.9);
    }
    assert.deepEqual(heard.vibrations, [600], "a buzz when the day is done, none for rests cut short");
    assert.deepEqual(await page.evaluate(() => BW.stats.cues), ["chime", "chime", "chime", "finish"],
      "the cues sound through Web Audio");
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// ---- reminders as the browser's notifications ----------------------------------------------------

test("reminders: allowed on the card, shown by the service worker's periodic sync once, not again by the app", async () => {
  const context = await browser.createBrowserContext();
  const origin = new URL(base).origin;
  await context.setPermission(origin, ...["notifications", "periodic-background-sync"]
    .map((name) => ({ permission: { name }, state: "granted" })));
  // The page's clock three days back, so that the reminder the day books is due by now.
  const page = await openPhone(context, {
    beforeLoad: () => {
      const RealDate = Date;
      const offset = -3 * 86400000;
      globalThis.Date = class extends RealDate {
        constructor(...args) {
          if (args.length === 0) super(RealDate.now() + offset);
          else super(...args);
        }
        static now() { return RealDate.now() + offset; }
        static [Symbol.hasInstance](value) { return value instanceof RealDate; }
      };
    },
  });
  const cdp = await page.createCDPSession();
  const registrations = new Map();
  cdp.on("ServiceWorker.workerRegistrationUpdated", ({ registrations: list }) => {
    for (const r of list) if (!r.isDeleted) registrations.set(r.scopeURL, r.registrationId);
  });
  await cdp.send("ServiceWorker.enable");
  try {
    await load(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    assert.ok(await trainDay(page), "a first run");
    const booked = await savedFile(page, "reminders.txt");
    const [fire, , body] = booked.trim().split("\t");
    assert.ok(Number(fire) * 86400000 < Date.now(), "the booked reminder is due by the real clock");
    await tapAfterGuard(page, RECORD_CONTINUE);
    await page.waitForFunction(() => /Remind me/.test(document.getElementById("cards").innerText),
      { timeout: 5000 });
    await shot(page, "30-remind-me.png");
    await tapCard(page, "Remind me");
    // Allowed, with the worker woken now and then: the options have nothing to explain.
    await page.waitForFunction(() => BW.reminderReach() === 0, { timeout: 5000 });
    assert.deepEqual(await page.evaluate(async () =>
      (await navigator.serviceWorker.ready).periodicSync.getTags()), ["reminders"]);
    await frames(page, 2);
    assert.match(await savedFile(page, "options.ini"), /^Asked about reminders=remind me$/m);
    await persisted(page);

    // The app closed, the browser wakes the worker.
    await page.goto("about:blank");
    const registrationId = registrations.get(base);
    assert.ok(registrationId, "the worker is registered for the site");
    const notifications = async () => {
      await page.goto(base + "manifest.webmanifest");
      const shown = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const list = await registration.getNotifications({ tag: "daily_reward" });
        for (const n of list) n.close();
        return list.map((n) => ({ title: n.title, body: n.body, icon: n.icon }));
      });
      await page.goto("about:blank");
      return shown;
    };
    const sync = () => cdp.send("ServiceWorker.dispatchPeriodicSyncEvent",
      { origin, registrationId, tag: "reminders" });
    await sync();
    let shown = [];
    for (let tries = 0; tries < 20 && shown.length === 0; ++tries) {
      await sleep(250);
      shown = await notifications();
    }
    assert.deepEqual(shown, [{ title: "Time to Workout!", body, icon: base + "icon-192.png" }]);
    // Marked shown: a second wake-up shows nothing.
    await sync();
    await sleep(1000);
    assert.deepEqual(await notifications(), []);

    // Opened again (on the real clock, when it is due for the app too), the app shows it neither
    // as a card nor as a notification, and takes it out of the file.
    const again = await openPhone(context);
    await load(again);
    await again.waitForFunction(() => {
      try {
        return new TextDecoder().decode(Module.FS.readFile("/data/reminders.txt")) === "";
      } catch {
        return false;
      }
    }, { timeout: 5000 });
    assert.equal(await cardOpen(again), false);
    await sleep(500);
    assert.deepEqual(await again.evaluate(async () =>
      (await (await navigator.serviceWorker.ready).getNotifications()).length), 0);

    // Without the permission, the options say when reminders come.
    await context.clearPermissionOverrides();
    await tapAfterGuard(again, SETTINGS);
    await tapAfterGuard(again, [320, 665]);
    await frames(again, 3);
    assert.ok((await texts(again)).includes(
      "Reminders show when you open the app:\nnotifications are off for it here."), await texts(again));
    await shot(again, "31-options-reminders-note.png");
  } finally {
    await context.close();
  }
});

// ---- languages --------------------------------------------------------------------------------

test("a German browser gets the app in German, its catalogue fetched alone before the first frame", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPhone(context, {
      beforeLoad: () => {
        Object.defineProperty(navigator, "languages", { get: () => ["de-AT", "en"] });
        window.catalogueFetches = [];
        const plain = window.fetch.bind(window);
        window.fetch = (what, ...rest) => {
          if (String(what).includes("lang/")) window.catalogueFetches.push({ url: String(what), at: performance.now() });
          return plain(what, ...rest);
        };
      },
    });
    await load(page);
    const early = await page.evaluate(() => window.catalogueFetches.filter((f) => f.at < BW.stats.firstFrame)
      .map((f) => f.url));
    assert.deepEqual(early, ["lang/de.cat"], "only the start language's catalogue before the first frame");
    assert.equal(await page.evaluate(() => document.documentElement.lang), "de");
    await tapAfterGuard(page, SETTINGS);
    await frames(page, 3);
    assert.ok((await texts(page)).includes("Schwierigkeit anpassen"), (await texts(page)).join(" | "));
    assert.equal(await page.evaluate(() => document.querySelector('meta[name="description"]').content),
      "Begleitet dich durch ein kurzes tägliches Rückentraining", "the page's description follows the app");
    // The options' language line opens the list of languages; a language chosen there has its
    // catalogue fetched then.
    await tapAfterGuard(page, [320, 665]);
    await shot(page, "50-options-german.png");
    // Language is the fifth line: Sounds, Voice, Vibration, Reminders, Language.
    await tapAfterGuard(page, [320, 502]);
    await frames(page, 3);
    assert.ok((await texts(page)).includes("Sprache"), (await texts(page)).join(" | "));
    await shot(page, "50-languages-german.png");
    await tapAfterGuard(page, [175, 405]);
    // French was not fetched until now: English until it comes, then French.
    await page.waitForFunction(() => BW.stats.texts.includes("Langue"), { timeout: 10000 })
      .catch(() => {});
    await shot(page, "51-options-french.png");
    assert.ok((await texts(page)).includes("Français"), (await texts(page)).join(" | "));
    assert.ok((await texts(page)).includes("Langue"), (await texts(page)).join(" | "));
    assert.equal(await page.evaluate(() => document.querySelector('meta[name="description"]').content),
      "Te guide dans un court entraînement quotidien du dos");
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test("every picture the browser draws from its SVG looks as the window's", async (t) => {
  const native = path.join(path.dirname(NATIVE), "assets", "images");
  if (!fs.existsSync(native)) {
    t.skip(`no native artwork at ${native}`);
    return;
  }
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(base + "palette.txt");
  const worst = [];
  for (const line of fs.readFileSync(path.join(SITE, "images", "manifest.txt"), "utf8").trim().split("\n")) {
    const [name, frame] = line.split(/\s+/);
    // Of the pictures with words in other languages, the Russian stand for all: their letters are
    // the furthest from the English.
    if (name.includes(".") && !name.endsWith(".ru")) continue;
    const png = fs.readFileSync(path.join(native, name, `${frame}.png`)).toString("base64");
    // Both at the pictures' own resolution, over the screens' background; a pixel differs as in
    // the comparison of whole screens above.
    const differing = await page.evaluate(async (url, png) => {
      const load = async (src) => {
        const img = new Image();
        img.src = src;
        await img.decode();
        return img;
      };
      const q = await load("data:image/png;base64," + png);
      const [w, h] = [q.naturalWidth, q.naturalHeight];
      const pixels = async (img) => {
        const bitmap = img === q ? img : await createImageBitmap(img, { resizeWidth: w, resizeHeight: h, resizeQuality: "high" });
        const c = new OffscreenCanvas(w, h);
        const g = c.getContext("2d");
        g.fillStyle = "#f3f5f7";
        g.fillRect(0, 0, w, h);
        g.drawImage(bitmap, 0, 0, w, h);
        return g.getImageData(0, 0, w, h).data;
      };
      const [a, b] = [await pixels(await load(url)), await pixels(q)];
      const near = (p, r, x, y) => {
        const i = (y * w + x) * 4;
        for (let dy = -1; dy <= 1; ++dy) {
          for (let dx = -1; dx <= 1; ++dx) {
            const [u, v] = [x + dx, y + dy];
            if (u < 0 || v < 0 || u >= w || v >= h) continue;
            const j = (v * w + u) * 4;
            if (Math.abs(p[i] - r[j]) <= 64 && Math.abs(p[i + 1] - r[j + 1]) <= 64 &&
                Math.abs(p[i + 2] - r[j + 2]) <= 64) return true;
          }
        }
        return false;
      };
      let n = 0;
      for (let y = 0; y < h; ++y) {
        for (let x = 0; x < w; ++x) if (!near(a, b, x, y) || !near(b, a, x, y)) n++;
      }
      return n / (w * h);
    }, `images/${name}/${frame}.svg`, png);
    worst.push([differing, `${name}/${frame}`]);
  }
  await context.close();
  worst.sort((a, b) => b[0] - a[0]);
  figures.pictures_worst_differing = { picture: worst[0][1], share: Number(worst[0][0].toFixed(5)) };
  assert.deepEqual(worst.filter(([d]) => d > 0.01).map(([d, p]) => `${p}: ${(d * 100).toFixed(2)} %`), []);
});

// ---- sync through a WebDAV server and through a picked folder ---------------------------------------

const SYNC_OPTIONS = [320, 631];
const SYNC_LINE = [320, 598];
const APACHE = "/usr/sbin/apache2";
const DAV_USER = "sam";
const DAV_PASSWORD = "right-password";

async function freePort() {
  const probe = require("node:net").createServer();
  await new Promise((resolve) => probe.listen(0, "127.0.0.1", resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

// Apache 2 with mod_dav on 127.0.0.1 with basic auth for one user, as tests/webdav_checks starts
// it: /dav/ answers a page of `origin` (the CORS headers, OPTIONS without a password), /closed/
// the same without them.
async function startDav(origin) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "bw-dav-"));
  fs.chmodSync(dir, 0o755); // Apache drops root for its own user, which must reach the folders
  for (const d of ["dav", "closed", "run"]) fs.mkdirSync(path.join(dir, d));
  execFileSync("htpasswd", ["-bc", path.join(dir, "users"), DAV_USER, DAV_PASSWORD], { stdio: "ignore" });
  const port = await freePort();
  const folder = (name, cors) => `<Directory ${dir}/${name}>
  Dav On
  AuthType Basic
  AuthName sync
  AuthUserFile ${dir}/users
  <LimitExcept OPTIONS>
    Require valid-user
  </LimitExcept>
${cors ? `  Header always set Access-Control-Allow-Origin "${origin}"
  Header always set Access-Control-Allow-Methods "GET, PUT, PROPFIND, MKCOL, MOVE, DELETE, OPTIONS"
  Header always set Access-Control-Allow-Headers "Authorization, Content-Type, Depth, Destination, Overwrite"
  Header always set Access-Control-Expose-Headers "ETag"` : ""}
</Directory>`;
  fs.writeFileSync(path.join(dir, "httpd.conf"), `ServerRoot /usr/lib/apache2
Listen 127.0.0.1:${port}
ServerName 127.0.0.1
PidFile ${dir}/run/httpd.pid
ErrorLog ${dir}/run/error.log
DefaultRuntimeDir ${dir}/run
Mutex file:${dir}/run
LoadModule mpm_event_module modules/mod_mpm_event.so
LoadModule authn_core_module modules/mod_authn_core.so
LoadModule authn_file_module modules/mod_authn_file.so
LoadModule auth_basic_module modules/mod_auth_basic.so
LoadModule authz_core_module modules/mod_authz_core.so
LoadModule authz_user_module modules/mod_authz_user.so
LoadModule dav_module modules/mod_dav.so
LoadModule dav_fs_module modules/mod_dav_fs.so
LoadModule headers_module modules/mod_headers.so
User daemon
Group daemon
DocumentRoot ${dir}
DavLockDB ${dir}/run/davlock
${folder("dav", true)}
${folder("closed", false)}
`);
  if (process.getuid?.() === 0) execFileSync("chown", ["-R", "daemon:", dir]);
  execFileSync(APACHE, ["-f", path.join(dir, "httpd.conf"), "-k", "start"]);
  const net = require("node:net");
  for (let i = 0; ; ++i) {
    const up = await new Promise((resolve) => {
      const s = net.connect(port, "127.0.0.1", () => { s.destroy(); resolve(true); });
      s.on("error", () => resolve(false));
    });
    if (up) break;
    if (i > 100) throw new Error("apache did not start");
    await sleep(50);
  }
  return {
    url: (name) => `http://127.0.0.1:${port}/${name}/`,
    dir,
    async stop() {
      const pidFile = path.join(dir, "run/httpd.pid");
      if (fs.existsSync(pidFile)) process.kill(Number(fs.readFileSync(pidFile, "utf8")), "SIGTERM");
      for (let i = 0; i < 100 && fs.existsSync(pidFile); ++i) await sleep(50);
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// The headless app on its own data folder, synced once through the server.
function headlessSync(dataDir, url) {
  const script = path.join(dataDir, "..", "sync.script");
  fs.writeFileSync(script, "frames 2\nsync\nframes 2\n");
  execFileSync(NATIVE, ["--headless", "--data-dir", dataDir, "--now", "2026-12-22T20:00:00",
    "--sync-url", url, "--sync-user", DAV_USER, "--script", script],
  { env: { ...process.env, BW_SYNC_PASSWORD: DAV_PASSWORD, TZ: "UTC" }, stdio: "pipe" });
  return fs.readFileSync(path.join(dataDir, "savedata.ini"), "utf8");
}

// The page's data folder as the options' form leaves it: the address, the user, the password.
async function syncSetUp(page, url, record, password = DAV_PASSWORD) {
  await page.evaluate((u, user, p, text) => {
    Module.FS.writeFile("/data/savedata.ini", text);
    Module.FS.writeFile("/data/options.ini", `[Options]\nSync address=${u}\nSync user=${user}\n`);
    Module.FS.writeFile("/data/sync-password", `${u}\n${user}\n${p}\n`);
  }, url, DAV_USER, password, record);
  await persisted(page);
  await reload(page);
}

const datesOf = (ini) => [...(ini.split("[Date]")[1] || "").split("\n[")[0].matchAll(/^\d+=(.*)$/gm)]
  .map((m) => m[1]).sort();
const BROWSER_DAY = "[save1]\nDay=1\nTotal=9\nFirsttime=0\n[Date]\n0=21/12/2026\n[Dailytotal]\n0=9\n";
const OTHER_DAY = "[save1]\nDay=1\nTotal=7\nFirsttime=0\n[Date]\n0=20/12/2026\n[Dailytotal]\n0=7\n";

async function recordHolds(page, date) {
  await page.waitForFunction((d) => {
    try {
      return new TextDecoder().decode(Module.FS.readFile("/data/savedata.ini")).includes(d);
    } catch {
      return false;
    }
  }, { timeout: 20000, polling: 100 }, date);
}

test("a browser page and a headless device sync one record through Apache; a failed sync says why (no CORS headers, a wrong password)", async (t) => {
  if (!fs.existsSync(APACHE)) {
    t.skip("no apache2");
    return;
  }
  const dav = await startDav(base.replace(/\/$/, ""));
  const device = fs.mkdtempSync(path.join(os.tmpdir(), "bw-device-"));
  const context = await browser.createBrowserContext();
  try {
    const deviceData = path.join(device, "data");
    fs.mkdirSync(deviceData);
    fs.writeFileSync(path.join(deviceData, "savedata.ini"), OTHER_DAY);
    headlessSync(deviceData, dav.url("dav"));

    const page = await openPhone(context);
    await load(page);
    await syncSetUp(page, dav.url("dav"), BROWSER_DAY);
    await recordHolds(page, "20/12/2026");
    // The page's own file reaches the server too, and the device merges it.
    let theirs = "";
    for (let i = 0; i < 50 && !theirs.includes("21/12/2026"); ++i) {
      await sleep(200);
      theirs = headlessSync(deviceData, dav.url("dav"));
    }
    await persisted(page);
    const mine = await savedFile(page);
    assert.deepEqual(datesOf(theirs), ["20/12/2026", "21/12/2026"], theirs);
    assert.deepEqual(datesOf(mine), datesOf(theirs), "the same days on both");
    assert.equal(keyOf(mine, "Total"), "16");
    assert.equal(keyOf(theirs, "Total"), keyOf(mine, "Total"));
    const stored = fs.readdirSync(path.join(dav.dir, "dav/back-workout")).sort();
    assert.equal(stored.filter((n) => /^back-workout-[0-9a-f]{16}\.ini$/.test(n)).length, 2, stored.join(" "));
    assert.deepEqual(stored.filter((n) => n.startsWith(".")), [], "no upload left half-way");
    assert.deepEqual(page.errors, []);
    await page.close();

    // A sync that fails says why on the options screen, and the record stays as it was. Without
    // the CORS headers the browser lets the page read nothing. A browser that offers no folder, as
    // on most phones, shows the message on the Sync line.
    const failures = [
      { folder: "closed", password: DAV_PASSWORD, says: /must allow this page's origin/, shot: "50-sync-cross-origin.png" },
      { folder: "dav", password: "wrong", says: /refused the user name or password/ },
    ];
    for (const failure of failures) {
      const failed = await openPhone(context, { beforeLoad: () => { delete window.showDirectoryPicker; } });
      await load(failed);
      await syncSetUp(failed, dav.url(failure.folder), BROWSER_DAY, failure.password);
      await adOutOfTheWay(failed);
      await tapAfterGuard(failed, SETTINGS);
      await tapAfterGuard(failed, SYNC_OPTIONS);
      await failed.waitForFunction(() => BW.stats.texts.includes("Not reached"), { timeout: 20000 });
      await tapAfterGuard(failed, SYNC_LINE);
      assert.match(await cardText(failed), failure.says, failure.folder);
      if (failure.shot) await shot(failed, failure.shot);
      assert.equal(await savedFile(failed), BROWSER_DAY, "the record as it was");
      await failed.close();
    }
  } finally {
    await context.close();
    await dav.stop();
    fs.rmSync(device, { recursive: true, force: true });
  }
});

test("a folder picked in the browser holds another device's file: merged, the page's own file written beside it, and again after a reload", async () => {
  const context = await browser.createBrowserContext();
  try {
    // The picker answered with a folder of the page's private file system.
    const picked = async () => (await navigator.storage.getDirectory()).getDirectoryHandle("shared", { create: true });
    const page = await openPhone(context, { beforeLoad: (f) => { window.showDirectoryPicker = eval(f); },
      beforeLoadArgs: [picked.toString()] });
    await load(page);
    const put = (name, text) => page.evaluate(async (n, s) => {
      const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle("shared", { create: true });
      const w = await (await dir.getFileHandle(n, { create: true })).createWritable();
      await w.write(s);
      await w.close();
    }, name, text);
    const folder = () => page.evaluate(async () => {
      const dir = await (await navigator.storage.getDirectory()).getDirectoryHandle("shared", { create: true });
      const out = {};
      for await (const [name, h] of dir.entries()) out[name] = await (await h.getFile()).text();
      return out;
    });
    await put("back-workout-00000000000000aa.ini", OTHER_DAY);
    await put("notes.txt", "not the app's");
    await page.evaluate((t) => Module.FS.writeFile("/data/savedata.ini", t), BROWSER_DAY);
    await persisted(page);
    await reload(page);

    await adOutOfTheWay(page);
    await tapAfterGuard(page, SETTINGS);
    await tapAfterGuard(page, SYNC_OPTIONS);
    await tapAfterGuard(page, SYNC_LINE);
    await tapCard(page, "A folder");
    await recordHolds(page, "20/12/2026");
    await frames(page, 5);
    await shot(page, "51-sync-folder-picked.png");
    assert.deepEqual(datesOf(await savedFile(page)), ["20/12/2026", "21/12/2026"]);
    let files = {};
    for (let i = 0; i < 50 && Object.keys(files).length < 3; ++i) {
      await sleep(100);
      files = await folder();
    }
    const own = Object.keys(files).filter((n) => /^back-workout-[0-9a-f]{16}\.ini$/.test(n) &&
      n !== "back-workout-00000000000000aa.ini");
    assert.equal(own.length, 1, Object.keys(files).join(" "));
    assert.deepEqual(datesOf(files[own[0]]), ["20/12/2026", "21/12/2026"], "the merged record, as the page's file");
    assert.equal(files["back-workout-00000000000000aa.ini"], OTHER_DAY, "the other device's file untouched");
    assert.equal(files["notes.txt"], "not the app's");

    // The sync's module came after the first frame, and the worker keeps it for a start offline.
    assert.ok(await page.evaluate(() => {
      const first = performance.getEntriesByName("bw-first-frame")[0].startTime;
      const module = performance.getEntriesByType("resource").find((r) => r.name.endsWith("/app/sync.js"));
      return module && module.startTime >= first;
    }), "app/sync.js is fetched after the first frame");
    await page.waitForFunction(async () => {
      const keys = await caches.keys();
      for (const k of keys) if (await (await caches.open(k)).match("app/sync.js")) return true;
      return false;
    }, { timeout: 20000, polling: 200 });

    // The folder's handle is kept: after a reload, offline, a new day of the other device comes in.
    await put("back-workout-00000000000000aa.ini",
      "[save1]\nDay=2\nTotal=15\nFirsttime=0\n[Date]\n0=20/12/2026\n1=22/12/2026\n[Dailytotal]\n0=7\n1=8\n");
    await persisted(page);
    serving = false;
    await page.setOfflineMode(true);
    try {
      await reload(page);
      await recordHolds(page, "22/12/2026");
    } finally {
      await page.setOfflineMode(false);
      serving = true;
    }
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// ---- the start menu before the app is ready ------------------------------------------------------

// Holds back the requests whose path matches, until released: those that match the pattern given
// to the release, or all.
async function holdBack(page, pattern) {
  const held = [];
  const released = [];
  const holding = (where) => pattern.test(where) && !released.some((r) => r.test(where));
  await page.setRequestInterception(true);
  page.on("request", (r) => {
    if (holding(new URL(r.url()).pathname)) held.push(r);
    else r.continue();
  });
  return (which = pattern) => {
    released.push(which);
    for (const r of held.filter((h) => !holding(new URL(h.url()).pathname))) {
      held.splice(held.indexOf(r), 1);
      r.continue();
    }
  };
}

// The share of the screenshots' pixels that match no pixel next to them in the other, both ways.
async function differing(page, pngA, pngB) {
  return page.evaluate(async (a, b) => {
    const pixels = async (png) => {
      const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
      const c = new OffscreenCanvas(bitmap.width, bitmap.height);
      const g = c.getContext("2d");
      g.drawImage(bitmap, 0, 0);
      return { w: bitmap.width, h: bitmap.height, data: g.getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const [p, q] = [await pixels(a), await pixels(b)];
    const { w, h } = p;
    const near = (s, t, x, y) => {
      const i = (y * w + x) * 4;
      for (let v = Math.max(y - 1, 0); v <= Math.min(y + 1, h - 1); ++v) {
        for (let u = Math.max(x - 1, 0); u <= Math.min(x + 1, w - 1); ++u) {
          const j = (v * w + u) * 4;
          if (Math.abs(s[i] - t[j]) <= 48 && Math.abs(s[i + 1] - t[j + 1]) <= 48 &&
              Math.abs(s[i + 2] - t[j + 2]) <= 48) return true;
        }
      }
      return false;
    };
    let n = 0;
    for (let y = 0; y < h; ++y) {
      for (let x = 0; x < w; ++x) if (!near(p.data, q.data, x, y) || !near(q.data, p.data, x, y)) n++;
    }
    return n / (w * h);
  }, pngA, pngB);
}

// What the start menu offers a screen reader: its headings and buttons, by name.
async function offered(page) {
  const found = [];
  const walk = (node) => {
    if (node.role === "heading" || node.role === "button") found.push(`${node.role}: ${node.name}`);
    for (const child of node.children || []) walk(child);
  };
  walk(await page.accessibility.snapshot());
  return found;
}

const FIRST_PAINTS = [
  { language: "en", tags: ["en-GB"], viewport: PHONE, heading: "Main menu" },
  { language: "de", tags: ["de-DE", "de"], viewport: { ...PHONE, width: 844, height: 390 }, heading: "Hauptmenü" },
  { language: "ru", tags: ["ru"], viewport: PHONE, heading: "Главное меню", keys: true },
];
figures.first_paint_differing = {};

for (const visit of FIRST_PAINTS) {
  test(`before the app is ready the start menu is there in ${visit.language}, a press on it is kept, and the canvas takes its place unchanged`, async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await openPhone(context, {
        viewport: visit.viewport,
        beforeLoad: (tags) => Object.defineProperty(navigator, "languages", { get: () => tags }),
        beforeLoadArgs: [visit.tags],
      });
      // The app's code, and the face the ad strip takes once it has come, so that the first frame
      // is the one drawn over the paint.
      const release = await holdBack(page, /^\/(back-workout\.wasm|fonts\/Lato-Regular(-more)?\.woff2)$/);
      await page.goto(base, { waitUntil: "domcontentloaded" });
      await page.waitForFunction(() => [...document.querySelectorAll("#first img")]
        .every((img) => img.complete && img.naturalWidth > 0) && document.fonts.check('46px "bw-first-title"'),
      { timeout: 15000 });
      // The page asks for the app's script once this paint is up: it may not have come yet.
      assert.equal(await page.evaluate(() => window.BW?.stats.started ?? null), null, "the app has not started");
      const paint = await page.evaluate(() => ({
        lang: document.getElementById("first").lang,
        pictures: [...document.querySelectorAll("#first img")].map((img) => new URL(img.src).pathname),
      }));
      assert.equal(paint.lang, visit.language);
      const own = (p) => /^\/images\/(training|record|setting)\./.test(p);
      assert.deepEqual(paint.pictures.filter(own).map((p) => p.includes(`.${visit.language}/`)),
        visit.language === "en" ? [] : [true, true, true], paint.pictures.join(" "));
      const before = await offered(page);
      assert.equal(before[0], `heading: ${visit.heading}`);
      const html = await page.screenshot({ encoding: "base64" });
      await shot(page, `60-first-paint-${visit.language}.png`);

      assert.deepEqual(await axeViolations(page), [], "axe on the painted start menu");

      // Records, pressed while the app is on its way, by touch or from the keyboard: the button
      // says it waits.
      if (visit.keys) {
        for (let i = 0; i < 3; ++i) await page.keyboard.press("Tab");
        assert.equal(await page.evaluate(() => document.activeElement.querySelector("img")?.dataset.picture), "record");
        await page.keyboard.press("Enter");
      } else {
        const at = await page.evaluate(() => {
          const r = document.querySelector("#first .first-layout").getBoundingClientRect();
          return { x: r.left, y: r.top, scale: r.width / 640 };
        });
        await page.touchscreen.tap(at.x + START_RECORDS[0] * at.scale, at.y + START_RECORDS[1] * at.scale);
      }
      assert.equal(await page.evaluate(() => document.querySelector("#first .waiting img").dataset.picture), "record");
      assert.equal(await page.evaluate(() => document.getElementById("first").getAttribute("aria-busy")), "true");
      // The waiting button, and the focus the tree would take over, are no part of what the canvas
      // is compared with.
      await page.evaluate(() => {
        document.querySelector("#first .waiting").classList.remove("waiting");
        document.activeElement.blur();
      });

      release(/\.wasm$/);
      await page.waitForFunction(() => (window.BW?.stats.firstFrame ?? null) !== null && !document.getElementById("first"),
        { timeout: 15000 });
      const canvas = await page.screenshot({ encoding: "base64" });
      release();
      await shot(page, `61-first-frame-${visit.language}.png`);
      const share = await differing(page, html, canvas);
      figures.first_paint_differing[visit.language] = Number(share.toFixed(5));
      assert.ok(share < 0.002, `${(share * 100).toFixed(3)} % of the pixels differ`);
      // The tree says what the paint said.
      assert.deepEqual(await offered(page), before);

      // The press kept is the app's once its start menu takes presses.
      await page.waitForFunction((h) => document.querySelector("#tree h1")?.textContent !== h,
        { timeout: 5000 }, visit.heading);
      assert.ok(await page.evaluate(() => BW.stats.texts.length > 0));
      await shot(page, `62-kept-press-${visit.language}.png`);
      assert.deepEqual(page.errors, []);
    } finally {
      await context.close();
    }
  });
}

test("while the canvas waits for its face the paint stays, but the tree alone is read and focused, where the paint's focus was", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openPhone(context);
    const release = await holdBack(page, /^\/(back-workout\.wasm|fonts\/Lato-Bold\.woff2)$/);
    await page.goto(base, { waitUntil: "domcontentloaded" });
    await page.waitForSelector("#first button");
    await page.keyboard.press("Tab");
    await page.keyboard.press("Tab");
    release(/\.wasm$/);
    // The app's script is asked for only once the painted menu is up: BW may not be there yet.
    await page.waitForFunction(() => (window.BW?.stats.started ?? null) !== null && document.querySelector("#tree button"),
      { timeout: 15000 });
    assert.equal(await page.evaluate(() => BW.stats.firstFrame), null, "no whole frame without the face");
    assert.ok(await page.evaluate(() => document.getElementById("first").inert));
    await page.waitForFunction(() => document.activeElement.parentElement?.id === "tree" &&
      document.activeElement.textContent === "Full Version", { timeout: 5000 });
    const menus = (await offered(page)).filter((s) => s === "heading: Main menu");
    assert.equal(menus.length, 1, (await offered(page)).join(" | "));
    for (let i = 0; i < 7; ++i) {
      await page.keyboard.press("Tab");
      assert.equal(await page.evaluate(() => Boolean(document.activeElement.closest("#first"))), false);
    }
    release();
    await page.waitForFunction(() => BW.stats.firstFrame !== null && !document.getElementById("first"),
      { timeout: 15000 });
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

// ---- Lighthouse ----------------------------------------------------------------------------------

// Lighthouse's mobile run (a mid-range phone on a slow network, simulated) of a first visit, in a
// browser of its own. Its times are printed and kept in figures.json, never asserted: they hang on
// the machine. What it finds of the page itself that no timing changes is asserted.
const LIGHTHOUSE_MS = 120000;

async function lighthouseRun(url) {
  const { default: lighthouse } = await import("lighthouse");
  const launcher = await import("chrome-launcher");
  const flags = ["--headless=new", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage"];
  if (process.getuid?.() === 0) flags.push("--no-sandbox");
  const chrome = await launcher.launch({ chromePath: chromiumPath(), chromeFlags: flags, logLevel: "silent" });
  let timer;
  try {
    const run = lighthouse(url, { port: chrome.port, output: "json", logLevel: "error",
      onlyCategories: ["performance", "seo"] });
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(`no answer in ${LIGHTHOUSE_MS / 1000} s`)), LIGHTHOUSE_MS);
    });
    return (await Promise.race([run, late])).lhr;
  } finally {
    clearTimeout(timer);
    await chrome.kill();
  }
}

test("Lighthouse's mobile run: the largest contentful paint and the performance score, printed", async () => {
  let lhr;
  try {
    lhr = await lighthouseRun(base);
  } catch (e) {
    console.log(`Lighthouse did not run: ${e.stack || e}`);
    return;
  }
  // The whole report beside the screenshots, for what led to the figures (the LCP's element, its
  // phases, the requests in its way).
  fs.writeFileSync(path.join(OUT, "lighthouse.json"), JSON.stringify(lhr));
  const audit = (id) => lhr.audits[id] || {};
  const lcp = audit("largest-contentful-paint").numericValue;
  const score = lhr.categories.performance?.score;
  figures.lighthouse = {
    largest_contentful_paint_ms: lcp === undefined ? null : Math.round(lcp),
    first_contentful_paint_ms: Math.round(audit("first-contentful-paint").numericValue ?? NaN) || null,
    performance: typeof score === "number" ? Math.round(score * 100) : null,
    runtime_error: lhr.runtimeError?.code ?? null,
  };
  console.log(`Lighthouse (mobile): largest contentful paint ${lcp === undefined ? "none" : `${(lcp / 1000).toFixed(2)} s`}, ` +
    `performance ${figures.lighthouse.performance ?? "none"}` +
    (lhr.runtimeError ? ` (${lhr.runtimeError.code}: ${lhr.runtimeError.message})` : ""));
  if (lhr.runtimeError) return; // Lighthouse's own trouble, said above
  // The page's own faults, whatever the timing.
  assert.notEqual(lcp, undefined, "the page has a largest contentful paint (the painted start menu)");
  for (const id of ["meta-description", "document-title", "viewport", "http-status-code"]) {
    if (lhr.audits[id]) assert.equal(lhr.audits[id].score, 1, `${id}: ${lhr.audits[id].title}`);
  }
});
