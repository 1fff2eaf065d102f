// The app's data folder, kept in IndexedDB: read into the page's file system before the app
// starts, and stored back after every frame that wrote to it.

import { loadStartCatalogue } from "./assets.js";
import { app, DATA_DIR, setApp, stats } from "./page.js";

// A browser whose IndexedDB never answers gets no longer than this before the app starts without it.
const STORAGE_WAIT_MS = 4000;
const RETRY_SAVE_MS = 2000;

// The folder is kept in IndexedDB as emscripten's IDBFS keeps one, so that what earlier builds
// stored loads and they load what this one stores: one record a file, under its path, of
// { timestamp: Date, mode, contents: Uint8Array }. IDBFS itself is not used: it gives up, or
// throws on every later store, at the first record not of that form.
const DB_VERSION = 21;
const DB_STORE = "FILE_DATA";
const KEPT_SUFFIX = ".unreadable";
const PRIVATE_MODE = 0o600;

// state: "kept" (in IndexedDB), "refused" (no storage here), "unreadable" (the store would not
// give the record back) or "elsewhere" (another tab keeps it). stored: what each path holds in
// IndexedDB, as the version of the file last stored there (null: something this page did not
// store, which goes at the next store).
// dirty: the page's file system was written to since the folder was last compared with the store.
const storage = { state: "refused", kept: false, syncing: false, again: false, failing: false,
                  retryAt: 0, db: null, stored: new Map(), keptAside: [], dirty: true };

export function indexedDbOf() {
  try {
    return window.indexedDB || null;
  } catch {
    return null; // some private windows refuse even the look
  }
}

// The page's file system forgets to drop a file that a rename replaces from its table of names:
// once the new file is deleted, a lookup finds the old one again and the app reads it (a reset
// brought the record back this way, and the next write stored it). Every atomic write renames.
function dropReplacedOnRename(FS) {
  const rename = FS.rename;
  FS.rename = (from, to) => {
    let replaced = null;
    try {
      replaced = FS.lookupPath(to, { follow: false }).node;
    } catch {
      // nothing there yet: nothing is replaced
    }
    rename(from, to);
    if (replaced && replaced !== FS.lookupPath(to, { follow: false }).node) {
      FS.hashRemoveNode(replaced);
    }
  };
}

// Every call that can change a file marks the folder for the next store, so that a frame that
// wrote nothing does not walk the folder to find that out.
function trackWrites(FS) {
  for (const name of ["write", "rename", "unlink", "truncate", "ftruncate", "mknod", "mkdir",
    "rmdir", "symlink", "chmod", "fchmod", "utime"]) {
    const call = FS[name];
    if (typeof call !== "function") continue;
    FS[name] = (...args) => {
      storage.dirty = true;
      return call(...args);
    };
  }
}

function bytesOf(contents) {
  if (contents instanceof Uint8Array) return contents;
  if (ArrayBuffer.isView(contents)) {
    return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
  }
  return contents instanceof ArrayBuffer ? new Uint8Array(contents) : null;
}

// A stored record as a file of the folder or of a folder in it (backups/), or null for a
// record that is no such file (another path, a folder). sound: it can be loaded and stored again
// as it is.
function fileOf(FS, key, value) {
  if (typeof key !== "string" || !key.startsWith(DATA_DIR + "/")) return null;
  const name = key.slice(DATA_DIR.length + 1);
  const parts = name.split("/");
  if (parts.some((p) => p === "" || p === "." || p === "..")) return null;
  const v = value !== null && typeof value === "object" ? value : {};
  if (typeof v.mode === "number" && FS.isDir(v.mode)) return null;
  const sound = v.contents instanceof Uint8Array && v.timestamp instanceof Date &&
    Number.isFinite(v.timestamp.getTime()) && typeof v.mode === "number" && FS.isFile(v.mode);
  return { path: key, name, sound, bytes: bytesOf(v.contents), mode: v.mode,
           time: sound ? v.timestamp.getTime() : 0 };
}

// The records read as files of the folder, those that are none left out.
const filesOf = (FS, records) => records.map(([key, value]) => fileOf(FS, key, value)).filter((f) => f);

// Reads every record of the store; calls back with the files found, all keys, and the error
// that stopped the reading, if one did. Throws when the store cannot even be asked.
function readStore(FS, callback) {
  readRecords((records, keys, err) => callback(filesOf(FS, records), keys, err));
}

