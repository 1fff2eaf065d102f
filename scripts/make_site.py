#!/usr/bin/env python3
"""Makes the static web site: the page, the app's code, the built assets, icons, and a service
worker that caches every file of this build, so the app installs and starts with no network. The
artwork goes as its SVG sources, with their text as glyph outlines (see site_artwork.py).
Beside each text and wasm file go its Brotli and gzip copies (FILE.br, FILE.gz) for a server to
send to a browser that accepts them."""

import argparse
import gzip
import hashlib
import html
import json
import re
import logging
import posixpath
import shutil
import subprocess
from pathlib import Path

import brotli
from fontTools import subset
from fontTools.ttLib import TTFont

from site_artwork import copy_artwork

ICON_SIZES = (192, 512)

# Files worth compressing; PNG and WOFF2 are compressed already.
COMPRESSED_SUFFIXES = {".html", ".js", ".css", ".json", ".txt", ".webmanifest", ".wasm", ".wav",
                       ".cat", ".svg"}

# What the app's texts, numbers and dates can hold: Latin, Latin-1 and common punctuation. A
# character outside it is drawn in the browser's own sans-serif face.
FONT_CHARACTERS = ("U+0020-007E,U+00A0-00FF,U+0131,U+0152-0153,U+02C6,U+02DA,U+02DC,"
                   "U+2013-2014,U+2018-201A,U+201C-201E,U+2022,U+2026,U+2030,U+2039-203A,"
                   "U+20AC,U+2122,U+2212")
# The letters of the app's other languages (Latin Extended-A, Cyrillic) apart from those above, in
# a second file of each face that the page fetches only for a language that draws them. The page
# declares the same ranges (app/assets.js, MORE_CHARACTERS).
MORE_CHARACTERS = "U+0100-0130,U+0132-0151,U+0154-017F,U+0400-045F"


def line_metrics(font: TTFont) -> dict:
    """The vertical metrics a font library lays lines out by, in font units: the OS/2 table's
    typographic ones where the font asks for them (USE_TYPO_METRICS), else the hhea table's. A
    canvas cannot tell the line gap, so the page reads it from here."""
    hhea = font["hhea"]
    ascent, descent, gap = hhea.ascent, hhea.descent, hhea.lineGap
    os2 = font.get("OS/2")
    if os2 is not None and os2.fsSelection & 0x80:
        ascent, descent, gap = os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap
    return {"units": font["head"].unitsPerEm, "ascent": ascent, "descent": descent, "gap": gap}


def web_font(ttf: Path, out: Path, characters: str = FONT_CHARACTERS) -> TTFont:
    """The face as WOFF2 with only those characters; hinting and the layout features a browser
    applies by default stay, so text is drawn and measured as from the whole face."""
    # Lato's creation dates are older than fontTools expects, which it says once a face.
    logging.getLogger("fontTools").setLevel(logging.ERROR)
    options = subset.Options()
    options.flavor = "woff2"
    options.notdef_outline = True
    font = subset.load_font(str(ttf), options)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=subset.parse_unicodes(characters))
    subsetter.subset(font)
    subset.save_font(font, str(out), options)
    return TTFont(str(out))


def copy_fonts(fonts: Path, out: Path) -> None:
    out.mkdir()
    metrics = {}
    names = {}
    for f in sorted(fonts.glob("*.ttf")):
        names[f.name] = f.with_suffix(".woff2").name
        metrics[names[f.name]] = line_metrics(web_font(f, out / names[f.name]))
        web_font(f, out / f.with_suffix("").with_name(f.stem + "-more.woff2").name, MORE_CHARACTERS)
    (out / "metrics.json").write_text(json.dumps(metrics, indent=1) + "\n")
    for f in sorted(fonts.glob("*.txt")):
        words = [[names.get(w, w) for w in line.split(" ")] for line in f.read_text().split("\n")]
        (out / f.name).write_text("\n".join(" ".join(line) for line in words))


# The palette's colours the page draws with (app.js); the artwork carries its own.
PAGE_COLOURS = {"background", "ink", "bar_text", "focus_outer", "focus_inner", "placeholder",
                "placeholder_edge", "card", "card_edge", "card_text", "entry", "selection",
                "card_button", "card_primary", "on_card_primary", "card_disabled",
                "card_disabled_text", "card_focus"}


def page_palette(text: str) -> str:
    """The lines of palette.txt ("NAME R G B", "dark NAME R G B") that the page reads."""
    words = [line.split() for line in text.splitlines()]
    return "".join(" ".join(w) + "\n" for w in words if len(w) >= 4 and w[-4] in PAGE_COLOURS)


