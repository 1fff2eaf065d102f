// The record in the user's hands: a backup or an export handed over as a file, and a record
// picked from the device's files.

import { app } from "./page.js";

// The largest file the app takes as a record; a bigger one is refused unread.
const RECORD_MAX_BYTES = 8 * 1024 * 1024;
const PICKED_DIR = "/picked";
const PICKED = { whole: 0, tooLarge: 1, unread: 2 };

function download(name, blob) {
  const url = URL.createObjectURL(blob);
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  a.hidden = true;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// A phone offers the share sheet with the file (to a drive, a mail, a chat); elsewhere, or where
// the sheet fails, it is a download. A user who closes the sheet has decided: nothing follows.
export function handOver(name, bytes) {
  const type = name.endsWith(".csv") ? "text/csv" : "text/plain";
  const blob = new Blob([bytes], { type });
  const touchFirst = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
  let file = null;
  try {
    file = new File([blob], name, { type });
  } catch {
    // a browser without the File constructor downloads
  }
  if (touchFirst && file && navigator.canShare && navigator.canShare({ files: [file] })) {
    navigator.share({ files: [file], title: name }).catch((e) => {
      if (e && e.name !== "AbortError") download(name, blob);
    });
    return;
  }
  download(name, blob);
}

// The file picker; the file goes to the app through the page's file system.
export function chooseFile() {
  const input = document.createElement("input");
  input.type = "file";
  input.accept = ".ini";
  input.hidden = true;
  input.addEventListener("change", () => {
    const file = input.files && input.files[0];
    input.remove();
    if (!file) return;
    const FS = app.FS;
    if (!FS.analyzePath(PICKED_DIR).exists) FS.mkdir(PICKED_DIR);
    FS.writeFile(PICKED_DIR + "/name", file.name);
    if (file.size > RECORD_MAX_BYTES) {
      app._bw_file_chosen(PICKED.tooLarge);
      return;
    }
    file.arrayBuffer().then((buffer) => {
      FS.writeFile(PICKED_DIR + "/file", new Uint8Array(buffer));
      app._bw_file_chosen(PICKED.whole);
    }, (e) => {
      console.warn("the chosen file could not be read:", e);
      app._bw_file_chosen(PICKED.unread);
    });
  });
  input.addEventListener("cancel", () => input.remove());
  document.body.appendChild(input);
  input.click();
}
