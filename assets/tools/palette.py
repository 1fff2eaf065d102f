"""The one palette of the app: every colour the artwork, the screens, the cards, the focus ring and
the letterbox use, each with its light and its dark value. Every pair that carries text, and the
focus ring on what it surrounds, is checked for WCAG contrast in both themes."""

THEMES = ("light", "dark")

# name: (light, dark)
PAIRS = {
    "background": ((243, 245, 247), (15, 23, 42)),  # the screens' clear colour
    "ink": ((0, 0, 0), (241, 245, 249)),  # every text the screens draw
    "bar_text": ((255, 255, 255), (255, 255, 255)),  # the percentage over the progress bar
    "surface": ((255, 255, 255), (30, 41, 59)),  # cards and light buttons
    "outline": ((203, 213, 225), (71, 85, 105)),
    "on_surface": ((15, 23, 42), (226, 232, 240)),  # labels on light buttons
    "icon": ((15, 118, 110), (45, 212, 191)),  # the icons on light buttons
    "knob": ((255, 255, 255), (203, 213, 225)),  # a switch's knob
    "primary": ((15, 118, 110), (15, 118, 110)),
    "primary_dark": ((17, 94, 89), (17, 94, 89)),
    "on_primary": ((255, 255, 255), (255, 255, 255)),
    "accent": ((180, 83, 9), (180, 83, 9)),
    "on_accent": ((255, 255, 255), (255, 255, 255)),
    "danger": ((185, 28, 28), (185, 28, 28)),
    "on_danger": ((255, 255, 255), (255, 255, 255)),
    "info": ((29, 78, 216), (29, 78, 216)),
    "on_info": ((255, 255, 255), (255, 255, 255)),
    "bar_track": ((30, 41, 59), (51, 65, 85)),
    "bar_fill": ((15, 118, 110), (15, 118, 110)),
    "mark": ((255, 255, 255), (255, 255, 255)),  # the emblem's marks and the bar's thirds
    "emblem_light": ((20, 163, 148), (20, 163, 148)),
    "shadow": ((15, 23, 42), (0, 0, 0)),
    "muscle": ((225, 29, 72), (225, 29, 72)),
    "muscle_second": ((234, 88, 12), (234, 88, 12)),
    "skin": ((222, 170, 135), (222, 170, 135)),
    "skin_far": ((196, 142, 108), (196, 142, 108)),
    "hair": ((51, 41, 36), (120, 96, 82)),
    "shirt": ((15, 118, 110), (15, 118, 110)),
    "shorts": ((30, 41, 59), (100, 116, 139)),
    "mat": ((204, 231, 228), (19, 78, 74)),
    "anatomy": ((203, 213, 225), (71, 85, 105)),
    "anatomy_line": ((148, 163, 184), (148, 163, 184)),
    "anatomy_hair": ((182, 194, 209), (100, 116, 139)),
    # Drawn by the adapters, not the artwork.
    "letterbox": ((182, 183, 185), (8, 12, 22)),  # the bars beside the layout in a window
    "focus_outer": ((15, 23, 42), (241, 245, 249)),
    "focus_inner": ((255, 255, 255), (15, 23, 42)),
    "placeholder": ((214, 214, 214), (51, 65, 85)),
    "placeholder_edge": ((90, 90, 90), (148, 163, 184)),
    "card": ((255, 255, 255), (30, 41, 59)),
    "card_edge": ((120, 120, 120), (100, 116, 139)),
    "card_text": ((0, 0, 0), (241, 245, 249)),
    "entry": ((244, 244, 244), (15, 23, 42)),
    "selection": ((176, 204, 242), (30, 64, 175)),
    "card_button": ((222, 222, 222), (51, 65, 85)),
    "card_primary": ((38, 104, 196), (38, 104, 196)),
    "on_card_primary": ((255, 255, 255), (255, 255, 255)),
    "card_disabled": ((236, 236, 236), (30, 41, 59)),
    "card_disabled_text": ((160, 160, 160), (100, 116, 139)),
    "card_focus": ((15, 118, 110), (45, 212, 191)),
}

# Text on the colour it stands on: body text must reach 4.5:1, large text 3:1.
BODY, LARGE = 4.5, 3.0
TEXT_PAIRS = [
    ("ink", "background", BODY),
    ("ink", "surface", BODY),
    ("ink", "placeholder", BODY),
    ("on_surface", "surface", BODY),
    ("on_primary", "primary", LARGE),
    ("on_accent", "accent", LARGE),
    ("on_danger", "danger", LARGE),
    ("on_info", "info", LARGE),
    ("bar_text", "bar_track", LARGE),
    ("bar_text", "bar_fill", LARGE),
    ("card_text", "card", BODY),
    ("card_text", "entry", BODY),
    ("card_text", "selection", BODY),
    ("card_text", "card_button", BODY),
    ("on_card_primary", "card_primary", BODY),
]
# What the focus ring goes around: its outer band must stand out 3:1 on the screen, and on a
# button one of its two bands must.
RING_GROUNDS = ["background"]
RING_FILLS = ["surface", "primary", "accent", "danger", "info"]
# Icons without words beside a label on a light button, and the cards' focus outline.
GRAPHIC_PAIRS = [("icon", "surface"), ("card_focus", "card")]

COLOURS = {}


def use(theme):
    """Makes hex_of and COLOURS give that theme's colours."""
    global COLOURS
    index = THEMES.index(theme)
    COLOURS = {name: values[index] for name, values in PAIRS.items()}


use("light")


def colours_of(theme):
    index = THEMES.index(theme)
    return {name: values[index] for name, values in PAIRS.items()}


def hex_of(name):
    r, g, b = COLOURS[name]
    return "#%02x%02x%02x" % (r, g, b)


def luminance(rgb):
    def channel(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4

    r, g, b = (channel(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def ratio(x, y):
    la, lb = sorted((luminance(x), luminance(y)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def contrast(a, b, theme="light"):
    colours = colours_of(theme)
    return ratio(colours[a], colours[b])


def faults():
    """Every pair below its contrast, in either theme, one line each."""
    out = []
    for theme in THEMES:
        def low(a, b, need):
            if contrast(a, b, theme) < need:
                out.append("%s: %s on %s reaches only %.2f:1 of %.1f"
                           % (theme, a, b, contrast(a, b, theme), need))
        for a, b, need in TEXT_PAIRS:
            low(a, b, need)
        for a, b in GRAPHIC_PAIRS:
            low(a, b, 3.0)
        for ground in RING_GROUNDS:
            low("focus_outer", ground, 3.0)
        for fill in RING_FILLS:
            if max(contrast("focus_outer", fill, theme), contrast("focus_inner", fill, theme)) < 3:
                out.append("%s: neither band of the focus ring stands out on %s" % (theme, fill))
    return out