def copy_assets(assets: Path, svg: Path, hb_shape: str, out: Path) -> None:
    copy_artwork(svg, assets / "images" / "manifest.txt", assets / "fonts", hb_shape,
                 out / "images")
    # The dark theme's pictures, which the page asks for only once it shows them.
    copy_artwork(assets / "svg-dark", assets / "images" / "manifest.txt", assets / "fonts",
                 hb_shape, out / "images" / "dark")
    copy_fonts(assets / "fonts", out / "fonts")
    shutil.copytree(assets / "sounds", out / "sounds")  # the click and the workout's cues
    shutil.copytree(assets / "lang", out / "lang")  # the catalogues, fetched one at a time
    (out / "palette.txt").write_text(page_palette((assets / "palette.txt").read_text()))


# The pictures of the start menu's first frame. The page starts drawing them into bitmaps while the
# app's code is still on its way; the browser test checks that the first frame needs no other.
# The faces the start menu's texts are drawn in (its title).
FIRST_SCREEN_FACES = ("font_title",)
FIRST_SCREEN = ("icon/0", "training/0", "record/0", "fullversion/0", "setting/0", "moreapps/0",
                "fb_icon/0")


# A module's static imports; what it imports with import() comes later, so it is not preloaded.
STATIC_IMPORT = re.compile(r'^import\s+(?:[^;"]*?\bfrom\s+)?"(\.\.?/[^"]+)";', re.M)


def first_modules(out: Path, entry: str = "app.js") -> list:
    """The page script's modules that run before the app does: the entry and all it imports
    statically, in the order they are first imported."""
    found = [entry]
    for name in found:
        text = (out / name).read_text()
        for rel in STATIC_IMPORT.findall(text):
            target = posixpath.normpath(posixpath.join(posixpath.dirname(name), rel))
            if not (out / target).is_file():
                raise SystemExit(f"make_site: {name} imports {rel}, which is not in the site")
            if target not in found:
                found.append(target)
    return found


def preload_links(out: Path) -> str:
    """What the painted start menu needs, asked for as the page arrives: its pictures and
    catalogue in the user's language, and the face of its one text."""
    links = [f'<link rel="preload" href="fonts/{f}" as="font" type="font/woff2" crossorigin>'
             for f in first_faces(out)]
    for picture in FIRST_SCREEN:
        if not (out / "images" / f"{picture}.svg").is_file():
            raise SystemExit(f"make_site: the start menu's picture {picture} is not in the artwork")
    return "\n".join([start_language_script(out)] + links)


def faces(out: Path) -> dict:
    """fonts.txt: each face's name, then its file and size."""
    listed = (out / "fonts" / "fonts.txt").read_text().splitlines()
    return {w[0]: w[1:] for w in map(str.split, listed) if len(w) >= 2}


def first_faces(out: Path) -> list:
    return [f for f in sorted({words[0] for name, words in faces(out).items()
                               if name in FIRST_SCREEN_FACES})
            if (out / "fonts" / f).is_file()]


def app_code(out: Path) -> str:
    """What the app's first frame needs besides, asked for all at once when the page starts the
    app (index.html): its code, the page script's modules (each of which would otherwise be asked
    for only once the one importing it has come) and the small files that say how to draw. The
    scripts fetch in CORS mode, with credentials for this origin only: "anonymous"."""
    files = [["back-workout.wasm", "fetch"], ["back-workout.js", "script"]]
    files += [[m, "module"] for m in first_modules(out)]
    files += [[f, "fetch"] for f in ("palette.txt", "fonts/fonts.txt", "fonts/metrics.json")]
    return json.dumps(files, separators=(",", ":"))


# The app's languages, as app/assets.js names them (LANGUAGES).
LANGUAGES = ("en", "de", "fr", "es", "it", "pt_BR", "nl", "pl", "ru")


def first_pictures(out: Path, code: str) -> list:
    """The start menu's pictures in one language: a picture with words in it has one per
    language (images/NAME.CODE/), the others are the same in all."""
    pictures = []
    for picture in FIRST_SCREEN:
        name, frame = picture.split("/")
        own = f"{name}.{code}/{frame}"
        pictures.append(own if (out / "images" / f"{own}.svg").is_file() else picture)
    return pictures


