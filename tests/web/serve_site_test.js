"use strict";
// The site server hands out only regular files whose real path lies inside the site folder.
//   node --test tests/web/serve_site_test.js

const { test } = require("node:test");
const assert = require("node:assert/strict");
const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const { serve } = require("../../scripts/serve_site.js");

function get(port, urlPath) {
  return new Promise((resolve, reject) => {
    // Sent as written: the client would tidy "/../" away.
    const req = http.request({ host: "127.0.0.1", port, path: urlPath, timeout: 5000 }, (res) => {
      let body = "";
      res.on("data", (d) => (body += d));
      res.on("end", () => resolve({ status: res.statusCode, body }));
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
