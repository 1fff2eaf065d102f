"""Small SVG building blocks shared by every picture: documents, smooth shapes, tapered limbs, icons."""

import math
import os
import subprocess
import tempfile

from palette import hex_of


def num(v):
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Svg:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []

    def add(self, element):
        self.body.append(element)

    def define(self, element):
        self.defs.append(element)

    def text(self):
        out = [
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
            % (self.width, self.height, self.width, self.height)
        ]
        if self.defs:
            out.append("<defs>")
            out.extend(self.defs)
            out.append("</defs>")
        out.extend(self.body)
        out.append("</svg>")
        return "\n".join(out) + "\n"


def path_of(points, closed=True):
    d = "M" + " L".join("%s %s" % (num(x), num(y)) for x, y in points)
    return d + (" Z" if closed else "")


def smooth_path(points, closed=True):
    """Catmull-Rom curve through the points, as cubic Beziers."""
    n = len(points)
    if n < 3:
        return path_of(points, closed)
    d = ["M%s %s" % (num(points[0][0]), num(points[0][1]))]
    count = n if closed else n - 1
    for i in range(count):
        p0 = points[(i - 1) % n] if closed or i > 0 else points[0]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if closed or i + 2 < n else points[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(
            "C%s %s %s %s %s %s"
            % (num(c1[0]), num(c1[1]), num(c2[0]), num(c2[1]), num(p2[0]), num(p2[1]))
        )
    return " ".join(d) + (" Z" if closed else "")


def mirror(points, cx):
    """A symmetric outline from its left half, listed top to bottom."""
    return points + [(2 * cx - x, y) for x, y in reversed(points)]


def capsule(c1, r1, c2, r2, steps=14):
    """Outline of two circles joined by their outer tangents: a limb that tapers from r1 to r2."""
    dx, dy = c2[0] - c1[0], c2[1] - c1[1]
    d = math.hypot(dx, dy)
    if d <= abs(r1 - r2) + 1e-6:
        c, r = (c1, r1) if r1 >= r2 else (c2, r2)
        return [
            (c[0] + r * math.cos(2 * math.pi * k / (2 * steps)),
             c[1] + r * math.sin(2 * math.pi * k / (2 * steps)))
            for k in range(2 * steps)
        ]
    theta = math.atan2(dy, dx)
    phi = math.acos(max(-1.0, min(1.0, (r1 - r2) / d)))
    pts = []
    # Far side of the second circle, from theta + phi down to theta - phi.
    for k in range(steps + 1):
        a = theta + phi - 2 * phi * k / steps
        pts.append((c2[0] + r2 * math.cos(a), c2[1] + r2 * math.sin(a)))
    # Far side of the first circle, from theta - phi down to theta + phi - 2 pi.
    span = 2 * math.pi - 2 * phi
    for k in range(steps + 1):
        a = theta - phi - span * k / steps
        pts.append((c1[0] + r1 * math.cos(a), c1[1] + r1 * math.sin(a)))
    return pts


def label_text(x, baseline, size, colour, content, anchor="middle", weight=700):
    return (
        '<text x="%s" y="%s" font-family="Lato" font-weight="%d" font-size="%s" fill="%s" '
        'text-anchor="%s">%s</text>'
        % (num(x), num(baseline), weight, num(size), colour, anchor, escape(content))
    )


def escape(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


# Icons are drawn in a 24 x 24 box and placed by a transform.
def icon(name, x, y, size, colour):
    s = size / 24.0
    g = '<g transform="translate(%s %s) scale(%s)" fill="none" stroke="%s" stroke-width="2.4" ' \
        'stroke-linecap="round" stroke-linejoin="round">' % (num(x), num(y), num(s), colour)
    return g + ICONS[name](colour) + "</g>"


def _star(colour):
    pts = []
    for k in range(10):
        r = 10.5 if k % 2 == 0 else 4.6
        a = -math.pi / 2 + k * math.pi / 5
        pts.append((12 + r * math.cos(a), 12.6 + r * math.sin(a)))
    return '<path d="%s" fill="%s" stroke-width="1.2"/>' % (path_of(pts), colour)


def _gear(colour):
    pts = []
    teeth = 8
    for k in range(teeth * 4):
        a = 2 * math.pi * k / (teeth * 4) + math.pi / (teeth * 4)
        r = 11 if (k % 4) in (0, 1) else 8.2
        pts.append((12 + r * math.cos(a), 12 + r * math.sin(a)))
    hole = [(12 + 3.6 * math.cos(2 * math.pi * k / 24), 12 + 3.6 * math.sin(2 * math.pi * k / 24))
            for k in range(24)]
    return '<path d="%s %s" fill="%s" fill-rule="evenodd" stroke="none"/>' % (
        path_of(pts), path_of(list(reversed(hole))), colour)


def _face(mouth):
    def draw(colour):
        return ('<circle cx="12" cy="12" r="10"/>'
                '<circle cx="8.6" cy="9.6" r="1.3" fill="%s" stroke="none"/>'
                '<circle cx="15.4" cy="9.6" r="1.3" fill="%s" stroke="none"/>'
                '<path d="%s"/>' % (colour, colour, mouth))
    return draw


ICONS = {
    "play": lambda c: '<path d="M8 5 L19 12 L8 19 Z" fill="%s"/>' % c,
    "star": _star,
    "chart": lambda c: ('<rect x="3.5" y="12" width="4.4" height="8.5" rx="1" fill="%s" stroke="none"/>'
                        '<rect x="9.8" y="7" width="4.4" height="13.5" rx="1" fill="%s" stroke="none"/>'
                        '<rect x="16.1" y="3.5" width="4.4" height="17" rx="1" fill="%s" stroke="none"/>'
                        % (c, c, c)),
    "gear": _gear,
    "grid": lambda c: "".join(
        '<rect x="%s" y="%s" width="7.6" height="7.6" rx="2" fill="%s" stroke="none"/>' % (x, y, c)
        for x, y in ((3.5, 3.5), (12.9, 3.5), (3.5, 12.9), (12.9, 12.9))),
    "external": lambda c: '<path d="M13 4 H20 V11"/><path d="M20 4 L10.5 13.5"/>'
                          '<path d="M17 14 V19 a1.5 1.5 0 0 1 -1.5 1.5 H5.5 a1.5 1.5 0 0 1 -1.5 -1.5'
                          ' V8.5 a1.5 1.5 0 0 1 1.5 -1.5 H10"/>',
    "home": lambda c: '<path d="M3.5 11 L12 3.8 L20.5 11"/><path d="M6 9.5 V20 H10 V14.5 H14 V20 H18 V9.5"/>',
    "check": lambda c: '<path d="M4.5 12.5 L9.8 17.8 L19.5 6.5" stroke-width="3"/>',
    "info": lambda c: '<circle cx="12" cy="12" r="10"/><path d="M12 11 V17"/>'
                      '<circle cx="12" cy="7.3" r="1.5" fill="%s" stroke="none"/>' % c,
    "arrow": lambda c: '<path d="M4.5 12 H19"/><path d="M13 6 L19 12 L13 18"/>',
    "back": lambda c: '<path d="M19.5 12 H5"/><path d="M11 6 L5 12 L11 18"/>',
    "sliders": lambda c: ('<path d="M4 7 H20"/><path d="M4 17 H20"/>'
                          '<circle cx="9" cy="7" r="2.6" fill="%s"/><circle cx="15" cy="17" r="2.6" fill="%s"/>'
                          % (c, c)),
    "share": lambda c: ('<circle cx="18" cy="5.5" r="2.8" fill="%s"/><circle cx="6" cy="12" r="2.8" fill="%s"/>'
                        '<circle cx="18" cy="18.5" r="2.8" fill="%s"/>'
                        '<path d="M8.5 10.7 L15.5 6.8 M8.5 13.3 L15.5 17.2"/>' % (c, c, c)),
    "reset": lambda c: '<path d="M4.6 13.5 A7.6 7.6 0 1 0 6.8 6.4"/><path d="M4.8 2.8 V7.6 H9.6"/>',
    "download": lambda c: '<path d="M12 3.5 V14.5"/><path d="M7 9.8 L12 14.8 L17 9.8"/>'
                          '<path d="M4 15.5 V19 a1.5 1.5 0 0 0 1.5 1.5 H18.5 a1.5 1.5 0 0 0 1.5 -1.5 V15.5"/>',
    "upload": lambda c: '<path d="M12 15 V4"/><path d="M7 8.7 L12 3.7 L17 8.7"/>'
                        '<path d="M4 15.5 V19 a1.5 1.5 0 0 0 1.5 1.5 H18.5 a1.5 1.5 0 0 0 1.5 -1.5 V15.5"/>',
    "table": lambda c: '<rect x="3.5" y="4.5" width="17" height="15" rx="1.8"/>'
                       '<path d="M3.5 9.5 H20.5 M3.5 14.5 H20.5 M9.5 4.5 V19.5"/>',
    "trend": lambda c: '<path d="M3.5 17.5 L9.5 11.5 L13.5 15 L20.5 7"/><path d="M15.5 7 H20.5 V12"/>',
    "chevron_left": lambda c: '<path d="M15 5 L8 12 L15 19" stroke-width="3"/>',
    "chevron_right": lambda c: '<path d="M9 5 L16 12 L9 19" stroke-width="3"/>',
    "face_hard": _face("M7.6 17 Q9.8 14.8 12 16.2 Q14.2 17.6 16.4 15.4"),
    "face_right": _face("M7.6 14.4 Q12 19 16.4 14.4"),
    "face_easy": _face("M7.6 15 H16.4"),
}


def shadow_filter(fid):
    return ('<filter id="%s" x="-10%%" y="-20%%" width="120%%" height="160%%">'
            '<feGaussianBlur in="SourceAlpha" stdDeviation="2"/><feOffset dy="2" result="b"/>'
            '<feFlood flood-color="%s" flood-opacity="0.2"/><feComposite in2="b" operator="in"/>'
            '<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>'
            % (fid, hex_of("shadow")))


def colour(name):
    return hex_of(name)


def render_review_sheet(lines, assets_dir, rsvg, out):
    """Renders a review sheet's SVG lines to a PNG. Its source sits in the asset folder so that it may
    reference the images there by relative path."""
    fd, sheet = tempfile.mkstemp(suffix=".svg", dir=assets_dir)
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        subprocess.run([rsvg, "--format=png", "-o", os.path.abspath(out), sheet], check=True)
    finally:
        os.remove(sheet)