def start_language_script(out: Path) -> str:
    """A script at the top of the page that asks for the start menu's pictures and catalogue in
    the language the app will start in, as the page's first requests: the one the user chose last
    (kept by app/assets.js), else the browser's first preference the app knows. English is asked
    for only when that is the language."""
    pictures = {code: first_pictures(out, code) for code in LANGUAGES}
    return f"""<script>
(function () {{
  var pictures = {json.dumps(pictures, separators=(",", ":"))};
  var known = function (c) {{ return Object.prototype.hasOwnProperty.call(pictures, c); }};
  var code = null;
  try {{ code = localStorage.getItem("bw-language"); }} catch (e) {{ /* no storage */ }}
  var tags = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || "en"];
  for (var i = 0; !known(code) && i < tags.length; ++i) {{
    var primary = String(tags[i]).toLowerCase().split(/[-_.@]/)[0];
    code = primary === "pt" ? "pt_BR" : primary;
  }}
  if (!known(code)) code = "en";
  window.bwStartLanguage = code;
  function ask(href, as) {{
    var link = document.createElement("link");
    link.rel = "preload";
    link.href = href;
    link.as = as;
    if (as === "fetch") link.crossOrigin = "anonymous";
    document.head.appendChild(link);
  }}
  if (code !== "en") ask("lang/" + code + ".cat", "fetch");
  pictures[code].forEach(function (p) {{ ask("images/" + p + ".svg", "image"); }});
}})();
</script>"""


# The start menu as the page paints it before the app has drawn (first_paint.js): each picture
# centred where menu/start_control draws it, with the name of its button (none for the icon), the
# title and the ad strip as the canvas draws them (app/canvas.js). The browser test compares the
# two paints pixel by pixel, so a change to the one shows as a change to the other.
FIRST_PAINT_PICTURES = (("icon", 320, 450, None), ("training", 320, 640, "Today's Training"),
                        ("fullversion", 320, 710, "Full Version"), ("record", 320, 780, "Records"),
                        ("moreapps", 140, 850, "More Apps"), ("setting", 320, 850, "Settings"),
                        ("fb_icon", 500, 850, "Our Page"))
FIRST_PAINT_TITLE = ("Quendra Back Workout", 230)
FIRST_PAINT_WORDS = ("Main menu", "Ad (simulated)")
BANNER = {"y": 905, "h": 50, "size": 26}


def catalogue_pairs(path: Path) -> dict:
    """A CODE.cat's pairs of English text and translation (make_catalogues.py's layout)."""
    parts = path.read_bytes().decode("utf-8").split("\0")
    return dict(zip(parts[0::2], parts[1::2]))


def svg_size(path: Path) -> tuple:
    m = re.search(r'<svg\b[^>]*?\bwidth="([\d.]+)"[^>]*?\bheight="([\d.]+)"', path.read_text())
    if not m:
        raise SystemExit(f"make_site: {path} has no width and height")
    return float(m.group(1)), float(m.group(2))


