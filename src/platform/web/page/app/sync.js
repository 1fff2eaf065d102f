// The sync's rounds, run by the page for the app: a WebDAV server through fetch, or a folder the
// user picked through the File System Access API. The app keeps the copy and what is owed; a
// round here lists, fetches the files it names and sends the file it hands over, each step handed
// back through the page's file system (/sync) and the app's _bw_sync_* functions. Loaded only by a
// page that syncs.

import { app } from "./page.js";
import { storage, storageState } from "./storage.js";

// As the app numbers them (save::RemoteFault).
const FAULT = { unreachable: 1, timedOut: 2, loginRefused: 3, forbidden: 4, notFound: 5, full: 6,
                redirected: 7, insecure: 8, untrusted: 9, server: 10, crossOrigin: 11, leaveNeeded: 12 };
const KIND_SERVER = 0;
const SYNC_DIR = "/sync";
const COLLECTION = "back-workout/";
const TIMEOUT_MS = 30000;
const PROBE_MS = 5000;
// A listing or a file far beyond any record is not ours.
const MAX_BYTES = 32 * 1024 * 1024;
// The handle of the picked folder, in the data folder's IndexedDB store under a key that is no path.
const STORE = "FILE_DATA";
const FOLDER_KEY = "sync-folder";
const READWRITE = { mode: "readwrite" };

class Fault extends Error {
  constructor(code) {
    super(`sync fault ${code}`);
    this.code = code;
  }
}
const faultOf = (e) => (e instanceof Fault ? e.code : FAULT.unreachable);

let place = null; // the round under way: { id, list, get, put }

function fs() {
  const FS = app.FS;
  if (!FS.analyzePath(SYNC_DIR).exists) FS.mkdir(SYNC_DIR);
  return FS;
}

// ---- a WebDAV server ----------------------------------------------------------------------------

function faultOfStatus(status) {
  if (status === 401) return FAULT.loginRefused;
  if (status === 403) return FAULT.forbidden;
  if (status === 404 || status === 409) return FAULT.notFound;
  if (status === 507 || status === 413) return FAULT.full;
  return status >= 300 && status < 400 ? FAULT.redirected : FAULT.server;
}

// Whether the server's origin answers at all: a page may not read a reply without CORS headers,
// but a request that asks for none still arrives, and one that cannot reach it fails.
async function reachable(url) {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), PROBE_MS);
  try {
    await fetch(new URL(url).origin + "/", { mode: "no-cors", credentials: "omit", cache: "no-store",
                                             signal: controller.signal });
    return true;
  } catch {
    return false;
  } finally {
    clearTimeout(timer);
  }
}

function basicAuth(user, password) {
  const bytes = new TextEncoder().encode(`${user}:${password}`);
  let binary = "";
  for (const b of bytes) binary += String.fromCharCode(b);
  return "Basic " + btoa(binary);
}

