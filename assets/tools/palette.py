"""The one palette of the app's artwork. Every pair that carries text is checked for WCAG contrast."""

COLOURS = {
    "background": (243, 245, 247),  # the screens' clear colour
    "ink": (0, 0, 0),  # every text the app draws
    "bar_text": (255, 255, 255),  # the percentage over the progress bar
    "surface": (255, 255, 255),  # cards and light buttons
    "outline": (203, 213, 225),
    "on_surface": (15, 23, 42),  # labels on light buttons
    "primary": (15, 118, 110),
    "primary_dark": (17, 94, 89),
    "on_primary": (255, 255, 255),
    "accent": (180, 83, 9),
    "on_accent": (255, 255, 255),
    "danger": (185, 28, 28),
    "on_danger": (255, 255, 255),
    "info": (29, 78, 216),
    "on_info": (255, 255, 255),
    "bar_track": (30, 41, 59),
    "bar_fill": (15, 118, 110),
    "muscle": (225, 29, 72),
    "muscle_second": (234, 88, 12),
    "skin": (222, 170, 135),
    "hair": (51, 41, 36),
    "shirt": (15, 118, 110),
    "shorts": (30, 41, 59),
    "mat": (204, 231, 228),
    "anatomy": (203, 213, 225),
    "anatomy_line": (148, 163, 184),
}

# Text colour on the colour it stands on; each must reach 4.5:1.
TEXT_PAIRS = [
    ("ink", "background"),
    ("ink", "surface"),
    ("on_surface", "surface"),
    ("on_primary", "primary"),
    ("on_accent", "accent"),
    ("on_danger", "danger"),
    ("on_info", "info"),
    ("bar_text", "bar_track"),
    ("bar_text", "bar_fill"),
]


def hex_of(name):
    r, g, b = COLOURS[name]
    return "#%02x%02x%02x" % (r, g, b)


def luminance(rgb):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(COLOURS[a]), luminance(COLOURS[b])), reverse=True)
    return (la + 0.05) / (lb + 0.05)