def first_paint(out: Path, page: Path, palette: Path) -> str:
    """The start menu's markup, drawn from the first bytes, with the script that puts it in the
    user's language and theme, lays it out as the canvas is laid out, and keeps a press made
    before the app is ready."""
    fonts = faces(out)
    metrics = json.loads((out / "fonts" / "metrics.json").read_text())

    def lines(name: str, size: float) -> dict:
        m = metrics[fonts[name][0]]
        return {"ascent": m["ascent"] / m["units"] * size,
                "skip": (m["ascent"] - m["descent"] + m["gap"]) / m["units"] * size}

    title_file, title_size = fonts["font_title"][0], float(fonts["font_title"][1])
    words_en = [p[3] for p in FIRST_PAINT_PICTURES if p[3]] + list(FIRST_PAINT_WORDS)
    words = {}
    for code in LANGUAGES:
        cat = out / "lang" / f"{code}.cat"
        pairs = catalogue_pairs(cat) if cat.is_file() else {}
        words[code] = [pairs.get(w) or w for w in words_en]
    own = {code: [p[0] for p in FIRST_PAINT_PICTURES
                  if (out / "images" / f"{p[0]}.{code}" / "0.svg").is_file()] for code in LANGUAGES}
    ink = {"light": palette_colour(palette, "light", "ink", "#000000"),
           "dark": palette_colour(palette, "dark", "ink", "#f1f5f9")}
    data = {"words": words, "own": own, "ink": ink,
            "title": {"y": FIRST_PAINT_TITLE[1], **lines("font_title", title_size)},
            "banner": {**BANNER, **lines("font_text", BANNER["size"])}}
    # A region of its own, by the heading: the app's tree is the page's main, empty until it comes.
    parts = ['<div id="first" class="first">',
             '<div class="first-layout" role="region" aria-labelledby="first-heading">',
             f'<h1 id="first-heading" class="unseen" data-word="{len(words_en) - 2}">'
             f'{html.escape(FIRST_PAINT_WORDS[0])}</h1>',
             f'<p class="unseen">{html.escape(FIRST_PAINT_TITLE[0])}</p>',
             '<svg class="first-title" viewBox="0 0 640 960" aria-hidden="true">'
             f'<text x="320" y="{FIRST_PAINT_TITLE[1] + data["title"]["ascent"]:.3f}">'
             f'{html.escape(FIRST_PAINT_TITLE[0])}</text></svg>']
    word = 0
    for name, x, y, label in FIRST_PAINT_PICTURES:
        w, h = svg_size(out / "images" / name / "0.svg")
        # One box for each: the language's and the dark theme's pictures are the same size.
        for other in [out / "images" / f"{name}.{code}" / "0.svg" for code in LANGUAGES] + \
                [out / "images" / "dark" / name / "0.svg"]:
            if other.is_file() and svg_size(other) != (w, h):
                raise SystemExit(f"make_site: {other} is not the size of {name}/0.svg")
        box = f'style="left:{x - w / 2:g}px;top:{y - h / 2:g}px;width:{w:g}px;height:{h:g}px"'
        if label is None:
            parts.append(f'<img class="first-picture" data-picture="{name}" alt="" {box}>')
            continue
        parts.append(f'<button type="button" class="first-picture" data-x="{x}" data-y="{y}" {box}>'
                     f'<img data-picture="{name}" data-word="{word}" alt="{html.escape(label)}">'
                     '</button>')
        word += 1
    parts += ['</div>', '<div class="first-strip" aria-hidden="true"><svg viewBox="0 0 640 50">'
              '<rect x="1" y="1" width="638" height="48" fill="rgb(255, 224, 130)" '
              'stroke="rgb(196, 160, 60)" stroke-width="2"/>'
              f'<text x="320" data-word="{len(words_en) - 1}">'
              f'{html.escape(FIRST_PAINT_WORDS[1])}</text>'
              '</svg></div>', '</div>']
    # Every visit carries the script: without its comment lines.
    script = "\n".join(line for line in (page / "first_paint.js").read_text().splitlines()
                       if not line.lstrip().startswith("//")) + "\n"
    # No word of a catalogue ends the script early.
    text = json.dumps(data, ensure_ascii=False, separators=(",", ":")).replace("</", "<\\/")
    script = script.replace("@FIRST_PAINT@", text)
    style = ('<style>@font-face { font-family: "bw-first-title"; font-display: block; '
             f'src: url("fonts/{title_file}") format("woff2"); }}\n'
             f'.first-title {{ font-size: {title_size:g}px; }}</style>')
    return "\n".join([style] + parts + [f"<script>\n{script}</script>"])


def language_files(out: Path, files: list) -> dict:
    """What each language needs beyond the files every visit keeps: its pictures with words (in
    English those of which the others have their own), its catalogue, and the faces' extra
    letters where its texts have any."""
    more = re.compile("[\u0100-\u0130\u0132-\u0151\u0154-\u017f\u0400-\u045f]")
    # The big face draws the counts alone, digits in every language: its extra letters are never
    # drawn, so no language keeps them.
    big = faces(out).get("font_big", [None])[0]
    big_more = f"fonts/{big[:-len('.woff2')]}-more.woff2" if big else None
    extra_fonts = [f for f in files if re.match(r"fonts/.*-more\.woff2$", f) and f != big_more]
    worded = {m.group(1) for f in files if (m := re.match(r"images/([^/.]+)\.[A-Za-z_]+/", f))}
    found = {"en": [f for f in files if re.match(r"images/([^/.]+)/", f)
                    and re.match(r"images/([^/.]+)/", f).group(1) in worded]}
    for code in LANGUAGES[1:]:
        own = [f for f in files if re.match(rf"images/[^/]+\.{re.escape(code)}/", f)]
        catalogue = out / "lang" / f"{code}.cat"
        if catalogue.is_file():
            own.append(f"lang/{code}.cat")
            if more.search(catalogue.read_bytes().decode("utf-8", "ignore")):
                own += extra_fonts
        found[code] = own
    return found


