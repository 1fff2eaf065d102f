"""The site's artwork: the SVG sources themselves, which a browser draws at any size in a small part
of the bytes of the pictures made from them. A picture drawn from a file cannot use the page's web
fonts, and a phone has no Lato, so each line of text becomes the outlines of its glyphs, shaped
(kerning, ligatures) by HarfBuzz as the pictures' own renderer shapes them."""

import html
import json
import logging
import re
import subprocess
from pathlib import Path

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

# The artwork's text, as its generator writes it: one line a <text> element of this form.
TEXT = re.compile(r'<text x="([-\d.]+)" y="([-\d.]+)" font-family="Lato" font-weight="(\d+)" '
                  r'font-size="([\d.]+)" fill="([^"]+)" text-anchor="(start|middle|end)">([^<]*)</text>')
ANY_TEXT = re.compile(r"<text\b")
FACES = {400: "Lato-Regular.ttf", 700: "Lato-Bold.ttf", 900: "Lato-Black.ttf"}


def num(v: float) -> str:
    return f"{v:.3f}".rstrip("0").rstrip(".")


class RelativePathPen(BasePen):
    """A glyph's outline as SVG path data in whole font units: an absolute move to its first point
    from (dx, dy), then relative steps, so each glyph is the same text wherever it stands on the
    line and a file of many lines compresses to little more than its distinct glyphs."""

    def __init__(self, glyph_set, dx: int, dy: int):
        super().__init__(glyph_set)
        self.dx, self.dy = dx, dy
        self.parts = []
        self.at = None  # the last point written, rounded
        self.start = None

    def _point(self, p):
        return round(p[0]) + self.dx, round(p[1]) + self.dy

    def _step(self, command: str, *points) -> None:
        out = []
        x0, y0 = self.at
        for p in points:
            x, y = self._point(p)
            out.append(f"{x - x0} {y - y0}")
        self.parts.append(command + " ".join(out))
        self.at = self._point(points[-1])

    def _moveTo(self, p):
        x, y = self._point(p)
        if self.at is None:
            self.parts.append(f"M{x} {y}")
        else:
            self.parts.append(f"m{x - self.at[0]} {y - self.at[1]}")
        self.at = self.start = (x, y)

    def _lineTo(self, p):
        self._step("l", p)

    def _qCurveToOne(self, p1, p2):
        # Relative control points are from the segment's start, not from each other.
        x0, y0 = self.at
        (x1, y1), (x2, y2) = self._point(p1), self._point(p2)
        self.parts.append(f"q{x1 - x0} {y1 - y0} {x2 - x0} {y2 - y0}")
        self.at = (x2, y2)

    def _curveToOne(self, p1, p2, p3):
        x0, y0 = self.at
        pts = [self._point(p) for p in (p1, p2, p3)]
        self.parts.append("c" + " ".join(f"{x - x0} {y - y0}" for x, y in pts))
        self.at = pts[-1]

    def _closePath(self):
        self.parts.append("z")
        self.at = self.start

    def text(self) -> str:
        return "".join(self.parts).replace(" -", "-")


class Outliner:
    """Turns the text of an SVG into glyph outlines."""

    def __init__(self, font_dir: Path, hb_shape: str):
        self.font_dir = font_dir
        self.hb_shape = hb_shape
        self.fonts = {}
        self.paths = {}

    def _font(self, weight: int) -> TTFont:
        if weight not in self.fonts:
            if weight not in FACES:
                raise SystemExit(f"site_artwork: no Lato face of weight {weight}")
            # Lato's creation dates are older than fontTools expects, which it says once a face.
            logging.getLogger("fontTools").setLevel(logging.ERROR)
            self.fonts[weight] = TTFont(str(self.font_dir / FACES[weight]))
        return self.fonts[weight]

    def _shape(self, weight: int, text: str) -> list:
        out = subprocess.run([self.hb_shape, "--output-format=json", "--no-glyph-names",
                              str(self.font_dir / FACES[weight]), "--text=" + text],
                             check=True, capture_output=True, text=True).stdout
        return json.loads(out)

    def _path(self, weight: int, glyph: int, dx: int, dy: int) -> str:
        font = self._font(weight)
        pen = RelativePathPen(font.getGlyphSet(), dx, dy)
        font.getGlyphSet()[font.getGlyphOrder()[glyph]].draw(pen)
        return pen.text()

    def convert(self, svg: str) -> str:
        """The SVG with each line of text as one path of its glyphs' outlines."""

        def line(m: re.Match) -> str:
            x, y, weight, size, fill, anchor, content = m.groups()
            weight = int(weight)
            glyphs = self._shape(weight, html.unescape(content))
            units = self._font(weight)["head"].unitsPerEm
            scale = float(size) / units
            width = sum(g["ax"] for g in glyphs) * scale
            left = float(x) - {"start": 0, "middle": width / 2, "end": width}[anchor]
            outlines = []
            pen = 0
            for g in glyphs:
                outlines.append(self._path(weight, g["g"], pen + g["dx"], g["dy"]))
                pen += g["ax"]
            return (f'<path fill="{fill}" transform="translate({num(left)} {y}) '
                    f'scale({scale:.6g} {-scale:.6g})" d="{"".join(outlines)}"/>')

        out = TEXT.sub(line, svg)
        if ANY_TEXT.search(out):
            raise SystemExit("site_artwork: a <text> element of a form this does not know")
        return out


def copy_artwork(svg_dir: Path, manifest: Path, font_dir: Path, hb_shape: str, out: Path) -> None:
    """images/NAME/FRAME.svg for every picture of the built manifest, and the manifest beside them."""
    outliner = Outliner(font_dir, hb_shape)
    out.mkdir()
    (out / "manifest.txt").write_text(manifest.read_text())
    for line in manifest.read_text().splitlines():
        words = line.split()
        if len(words) < 2:
            continue
        name, frame = words[0], words[1]
        (out / name).mkdir(exist_ok=True)
        source = (svg_dir / name / f"{frame}.svg").read_text()
        (out / name / f"{frame}.svg").write_text(outliner.convert(source))
