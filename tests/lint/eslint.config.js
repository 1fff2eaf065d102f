// The project's JavaScript: the page and its service worker run in the browser, the site server and
// the browser tests in Node. Run from the repository's top with `scripts/lint`.
const js = require("@eslint/js");
const globals = require("globals");

module.exports = [
  js.configs.recommended,
  {
    rules: {
      "no-unused-vars": ["error", { args: "after-used", caughtErrors: "none" }],
      eqeqeq: ["error", "always"],
      "no-var": "error",
      "prefer-const": "error",
    },
  },
  {
    // The page's script: app.js and the modules it loads from app/.
    files: ["src/platform/web/page/app.js", "src/platform/web/page/app/*.js"],
    languageOptions: { sourceType: "module", globals: { ...globals.browser } },
  },
  {
    // The page's first script, a classic one in the page itself (make_site.py).
    files: ["src/platform/web/page/first_paint.js"],
    languageOptions: { sourceType: "script", globals: { ...globals.browser } },
  },
  {
    files: ["src/platform/web/page/sw.js"],
    languageOptions: { sourceType: "script", globals: { ...globals.serviceworker } },
  },
  {
    files: ["scripts/*.js", "tests/web/*.js"],
    languageOptions: { sourceType: "commonjs", globals: { ...globals.node } },
  },
  {
    // The functions it hands to page.evaluate run in the page, beside the app's own.
    files: ["tests/web/browser_test.js"],
    languageOptions: {
      globals: { ...globals.browser, BW: "readonly", Module: "readonly", axe: "readonly" },
    },
  },
];