// The same, before the folder is there: with the records as they are (key and value).
function readRecords(callback) {
  const files = [];
  const keys = new Set();
  const open = indexedDbOf().open(DATA_DIR, DB_VERSION);
  open.onupgradeneeded = () => {
    const db = open.result;
    const os = db.objectStoreNames.contains(DB_STORE) ? open.transaction.objectStore(DB_STORE)
                                                      : db.createObjectStore(DB_STORE);
    // Earlier builds look their records up by it.
    if (!os.indexNames.contains("timestamp")) {
      os.createIndex("timestamp", "timestamp", { unique: false });
    }
  };
  open.onerror = () => callback(files, keys, open.error || new Error("IndexedDB did not open"));
  open.onsuccess = () => {
    storage.db = open.result;
    let cursor;
    try {
      cursor = storage.db.transaction(DB_STORE).objectStore(DB_STORE).openCursor();
    } catch (e) {
      callback(files, keys, e);
      return;
    }
    cursor.onerror = () => callback(files, keys, cursor.error);
    cursor.onsuccess = () => {
      const c = cursor.result;
      if (!c) {
        callback(files, keys, null);
        return;
      }
      keys.add(String(c.key));
      files.push([c.key, c.value]);
      c.continue();
    };
  };
}

// Puts what was read into the folder. A file stored in a form that cannot be stored again is
// read as it was and a copy is kept aside, as a damaged record file is; the next store writes it
// in the right form. A record with no contents to read is left in the store as it is, and
// nothing is stored over it. Returns whether every file could be read.
function loadFiles(FS, files, keys) {
  let whole = true;
  const damaged = [];
  for (const f of files) {
    if (!f.bytes) {
      whole = false;
      continue;
    }
    try {
      makeFolders(FS, f.path);
      FS.writeFile(f.path, f.bytes);
      FS.chmod(f.path, f.sound ? f.mode : PRIVATE_MODE);
      if (f.sound) FS.utime(f.path, f.time, f.time);
    } catch {
      whole = false;
      continue;
    }
    storage.stored.set(f.path, f.sound ? versionOf(FS, f.path) : null);
    if (!f.sound) damaged.push(f.path);
  }
  for (const path of damaged) {
    let copy = path + KEPT_SUFFIX;
    for (let n = 1; keys.has(copy) || FS.analyzePath(copy).exists; ++n) {
      copy = `${path}${KEPT_SUFFIX}.${n}`;
    }
    FS.writeFile(copy, FS.readFile(path));
    FS.chmod(copy, PRIVATE_MODE);
    storage.keptAside.push(copy.slice(DATA_DIR.length + 1));
  }
  return whole;
}

// The folders above a file of the data folder, private as the app makes its own.
function makeFolders(FS, path) {
  const parts = path.slice(DATA_DIR.length + 1).split("/").slice(0, -1);
  let folder = DATA_DIR;
  for (const part of parts) {
    folder += "/" + part;
    if (!FS.analyzePath(folder).exists) FS.mkdir(folder, 0o700);
  }
}

function versionOf(FS, path) {
  const st = FS.lstat(path);
  return FS.isFile(st.mode) ? `${st.ino}:${st.mtime.getTime()}:${st.size}` : null;
}

export function mountData(module) {
  setApp(module);
  const FS = module.FS;
  dropReplacedOnRename(FS);
  trackWrites(FS);
  FS.mkdir(DATA_DIR);
  let dataReady;
  loadStartCatalogue(module, new Promise((resolve) => { dataReady = resolve; }));
  if (!reading) {
    dataReady();
    return; // the folder lives in memory only, and the app says so
  }
  module.addRunDependency("bw-data");
  reading.then(({ state, elsewhere, records, keys, err }) => {
    if (state === "read") {
      if (err) console.warn("the record could not be read from IndexedDB:", err);
      // What can be read is shown all the same.
      const whole = loadFiles(FS, filesOf(FS, records), keys);
      state = err || !whole ? "unreadable" : "kept";
    }
    dataReady();
    // A folder that could not be read is never written back: that would erase the record. Nor
    // is one that another tab keeps: each would store its own copy over the other's.
    storage.state = state === "kept" && elsewhere ? "elsewhere" : state;
    storage.kept = storage.state === "kept";
    stats.storageKept = storage.kept;
    module.removeRunDependency("bw-data");
  });
  if (navigator.locks) {
    document.addEventListener("visibilitychange", () => {
      if (document.visibilityState === "visible") retryLock();
    });
  }
}

// The store is read as soon as the page runs, while the app's code compiles: the records, and
// whether this tab holds the record (state "read"), or "refused" when the store does not answer.
function readEarly() {
  if (!indexedDbOf()) return null;
  return new Promise((resolve) => {
    let done = false;
    let elsewhere = false;
    const finish = (state, records = [], keys = new Set(), err = null) => {
      if (done) return; // the app has started without the store
      done = true;
      resolve({ state, elsewhere, records, keys, err });
    };
    const read = () => {
      const timer = setTimeout(() => finish("refused"), STORAGE_WAIT_MS);
      try {
        readRecords((records, keys, err) => {
          clearTimeout(timer);
          finish("read", records, keys, err);
        });
      } catch (e) {
        clearTimeout(timer);
        finish("refused");
      }
    };
    if (!navigator.locks) {
      read();
      return;
    }
    // One tab at a time keeps the record; this page holds the lock for as long as it lives. A tab
    // that finds it held waits for it, and takes the record over once the other lets it go.
    navigator.locks.request(RECORD_LOCK, { ifAvailable: true }, (lock) => {
      elsewhere = !lock;
      lockHeld = !!lock;
      read();
      if (!lock) retryLock();
      return lock ? new Promise(() => {}) : undefined;
    }).catch(read);
  });
}

