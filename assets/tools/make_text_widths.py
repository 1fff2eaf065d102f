#!/usr/bin/env python3
"""Writes src/shell/text_widths.inc: how wide each face draws the characters the app's texts use.

The screens measure what they cut to fit (a date text from the save file) with these numbers, so a
row is cut the same in the window, the browser and a script. Widths are advances without kerning,
which only narrows these faces, so a measured text is never narrower than it is drawn.
Run this after changing assets/fonts.txt and commit what it writes; `--check` fails on a difference.
"""

import argparse
import os
import struct
import sys

from make_svgs import find_font
from ttf_metrics import Font

TOOLS = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(TOOLS))
FONTS_TXT = os.path.join(ROOT, "assets", "fonts.txt")
OUT = os.path.join(ROOT, "src", "shell", "text_widths.inc")
# In the order of platform::Font.
FONT_NAMES = ["font_big", "font_title", "font_heading", "font_text"]
# Printable ASCII, Latin-1 and Latin Extended-A, Cyrillic, and the dashes, quotes and ellipsis
# the catalogues use: every letter of the app's languages.
RANGES = [(0x20, 0x7E), (0xA0, 0x17F), (0x400, 0x45F), (0x2013, 0x2014), (0x2018, 0x201E),
          (0x2026, 0x2026)]
CODES = [c for first, last in RANGES for c in range(first, last + 1)]


def read_fonts():
    specs = {}
    with open(FONTS_TXT) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 3 and not line.startswith("#"):
                specs[fields[0]] = (fields[1], float(fields[2]))
    return [specs[name] for name in FONT_NAMES]


def widest_advance(font):
    return struct.unpack_from(">H", font.data, font.tables["hhea"][0] + 10)[0]


def render():
    out = [
        "// Made by assets/tools/make_text_widths.py from assets/fonts.txt and the Lato faces;",
        "// do not edit. Advances in font units, in the order of text_width_codes.",
        "",
    ]
    out.append("inline constexpr char32_t text_width_codes[][2] = {%s};"
               % ", ".join("{0x%X, 0x%X}" % r for r in RANGES))
    out.append("")
    for name, (file_name, size) in zip(FONT_NAMES, read_fonts()):
        font = Font(find_font(file_name))
        notdef = font.advance(0)
        advances = [font.advance(font.cmap[c]) if c in font.cmap else notdef for c in CODES]
        out.append("// %s: %s at %g" % (name, file_name, size))
        out.append("inline constexpr std::uint16_t %s_advances[] = {" % name)
        for i in range(0, len(advances), 12):
            out.append("    " + ", ".join(str(a) for a in advances[i:i + 12]) + ",")
        out.append("};")
        out.append("inline constexpr FaceWidths %s_widths{%g, %d, %d, %s_advances};"
                   % (name, size, font.units_per_em, widest_advance(font), name))
        out.append("")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare, do not write")
    parser.add_argument("--out", default=OUT)
    args = parser.parse_args()
    text = render()
    if args.check:
        try:
            with open(args.out) as f:
                current = f.read()
        except OSError:
            current = None
        if current != text:
            sys.exit("%s is stale: run assets/tools/make_text_widths.py" % args.out)
        return
    with open(args.out, "w") as f:
        f.write(text)


if __name__ == "__main__":
    main()
