// A second tab takes the record over once the tab that kept it lets it go (storage.js).

import { app, DATA_DIR, stats } from "./page.js";
import { loadFiles, readStore, storage } from "./storage.js";

// The lock is this tab's: what it did meanwhile was kept nowhere and goes; the folder is read
// from the store again, and from now on the tab stores it.
export function takeRecordOver() {
  const FS = app.FS;
  const emptied = (folder) => {
    for (const name of FS.readdir(folder)) {
      if (name === "." || name === "..") continue;
      const path = folder + "/" + name;
      if (FS.isDir(FS.lstat(path).mode)) {
        emptied(path);
        FS.rmdir(path);
      } else {
        FS.unlink(path);
      }
    }
  };
  const taken = (state) => {
    storage.state = state;
    storage.kept = state === "kept";
    stats.storageKept = storage.kept;
    storage.dirty = true;
    app._bw_storage_taken_over(state === "kept" ? 0 : 3);
  };
  try {
    storage.db?.close();
    readStore(FS, (files, keys, err) => {
      if (err) console.warn("the record could not be read from IndexedDB:", err);
      emptied(DATA_DIR);
      storage.stored = new Map();
      storage.keptAside = [];
      const whole = loadFiles(FS, files, keys);
      taken(err || !whole ? "unreadable" : "kept");
    });
  } catch (e) {
    console.warn("the record could not be read from IndexedDB:", e);
    taken("unreadable");
  }
}