// ---- a tab that outlives the one that kept the record ------------------------------------------

const RECORD_LOCK = "back-workout-record";
let lockHeld = false;
let lockAsked = false;
let appStarted;
const appRunning = new Promise((resolve) => { appStarted = resolve; });

// The app has started: a record taken over from now on can be handed to it.
export function storageStarted() {
  appStarted();
}

// Asks for the lock and waits for it; called again (the page shown again, the card's button) it
// asks anew only when the request was dropped.
export function retryLock() {
  if (lockAsked || lockHeld || !navigator.locks) return;
  lockAsked = true;
  navigator.locks.request(RECORD_LOCK, async () => {
    lockHeld = true;
    await appRunning; // the other tab may go before this one has even started
    // Rare, so not among what the first frame waits for.
    (await import("./takeover.js")).takeRecordOver();
    return new Promise(() => {}); // held for as long as the page lives
  }).catch((e) => {
    lockAsked = false;
    console.warn("the record's lock was not granted:", e);
  });
}


// Every file of the folder and of the folders in it, with its version.
function listFiles(FS, folder, into) {
  for (const name of FS.readdir(folder)) {
    if (name === "." || name === "..") continue;
    const path = folder + "/" + name;
    const st = FS.lstat(path);
    if (FS.isDir(st.mode)) listFiles(FS, path, into);
    else if (FS.isFile(st.mode)) into.set(path, versionOf(FS, path));
  }
  return into;
}

// What differs between the folder and the store: the files to put and the paths to delete (a
// daily copy the app let go goes from the store too).
function changes() {
  const FS = app.FS;
  const now = listFiles(FS, DATA_DIR, new Map());
  const put = [...now].filter(([path, version]) => storage.stored.get(path) !== version);
  const gone = [...storage.stored.keys()].filter((path) => !now.has(path));
  return { put, gone, empty: put.length === 0 && gone.length === 0 };
}

// One transaction stores the folder as it is now: a tab closed half-way leaves all of it as it
// was or all as it is. Calls back once, with the error if the store did not take it.
function store({ put, gone }, callback) {
  const FS = app.FS;
  let called = false;
  const finish = (err) => {
    if (!called) {
      called = true;
      callback(err);
    }
  };
  let tx = null;
  try {
    tx = storage.db.transaction(DB_STORE, "readwrite");
    const os = tx.objectStore(DB_STORE);
    for (const [path] of put) {
      const st = FS.stat(path);
      os.put({ timestamp: st.mtime, mode: st.mode, contents: FS.readFile(path) }, path);
    }
    for (const path of gone) os.delete(path);
  } catch (e) {
    try {
      tx?.abort();
    } catch {
      // a transaction that never started has nothing to abort
    }
    finish(e);
    return;
  }
  tx.oncomplete = () => {
    for (const [path, version] of put) storage.stored.set(path, version);
    for (const path of gone) storage.stored.delete(path);
    finish(null);
  };
  tx.onabort = () => finish(tx.error || new Error("the store gave up"));
}

// After every handler that wrote: the folder is stored as it now is.
export function persist() {
  if (!storage.kept) return;
  if (storage.syncing) { storage.again = true; return; }
  if (storage.failing && performance.now() < storage.retryAt) return;
  storage.dirty = false;
  const diff = changes();
  if (diff.empty) return;
  storage.syncing = true;
  store(diff, (err) => {
    storage.syncing = false;
    if (err) {
      console.warn("the record could not be saved to IndexedDB:", err);
      storage.retryAt = performance.now() + RETRY_SAVE_MS;
      if (!storage.failing) { storage.failing = true; app._bw_storage_failed(); }
    } else if (storage.failing) {
      storage.failing = false;
      app._bw_storage_recovered();
    }
    if (storage.again) { storage.again = false; persist(); }
  });
}

// What a frame wrote is stored once the frame is handed over, so that walking the folder and
// opening the store's transaction never hold it up.
let persistQueued = false;
export function persistSoon() {
  if (persistQueued || !storage.kept || !(storage.dirty || storage.failing)) return;
  persistQueued = true;
  setTimeout(() => {
    persistQueued = false;
    persist();
  }, 0);
}

export function persistedNow() {
  return storage.kept && !persistQueued && !storage.syncing && !storage.again && changes().empty;
}

// The kept copies made at the start of stored files that were not in a storable form.
export function keptAside() {
  return storage.kept ? storage.keptAside.join(", ") : "";
}

export const storageState = () => storage.state;

// For takeover.js.
export { loadFiles, readStore, storage };

// Last, once everything it uses is declared.
const reading = readEarly();