function server(url, user, password) {
  const base = (url.endsWith("/") ? url : url + "/") + COLLECTION;
  const auth = basicAuth(user, password);
  // No cookie of the server's goes along, and no redirect is followed: either could take the
  // password somewhere it was not given.
  async function request(method, target, { body, headers = {}, read = false } = {}) {
    const controller = new AbortController();
    const timer = setTimeout(() => controller.abort(), TIMEOUT_MS);
    try {
      const response = await fetch(target, { method, body, headers: { ...headers, Authorization: auth },
                                             credentials: "omit", redirect: "manual", cache: "no-store",
                                             signal: controller.signal });
      if (response.type === "opaqueredirect") throw new Fault(FAULT.redirected);
      let bytes = null;
      if (read && response.ok) {
        if (Number(response.headers.get("Content-Length")) > MAX_BYTES) throw new Fault(FAULT.server);
        bytes = new Uint8Array(await response.arrayBuffer());
        if (bytes.length > MAX_BYTES) throw new Fault(FAULT.server);
      }
      return { status: response.status, bytes };
    } catch (e) {
      if (e instanceof Fault) throw e;
      if (controller.signal.aborted) throw new Fault(FAULT.timedOut);
      // A fetch that throws reached nothing, or was refused by the browser for want of CORS.
      throw new Fault(await reachable(target) ? FAULT.crossOrigin : FAULT.unreachable);
    } finally {
      clearTimeout(timer);
    }
  }
  const ask = '<?xml version="1.0" encoding="utf-8"?><propfind xmlns="DAV:"><prop><resourcetype/>' +
    "<getetag/><getcontentlength/></prop></propfind>";
  return {
    async list() {
      const r = await request("PROPFIND", base, { body: ask, read: true,
                                                  headers: { Depth: "1", "Content-Type": "application/xml" } });
      if (r.status === 404) {
        const made = await request("MKCOL", base);
        if (made.status !== 201) throw new Fault(faultOfStatus(made.status));
        return [];
      }
      if (r.status !== 207) throw new Fault(r.status >= 200 && r.status < 300 ? FAULT.server : faultOfStatus(r.status));
      return parseListing(new TextDecoder().decode(r.bytes));
    },
    async get(name) {
      const r = await request("GET", base + encodeURIComponent(name), { read: true });
      if (r.status !== 200) throw new Fault(faultOfStatus(r.status));
      return r.bytes;
    },
    // Under a name no device takes for a device's file, then moved over the device's file: no
    // device ever reads half of it.
    async put(name, bytes) {
      const temporary = base + encodeURIComponent(`.${name}.${Math.floor(Math.random() * 1e6)}.part`);
      const r = await request("PUT", temporary, { body: bytes, headers: { "Content-Type": "text/plain" } });
      if (![200, 201, 204].includes(r.status)) throw new Fault(faultOfStatus(r.status));
      let moved;
      try {
        moved = await request("MOVE", temporary, { headers: { Destination: base + encodeURIComponent(name),
                                                              Overwrite: "T" } });
      } catch (e) {
        request("DELETE", temporary).catch(() => {});
        throw e;
      }
      if (moved.status !== 201 && moved.status !== 204) {
        request("DELETE", temporary).catch(() => {});
        throw new Fault(faultOfStatus(moved.status));
      }
    },
  };
}

// The files of a PROPFIND's multistatus: their names, ETags and lengths; collections left out.
function parseListing(xml) {
  const doc = new DOMParser().parseFromString(xml, "application/xml");
  if (doc.getElementsByTagName("parsererror").length) throw new Fault(FAULT.server);
  const DAV = "DAV:";
  const out = [];
  for (const response of doc.getElementsByTagNameNS(DAV, "response")) {
    if (response.getElementsByTagNameNS(DAV, "collection").length) continue;
    const text = (tag) => response.getElementsByTagNameNS(DAV, tag)[0]?.textContent.trim() ?? "";
    let path = text("href");
    try {
      path = decodeURIComponent(new URL(path, "http://x/").pathname);
    } catch {
      continue;
    }
    const name = path.replace(/\/+$/, "").split("/").pop();
    if (name) out.push({ name, etag: text("getetag"), size: Number(text("getcontentlength")) || 0 });
  }
  return out;
}

// ---- a folder the user picked -------------------------------------------------------------------

let folder = null; // its handle, once read from the store or picked

