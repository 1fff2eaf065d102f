#!/usr/bin/env python3
"""Lays every built image and frame out on one PNG, each with its name, frame and size, for review.

Images are shown at layout size (one unit, one pixel) inside a dashed frame that marks their bounds.
"""

import argparse
import os

from palette import hex_of
from svg_kit import escape, render_review_sheet

SHEET_WIDTH = 1900
GAP = 24
LABEL = 30


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--assets", required=True, help="the build's asset folder")
    parser.add_argument("--rsvg", default="rsvg-convert")
    parser.add_argument("out")
    args = parser.parse_args()
    entries = []
    with open(os.path.join(args.assets, "images", "manifest.txt"), encoding="utf-8") as f:
        for line in f:
            name, frame, w, h = line.split()
            entries.append((name, int(frame), int(w), int(h)))
    # Tall things first within a row keeps the rows tidy: group by height band.
    entries.sort(key=lambda e: (-(e[3] // 60), e[0], e[1]))
    x, y, row_h = GAP, GAP + 50, 0
    cells = []
    for name, frame, w, h in entries:
        cell_w = max(w, 120)
        if x + cell_w > SHEET_WIDTH - GAP:
            x, y, row_h = GAP, y + row_h + LABEL + GAP, 0
        cells.append((name, frame, w, h, x, y))
        x += cell_w + GAP
        row_h = max(row_h, h)
    height = y + row_h + LABEL + GAP
    body = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d">' % (SHEET_WIDTH, height),
            '<rect width="100%%" height="100%%" fill="%s"/>' % hex_of("background"),
            '<text x="%d" y="40" font-family="Lato" font-weight="700" font-size="28">'
            '%d images, %d files; layout units, 1 unit = 1 px</text>'
            % (GAP, len({e[0] for e in entries}), len(entries))]
    for name, frame, w, h, cx, cy in cells:
        body.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#94a3b8" '
                    'stroke-dasharray="4 3"/>' % (cx - 1, cy - 1, w + 2, h + 2))
        body.append('<image x="%d" y="%d" width="%d" height="%d" xlink:href="images/%s/%d.png"/>'
                    % (cx, cy, w, h, escape(name), frame))
        body.append('<text x="%d" y="%d" font-family="Lato" font-size="17" fill="#000">%s %d  %dx%d'
                    '</text>' % (cx, cy + h + 21, escape(name), frame, w, h))
    body.append("</svg>")
    render_review_sheet(body, args.assets, args.rsvg, args.out)


if __name__ == "__main__":
    main()
