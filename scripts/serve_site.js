#!/usr/bin/env node
"use strict";
// Serves a static folder on 127.0.0.1 with the types a browser needs for the web app (the .wasm
// streams only as application/wasm); only regular files whose real path lies inside the folder.
// A file's Brotli or gzip copy beside it (FILE.br, FILE.gz) is sent in its place, with its
// Content-Encoding, to a client that accepts that encoding. Each answer has an ETag, so a browser
// that has the file already (the service worker caching what the page fetched) gets a 304.
// Used by scripts/web --serve and by the browser test.
//   node scripts/serve_site.js FOLDER [PORT]

const crypto = require("crypto");
const fs = require("fs");
const http = require("http");
const path = require("path");

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".wasm": "application/wasm",
  ".webmanifest": "application/manifest+json",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".ttf": "font/ttf",
  ".woff2": "font/woff2",
  ".wav": "audio/wav",
  ".txt": "text/plain; charset=utf-8",
};

// Resolves the request to a file inside root, or null; no path leaves the folder.
function fileFor(root, urlPath) {
  let rel;
  try {
    rel = decodeURIComponent(urlPath.split("?")[0]);
  } catch {
    return null;
  }
  if (rel.includes("\0")) return null;
  if (rel.endsWith("/")) rel += "index.html";
  const full = path.resolve(root, "." + path.posix.normalize("/" + rel));
  return full === root || full.startsWith(root + path.sep) ? full : null;
}

// The file's contents if it is a regular file whose real path lies inside the real root, else
// null: a link inside the folder that leads out of it serves nothing, nor does a pipe or a device.
async function readInside(root, file) {
  try {
    const realRoot = await fs.promises.realpath(root);
    const real = await fs.promises.realpath(file);
    if (!real.startsWith(realRoot + path.sep)) return null;
    const { O_RDONLY, O_NOFOLLOW, O_NONBLOCK } = fs.constants;
    const handle = await fs.promises.open(real, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    try {
      return (await handle.stat()).isFile() ? await handle.readFile() : null;
    } finally {
      await handle.close();
    }
  } catch {
    return null;
  }
}

// The encodings of the copies beside a file, in the order they are preferred.
const ENCODINGS = [["br", ".br"], ["gzip", ".gz"]];

// Whether an Accept-Encoding header accepts the coding: named, or "*", with a q above 0.
function accepts(header, coding) {
  let named = null;
  let star = null;
  for (const part of (header || "").split(",")) {
    const [name, ...params] = part.trim().toLowerCase().split(";").map((s) => s.trim());
    const q = params.find((p) => p.startsWith("q="));
    const weight = q === undefined ? 1 : Number(q.slice(2));
    const ok = Number.isFinite(weight) && weight > 0;
    if (name === coding) named = ok;
    if (name === "*") star = ok;
  }
  return named ?? star ?? false;
}

// The body to send for file and the encoding it is in (null: as it is), or null for none.
async function contentFor(root, file, acceptEncoding) {
  for (const [coding, suffix] of ENCODINGS) {
    if (!accepts(acceptEncoding, coding)) continue;
    const data = await readInside(root, file + suffix);
    if (data) return { data, coding };
  }
  const data = await readInside(root, file);
  return data && { data, coding: null };
}

// Whether an If-None-Match header names the tag (weakly compared) or is "*".
function matches(header, tag) {
  if (!header) return false;
  return header.split(",").some((t) => {
    const name = t.trim();
    return name === "*" || name.replace(/^W\//, "") === tag;
  });
}

// Returns the listening server; options.override(urlPath) may return a Buffer to serve instead.
function serve(folder, port = 0, options = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405).end();
      return;
    }
    const file = fileFor(root, req.url);
    const body = options.override && options.override(req.url);
    const send = (data, coding) => {
      // Of the bytes sent: each encoding of a file has its own.
      const tag = `"${crypto.createHash("sha256").update(data).digest("base64url").slice(0, 22)}"`;
      const headers = { "Cache-Control": "no-cache", "Vary": "Accept-Encoding", "ETag": tag };
      if (matches(req.headers["if-none-match"], tag)) {
        res.writeHead(304, headers).end();
        return;
      }
      res.writeHead(200, {
        "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        ...headers,
        ...(coding ? { "Content-Encoding": coding } : {}),
      });
      res.end(req.method === "HEAD" ? undefined : data);
    };
    if (!file) {
      res.writeHead(404).end();
    } else if (body) {
      send(body, null);
    } else {
      contentFor(root, file, req.headers["accept-encoding"])
        .then((c) => (c ? send(c.data, c.coding) : res.writeHead(404).end()));
    }
  });
  return new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error("usage: serve_site.js FOLDER [PORT]");
    process.exit(2);
  }
  serve(folder, Number(port || 8080)).then((server) => {
    console.log(`Serving ${folder} on http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  }, (err) => {
    console.error(`cannot serve on port ${port}: ${err.message}`);
    process.exit(1);
  });
}