function storeRequest(mode, call) {
  return new Promise((resolve, reject) => {
    if (!storage.db) {
      resolve(null);
      return;
    }
    const request = call(storage.db.transaction(STORE, mode).objectStore(STORE));
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function keptFolder() {
  if (!folder) folder = (await storeRequest("readonly", (s) => s.get(FOLDER_KEY)))?.handle ?? null;
  return folder;
}

function folderFault(e) {
  if (e instanceof Fault) return e;
  if (e?.name === "NotAllowedError" || e?.name === "SecurityError") return new Fault(FAULT.leaveNeeded);
  if (e?.name === "NotFoundError") return new Fault(FAULT.notFound);
  return new Fault(e?.name === "QuotaExceededError" ? FAULT.full : FAULT.unreachable);
}

async function pickedFolder() {
  const dir = await keptFolder();
  if (!dir) throw new Fault(FAULT.notFound);
  // Asked again only on a press of the user's (chooseFolder): a round cannot ask.
  if (dir.queryPermission && (await dir.queryPermission(READWRITE)) !== "granted") {
    throw new Fault(FAULT.leaveNeeded);
  }
  const guarded = (step) => async (...args) => {
    try {
      return await step(...args);
    } catch (e) {
      throw folderFault(e);
    }
  };
  return {
    list: guarded(async () => {
      const out = [];
      for await (const [name, handle] of dir.entries()) {
        if (handle.kind !== "file") continue;
        // Only what may be a device's file is looked at closer.
        if (!name.startsWith("back-workout")) {
          out.push({ name, etag: "", size: 0 });
          continue;
        }
        const file = await handle.getFile();
        out.push({ name, etag: `${file.lastModified}:${file.size}`, size: file.size });
      }
      return out;
    }),
    get: guarded(async (name) => {
      const file = await (await dir.getFileHandle(name)).getFile();
      if (file.size > MAX_BYTES) throw new Fault(FAULT.server);
      return new Uint8Array(await file.arrayBuffer());
    }),
    // The browser writes to a copy and puts it in place when it is closed: atomic.
    put: guarded(async (name, bytes) => {
      const writable = await (await dir.getFileHandle(name, { create: true })).createWritable();
      try {
        await writable.write(bytes);
        await writable.close();
      } catch (e) {
        await writable.abort().catch(() => {});
        throw e;
      }
    }),
  };
}

// On the press of the options' Sync line: leave again for the folder picked before, where the
// browser asks for it, else the picker.
export async function chooseFolder() {
  const kept = await keptFolder().catch(() => null);
  if (kept?.queryPermission && (await kept.queryPermission(READWRITE)) === "prompt" &&
      (await kept.requestPermission(READWRITE)) === "granted") {
    chosen(kept);
    return;
  }
  let dir;
  try {
    dir = await window.showDirectoryPicker({ id: "back-workout-sync", mode: "readwrite" });
  } catch (e) {
    if (e?.name !== "AbortError") console.warn("the folder was not picked:", e);
    return;
  }
  folder = dir;
  await storeRequest("readwrite", (s) => s.put({ handle: dir }, FOLDER_KEY))
    .catch((e) => console.warn("the folder's handle could not be kept:", e));
  chosen(dir);
}

function chosen(dir) {
  fs().writeFile(SYNC_DIR + "/chosen", dir.name || "sync");
  app._bw_sync_folder_chosen();
}

// ---- a round, step by step ----------------------------------------------------------------------

export async function round(id, kind, url, user, password) {
  place = null;
  const FS = fs();
  try {
    // A tab that does not hold the record syncs nothing of it.
    if (storageState() === "elsewhere") throw new Fault(FAULT.unreachable);
    const at = kind === KIND_SERVER ? server(url, user, password) : await pickedFolder();
    const entries = await at.list();
    const lines = entries.filter((e) => !/[\t\n]/.test(e.name + e.etag))
      .map((e) => `${e.name}\t${e.etag}\t${e.size}\n`);
    FS.writeFile(SYNC_DIR + "/listing", lines.join(""));
    place = { id, ...at };
    app._bw_sync_listed(id, 0);
  } catch (e) {
    if (!(e instanceof Fault)) console.warn("sync:", e);
    app._bw_sync_listed(id, faultOf(e));
  }
}

// The file the app names, to /sync/got.
export async function fetchFile(id, name) {
  try {
    if (place?.id !== id) throw new Fault(FAULT.unreachable);
    fs().writeFile(SYNC_DIR + "/got", await place.get(name));
    app._bw_sync_fetched(id, 0);
  } catch (e) {
    app._bw_sync_fetched(id, faultOf(e));
  }
}

// The file the app put at /sync/out, as the device's file of that name.
export async function send(id, name) {
  try {
    if (place?.id !== id) throw new Fault(FAULT.unreachable);
    await place.put(name, app.FS.readFile(SYNC_DIR + "/out"));
    app._bw_sync_sent(id, 0);
  } catch (e) {
    app._bw_sync_sent(id, faultOf(e));
  }
}

// Kept by the worker for the page's next start with no network, as it keeps a language's files;
// this module may have come before the worker controlled the page.
navigator.serviceWorker?.ready
  .then((registration) => registration.active?.postMessage({ keep: ["app/sync.js"] }))
  .catch(() => {});
