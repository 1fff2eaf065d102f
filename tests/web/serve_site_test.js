"use strict";
// The site server hands out only regular files whose real path lies inside the site folder, and a
// file's compressed copy to a client that accepts its encoding.
//   node --test tests/web/serve_site_test.js

const { test } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { serve } = require("../../scripts/serve_site.js");

function get(port, urlPath, headers = {}) {
  return new Promise((resolve, reject) => {
    // Sent as written: the client would tidy "/../" away.
    const options = { host: "127.0.0.1", port, path: urlPath, headers, timeout: 5000 };
    const req = http.request(options, (res) => {
      const chunks = [];
      res.on("data", (d) => chunks.push(d));
      res.on("end", () => {
        const raw = Buffer.concat(chunks);
        resolve({ status: res.statusCode, headers: res.headers, raw, body: raw.toString() });
      });
    });
    req.on("timeout", () => req.destroy(new Error(`no answer for ${urlPath}`)));
    req.on("error", reject);
    req.end();
  });
}

test("the site server serves the site's files and nothing through a link out of it", async () => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), "bw-serve-"));
  const site = path.join(top, "site");
  const outside = path.join(top, "outside");
  fs.mkdirSync(path.join(site, "images"), { recursive: true });
  fs.mkdirSync(outside);
  fs.writeFileSync(path.join(site, "index.html"), "page");
  fs.writeFileSync(path.join(site, "images", "a.png"), "picture");
  fs.writeFileSync(path.join(outside, "secret.txt"), "secret");
  fs.symlinkSync(path.join(outside, "secret.txt"), path.join(site, "secret.txt"));
  fs.symlinkSync(outside, path.join(site, "out"));
  fs.symlinkSync("../../outside/secret.txt", path.join(site, "images", "relative.txt"));
  fs.symlinkSync(path.join(top, "nothing"), path.join(site, "dangling.txt"));
  fs.symlinkSync("images/a.png", path.join(site, "inside.png"));
  execFileSync("mkfifo", [path.join(site, "pipe.txt")]);
  // The folder itself reached through a link is still the folder.
  fs.symlinkSync(site, path.join(top, "site-link"));
  const server = await serve(path.join(top, "site-link"), 0);
  const { port } = server.address();
  try {
    for (const [url, status, body] of [
      ["/", 200, "page"],
      ["/images/a.png", 200, "picture"],
      ["/inside.png", 200, "picture"],
      ["/secret.txt", 404],
      ["/out/secret.txt", 404],
      ["/images/relative.txt", 404],
      ["/dangling.txt", 404],
      ["/images", 404],
      ["/pipe.txt", 404],
      ["/../outside/secret.txt", 404],
      ["/%2e%2e/outside/secret.txt", 404],
    ]) {
      const got = await get(port, url);
      assert.equal(got.status, status, url);
      if (body) assert.equal(got.body, body, url);
    }
  } finally {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  }
});

test("a file's compressed copy goes to a client that accepts its encoding, else the file", async () => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), "bw-serve-"));
  const site = path.join(top, "site");
  fs.mkdirSync(site);
  const script = "console.log('the app');\n".repeat(20);
  fs.writeFileSync(path.join(site, "app.js"), script);
  fs.writeFileSync(path.join(site, "app.js.br"), zlib.brotliCompressSync(script));
  fs.writeFileSync(path.join(site, "app.js.gz"), zlib.gzipSync(script));
  fs.writeFileSync(path.join(site, "only-gz.css"), "body {}");
  fs.writeFileSync(path.join(site, "only-gz.css.gz"), zlib.gzipSync("body {}"));
  fs.writeFileSync(path.join(site, "plain.txt"), "plain");
  // A copy that leads out of the folder is no copy.
  fs.writeFileSync(path.join(top, "secret.br"), "secret");
  fs.writeFileSync(path.join(site, "linked.txt"), "linked");
  fs.symlinkSync(path.join(top, "secret.br"), path.join(site, "linked.txt.br"));
  const server = await serve(site, 0);
  const { port } = server.address();
  const decode = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b };
  try {
    for (const [url, accept, coding, body, type] of [
      ["/app.js", "gzip, deflate, br", "br", script, "text/javascript; charset=utf-8"],
      ["/app.js", "br;q=0.1, gzip", "br", script],
      ["/app.js", "gzip", "gzip", script],
      ["/app.js", "br;q=0, gzip;q=0.5", "gzip", script],
      ["/app.js", "BR;Q=0, GZIP", "gzip", script],
      ["/app.js", "*", "br", script],
      ["/app.js", "*, br;q=0", "gzip", script],
      ["/app.js", "br;q=0, gzip;q=0", "none", script],
      ["/app.js", "identity", "none", script],
      ["/app.js", undefined, "none", script],
      ["/only-gz.css", "br, gzip", "gzip", "body {}", "text/css; charset=utf-8"],
      ["/only-gz.css", "br", "none", "body {}"],
      ["/plain.txt", "br, gzip", "none", "plain", "text/plain; charset=utf-8"],
      ["/linked.txt", "br", "none", "linked"],
    ]) {
      const what = `${url} with ${accept}`;
      const got = await get(port, url, accept === undefined ? {} : { "Accept-Encoding": accept });
      assert.equal(got.status, 200, what);
      assert.equal(got.headers["content-encoding"], coding === "none" ? undefined : coding, what);
      assert.equal(got.headers.vary, "Accept-Encoding", what);
      assert.equal(decode[coding](got.raw).toString(), body, what);
      if (type) assert.equal(got.headers["content-type"], type, what);
    }
    assert.equal((await get(port, "/missing.js", { "Accept-Encoding": "br" })).status, 404);
  } finally {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  }
});

test("a client that has the bytes already gets a 304, one per encoding", async () => {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), "bw-serve-"));
  const script = "console.log('the app');\n".repeat(20);
  fs.writeFileSync(path.join(top, "app.js"), script);
  fs.writeFileSync(path.join(top, "app.js.br"), zlib.brotliCompressSync(script));
  const server = await serve(top, 0);
  const { port } = server.address();
  try {
    const br = await get(port, "/app.js", { "Accept-Encoding": "br" });
    const plain = await get(port, "/app.js");
    assert.match(br.headers.etag, /^"[^"]+"$/);
    assert.notEqual(br.headers.etag, plain.headers.etag, "each encoding has its own tag");
    for (const [accept, tag, status] of [
      ["br", br.headers.etag, 304],
      ["br", `W/${br.headers.etag}`, 304],
      ["br", `"other", ${br.headers.etag}`, 304],
      ["br", "*", 304],
      ["br", plain.headers.etag, 200],
      ["identity", br.headers.etag, 200],
      ["identity", plain.headers.etag, 304],
    ]) {
      const got = await get(port, "/app.js", { "Accept-Encoding": accept, "If-None-Match": tag });
      assert.equal(got.status, status, `${accept} with ${tag}`);
      if (status === 304) {
        assert.equal(got.raw.length, 0);
        assert.equal(got.headers.vary, "Accept-Encoding");
      } else {
        assert.equal(got.raw.length > 0, true);
      }
    }
    // A changed file is a new tag: the old one brings it whole.
    fs.writeFileSync(path.join(top, "app.js"), "changed");
    const changed = await get(port, "/app.js", { "If-None-Match": plain.headers.etag });
    assert.equal(changed.status, 200);
    assert.equal(changed.body, "changed");
  } finally {
    server.close();
    fs.rmSync(top, { recursive: true, force: true });
  }
});