def make_icons(rsvg: str, pngquant: str, icon: Path, background: str, out: Path) -> None:
    for size in ICON_SIZES:
        png = out / f"icon-{size}.png"
        subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-a", "--background-color",
                        background, "-o", str(png), str(icon)], check=True)
        # A palette of its few colours looks the same and is half the bytes of a first visit's
        # icons. pngquant exits 98/99 when the picture would lose too much: the full one stays.
        done = subprocess.run([pngquant, "--quality=70-95", "--speed", "1", "--strip", "--force",
                               "--output", str(png), str(png)], check=False)
        if done.returncode not in (0, 98, 99):
            raise SystemExit(f"pngquant failed on {png}")


def palette_colour(palette: Path, theme: str = "light", name: str = "background",
                   default: str = "#f3f5f7") -> str:
    """A colour of palette.txt in a theme, as #RRGGBB: the light one where the dark one is not
    given."""
    for prefix in ([] if theme == "light" else [theme], []):
        for line in palette.read_text().splitlines():
            words = line.split()
            if words[:len(prefix) + 1] == prefix + [name] and len(words) == len(prefix) + 4:
                return "#" + "".join(f"{int(c):02x}" for c in words[-3:])
    return default


def write_compressed(out: Path) -> None:
    """A .br and a .gz copy beside each file of COMPRESSED_SUFFIXES, where it is the smaller."""
    for f in sorted(p for p in out.rglob("*") if p.is_file() and p.suffix in COMPRESSED_SUFFIXES):
        data = f.read_bytes()
        # mtime 0: the same site makes the same bytes.
        for suffix, packed in ((".br", brotli.compress(data, quality=11)),
                               (".gz", gzip.compress(data, compresslevel=9, mtime=0))):
            if len(packed) < len(data):
                f.with_name(f.name + suffix).write_bytes(packed)


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", type=Path, required=True)
    ap.add_argument("--app", type=Path, required=True)
    ap.add_argument("--assets", type=Path, required=True)
    ap.add_argument("--svg", type=Path, required=True)
    ap.add_argument("--hb-shape", required=True)
    ap.add_argument("--icon", type=Path, required=True)
    ap.add_argument("--rsvg", required=True)
    ap.add_argument("--pngquant", required=True)
    ap.add_argument("--out", type=Path, required=True)
    args = ap.parse_args()

    out = args.out
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    for f in sorted(args.page.iterdir()):
        if f.is_dir():
            shutil.copytree(f, out / f.name)  # app/, the page script's modules
        elif f.name not in ("sw.js", "first_paint.js"):  # the worker's and the page's templates
            shutil.copy2(f, out / f.name)
    for name in ("back-workout.js", "back-workout.wasm"):
        shutil.copy2(args.app / name, out / name)
    copy_assets(args.assets, args.svg, args.hb_shape, out)
    background = palette_colour(args.assets / "palette.txt")
    make_icons(args.rsvg, args.pngquant, args.icon, background, out)

    page = out / "index.html"
    page.write_text(page.read_text().replace("@PRELOAD@", preload_links(out)).replace(
        "@APP_CODE@", app_code(out)).replace(
        "@FIRST_PAINT@", first_paint(out, args.page, args.assets / "palette.txt")))
    style = out / "app.css"
    style.write_text(style.read_text().replace("@DARK_BACKGROUND@",
                                               palette_colour(args.assets / "palette.txt", "dark")))
    manifest = out / "manifest.webmanifest"
    manifest.write_text(manifest.read_text().replace("@BACKGROUND@", background))

    files = sorted(p.relative_to(out).as_posix() for p in out.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes())
    worker = (args.page / "sw.js").read_text()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    # What only another language needs (its pictures with words, images/NAME.CODE/, its
    # catalogue and its letters) is kept when it is first fetched, not with the rest: a user
    # needs one language's, not eight.
    by_language = language_files(out, files)
    # The dark theme's pictures are kept the same way, once it has shown, and the sync's module
    # once a page that syncs has loaded it.
    kept = [f for f in files
            if not re.match(r"images/dark/|images/[^/]+\.[A-Za-z_]+/|lang/|fonts/.*-more\.woff2$|app/sync\.js$", f)
            and f not in by_language["en"]]
    worker = worker.replace("@FILES@", json.dumps(["./"] + kept, indent=1))
    worker = worker.replace("@LANGUAGE_FILES@", json.dumps(by_language, indent=1))
    (out / "sw.js").write_text(worker)
    write_compressed(out)


if __name__ == "__main__":
    main()
