#!/usr/bin/env python3
"""Writes the SVG source of every image and frame into assets/svg/<name>/<frame>.svg.

The sources are committed; run this after changing a drawing and commit what it writes.
`--check` compares instead of writing and fails on any difference, so a stale source shows.
`--theme dark` writes the dark variants instead, drawn from the same code with the dark palette;
the build makes those into its own folder, they are never committed.
"""

import argparse
import math
import os
import sys

import figures
import make_catalogues
import palette
from palette import hex_of
from svg_kit import Svg, capsule, icon, label_text, num, path_of, shadow_filter
from ttf_metrics import Font

FONT_DIRS = ["/usr/share/fonts/truetype/lato", "/usr/share/fonts/lato"]


def find_font(file_name):
    for d in FONT_DIRS:
        path = os.path.join(d, file_name)
        if os.path.exists(path):
            return path
    sys.exit("make_svgs: %s not found; install the Debian package fonts-lato" % file_name)


BOLD = Font(find_font("Lato-Bold.ttf"))
REGULAR = Font(find_font("Lato-Regular.ttf"))
CAP = 0.7165  # cap height of Lato, in ems: centres a label on its capitals


def N_(text):
    """Marks a text for the catalogues (scripts/translations); it is the text itself."""
    return text


def c(name):
    return hex_of(name)


STYLES = {
    # fill, label colour, icon colour, border
    "primary": ("primary", "on_primary", "on_primary", None),
    "accent": ("accent", "on_accent", "on_accent", None),
    "danger": ("danger", "on_danger", "on_danger", None),
    "info": ("info", "on_info", "on_info", None),
    "secondary": ("surface", "on_surface", "icon", "outline"),
}


def fits(text, size, room, what):
    width = BOLD.width(text, size)
    if width > room:
        sys.exit("make_svgs: label %r of %s is %.0f wide, room %.0f" % (text, what, width, room))
    return width


def button(name, w, h, style, label, glyph, size=28, margin=40):
    svg = Svg(w, h)
    svg.define(shadow_filter("shadow"))
    fill, ink, glyph_ink, border = STYLES[style]
    x0, y0, x1, y1 = 3, 2, w - 3, h - 5
    radius = min(18, (y1 - y0) / 2)
    stroke = ' stroke="%s" stroke-width="2"' % c(border) if border else ""
    svg.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s filter="url(#shadow)"/>'
            % (x0, y0, x1 - x0, y1 - y0, num(radius), c(fill), stroke))
    mid = (y0 + y1) / 2
    icon_size = 30 if h > 70 else 27
    gap = 14
    text_w = fits(label, size, (x1 - x0) - margin - icon_size - gap, name)
    left = (w - (icon_size + gap + text_w)) / 2
    svg.add(icon(glyph, left, mid - icon_size / 2, icon_size, c(glyph_ink)))
    svg.add(label_text(left + icon_size + gap, mid + CAP * size / 2, size, c(ink), label,
                       anchor="start"))
    return svg


def tile(name, w, h, label, glyph, size=20):
    """A small light button of the start menu's bottom row: the icon over its label."""
    svg = Svg(w, h)
    svg.define(shadow_filter("shadow"))
    x0, y0, x1, y1 = 3, 2, w - 3, h - 5
    svg.add('<rect x="%s" y="%s" width="%s" height="%s" rx="16" fill="%s" stroke="%s" '
            'stroke-width="2" filter="url(#shadow)"/>'
            % (x0, y0, x1 - x0, y1 - y0, c("surface"), c("outline")))
    fits(label, size, (x1 - x0) - 12, name)
    svg.add(icon(glyph, w / 2 - 13, y0 + 7, 26, c("icon")))
    svg.add(label_text(w / 2, y1 - 9, size, c("on_surface"), label))
    return svg


def choice(w, h, label, marked, size):
    svg = Svg(w, h)
    radius = 16 if w > h else 14
    if marked:
        svg.add('<rect x="2" y="2" width="%s" height="%s" rx="%s" fill="%s"/>'
                % (w - 4, h - 4, radius, c("primary")))
        ink = c("on_primary")
    else:
        svg.add('<rect x="2" y="2" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" '
                'stroke-width="2"/>' % (w - 4, h - 4, radius, c("surface"), c("outline")))
        ink = c("on_surface")
    base = h / 2 + CAP * size / 2
    if w > h and marked:
        text_w = fits(label, size, w - 60, label)
        left = (w - (22 + 8 + text_w)) / 2
        svg.add(icon("check", left, h / 2 - 11, 22, ink))
        svg.add(label_text(left + 30, base, size, ink, label, anchor="start"))
    else:
        fits(label, size, w - 16, label)
        svg.add(label_text(w / 2, base, size, ink, label))
    return svg


def choice_box(w, h, marked):
    """A choice whose words are drawn over it (a language in its own name): marked filled."""
    if not marked:
        return option_row(w, h)
    svg = Svg(w, h)
    svg.add('<rect x="2" y="2" width="%s" height="%s" rx="16" fill="%s"/>'
            % (w - 4, h - 4, c("primary")))
    return svg


def option_row(w, h):
    """The plain card behind a line of the options screen; its words are drawn over it."""
    svg = Svg(w, h)
    svg.add('<rect x="2" y="2" width="%s" height="%s" rx="16" fill="%s" stroke="%s" '
            'stroke-width="2"/>' % (w - 4, h - 4, c("surface"), c("outline")))
    return svg


def switch(w, h, on):
    """A switch, on (filled, knob at the right) or off."""
    svg = Svg(w, h)
    r = (h - 4) / 2
    if on:
        svg.add('<rect x="2" y="2" width="%s" height="%s" rx="%s" fill="%s"/>'
                % (w - 4, h - 4, num(r), c("primary")))
        knob_x = w - 2 - r
    else:
        svg.add('<rect x="2" y="2" width="%s" height="%s" rx="%s" fill="%s" stroke="%s" '
                'stroke-width="2"/>' % (w - 4, h - 4, num(r), c("outline"), c("outline")))
        knob_x = 2 + r
    svg.add('<circle cx="%s" cy="%s" r="%s" fill="%s" stroke="%s" stroke-width="1.5"/>'
            % (num(knob_x), num(h / 2), num(r - 4), c("knob"), c("outline")))
    return svg


def month_arrow(glyph):
    """A small light button of the progress screen that turns the calendar's month."""
    w = h = 48
    svg = Svg(w, h)
    svg.add('<rect x="2" y="2" width="%d" height="%d" rx="14" fill="%s" stroke="%s" stroke-width="2"/>'
            % (w - 4, h - 4, c("surface"), c("outline")))
    svg.add(icon(glyph, 10, 10, 28, c("icon")))
    return svg


# The calendar's day cell: plain, trained (filled), today, and today trained. The day's number is
# drawn over it, black on the plain cells and white on the filled ones.
DAY_CELL = (46, 30)


def day_cell(trained, today):
    w, h = DAY_CELL
    svg = Svg(w, h)
    if trained:
        svg.add('<rect x="2" y="2" width="%d" height="%d" rx="9" fill="%s"/>'
                % (w - 4, h - 4, c("primary")))
    else:
        svg.add('<rect x="2" y="2" width="%d" height="%d" rx="9" fill="%s" stroke="%s" '
                'stroke-width="1.5"/>' % (w - 4, h - 4, c("surface"), c("outline")))
    if today:
        svg.add('<rect x="1.5" y="1.5" width="%s" height="%s" rx="10" fill="none" stroke="%s" '
                'stroke-width="3"/>' % (num(w - 3), num(h - 3), c("accent")))
    return svg


# The bars of reps per week: one frame per height, in steps of BAR_STEP units up to BAR_FRAMES
# steps, each bar standing on the bottom of a frame of the tallest one's size (the frames of an
# image share one size), so that the screen picks the frame of a week's height.
BAR_WIDTH = 26
BAR_STEP = 2
BAR_FRAMES = 45


def week_bar(frame):
    room = BAR_STEP * BAR_FRAMES
    h = BAR_STEP * (frame + 1)
    svg = Svg(BAR_WIDTH, room)
    radius = min(5, h / 2)
    svg.add('<rect x="0" y="%d" width="%d" height="%d" rx="%s" fill="%s"/>'
            % (room - h, BAR_WIDTH, h, num(radius), c("bar_fill")))
    return svg


def chart_axis(w):
    svg = Svg(w, 2)
    svg.add('<rect x="0" y="0" width="%d" height="2" fill="%s"/>' % (w, c("anatomy_line")))
    return svg


def progress_bar(fraction):
    w, h = 500, 56
    svg = Svg(w, h)
    svg.define('<linearGradient id="fill" x1="0" y1="0" x2="1" y2="0">'
               '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/></linearGradient>'
               % (c("primary_dark"), c("bar_fill")))
    svg.define('<clipPath id="track"><rect x="2" y="2" width="%d" height="%d" rx="26"/></clipPath>'
               % (w - 4, h - 4))
    svg.add('<rect x="2" y="2" width="%d" height="%d" rx="26" fill="%s"/>' % (w - 4, h - 4, c("bar_track")))
    if fraction > 0:
        svg.add('<g clip-path="url(#track)"><rect x="2" y="2" width="%s" height="%d" rx="26" '
                'fill="url(#fill)"/></g>' % (num((w - 4) * fraction), h - 4))
    for t in (1 / 3, 2 / 3):
        x = 2 + (w - 4) * t
        if abs(t - fraction) > 0.01:
            svg.add('<circle cx="%s" cy="%s" r="4" fill="%s" opacity="0.35"/>' % (num(x), h / 2, c("mark")))
    return svg


# The three exercises: start and end pose, and where the motion turns.
EXERCISES = {
    1: dict(start=dict(trunk=0, neck=-4, arms="sides", arm=0),
            end=dict(trunk=26, neck=4, arms="sides", arm=10), pivot="hip", reach="head"),
    2: dict(start=dict(trunk=0, neck=-8, arms="sides", arm=0),
            end=dict(trunk=3, neck=34, arms="sides", arm=0), pivot="c7", reach="head"),
    3: dict(start=dict(trunk=0, neck=-2, arms="forward", arm=0),
            end=dict(trunk=6, neck=6, arms="forward", arm=24), pivot="shoulder", reach="hand"),
}

# What to do, printed above each tutorial picture in two lines; the catalogues translate it.
CUES = {
    (1, "start"): N_("Lie face down, arms along your sides,\npalms up, forehead just off the mat."),
    (1, "end"): N_("Lift your chest off the mat; hips and legs\nstay down. Hold 2 seconds, lower slowly."),
    (2, "start"): N_("Lie face down, arms along your sides,\nchin tucked, forehead near the mat."),
    (2, "end"): N_("Raise your head to look ahead; your chest\nstays down. Hold 2 seconds, lower slowly."),
    (3, "start"): N_("Lie face down, arms reaching past your\nhead in a wide Y, thumbs up."),
    (3, "end"): N_("Lift both arms, squeezing your shoulder\nblades together. Hold 2 seconds, lower."),
}

MUSCLES = {
    1: [("muscle", N_("Erector spinae"))],
    2: [("muscle", N_("Neck extensors")), ("muscle_second", N_("Upper trapezius"))],
    3: [("muscle", N_("Rhomboids")), ("muscle_second", N_("Middle trapezius"))],
}


def poses(n):
    e = EXERCISES[n]
    return figures.side_pose(**e["start"]), figures.side_pose(**e["end"])


def card(svg, w, h, radius=22):
    svg.add('<rect x="1" y="1" width="%d" height="%d" rx="%d" fill="%s" stroke="%s" stroke-width="2"/>'
            % (w - 2, h - 2, radius, c("surface"), c("outline")))


def mat(svg, place, x0, x1):
    a, fy = place.p((x0, 0))
    b, _ = place.p((x1, 0))
    t = max(3.0, place.r(0.016))
    svg.add('<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"/>'
            % (num(a), num(fy), num(b - a), num(t), num(t / 2), c("mat")))


def motion_arrow(svg, place, n, start, end):
    e = EXERCISES[n]
    pivot = start[e["pivot"]]
    a0 = math.degrees(math.atan2(start[e["reach"]][1] - pivot[1], start[e["reach"]][0] - pivot[0]))
    a1 = math.degrees(math.atan2(end[e["reach"]][1] - pivot[1], end[e["reach"]][0] - pivot[0]))
    radius = math.hypot(end[e["reach"]][0] - pivot[0], end[e["reach"]][1] - pivot[1]) + 0.1
    a0, a1 = a0 + 4, a1 + 2
    pts = [place.p(figures.along(pivot, radius, a0 + (a1 - a0) * k / 16)) for k in range(17)]
    width = max(2.5, place.r(0.008))
    svg.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round"/>'
            % (path_of(pts, closed=False), c("accent"), num(width)))
    tip = pts[-1]
    ang = math.atan2(pts[-1][1] - pts[-3][1], pts[-1][0] - pts[-3][0])
    size = width * 3.2
    head = [tip,
            (tip[0] - size * math.cos(ang - 0.5), tip[1] - size * math.sin(ang - 0.5)),
            (tip[0] - size * math.cos(ang + 0.5), tip[1] - size * math.sin(ang + 0.5))]
    svg.add('<path d="%s" fill="%s"/>' % (path_of(head), c("accent")))


def exercise_picture(n, w, h, which, pad, radius, tr=lambda text: text):
    svg = Svg(w, h)
    card(svg, w, h, radius)
    start, end = poses(n)
    floor = h - pad - max(3, h * 0.04) if h < 200 else h * 0.82
    if h >= 200:
        lines = tr(CUES[(n, which)]).split("\n")
        if len(lines) > 2:
            sys.exit("make_svgs: cue %r has more than two lines" % lines)
        for k, line in enumerate(lines):
            if REGULAR.width(line, 24) > w - 40:
                sys.exit("make_svgs: cue %r is too wide" % line)
            svg.add(label_text(w / 2, 52 + 34 * k, 24, c("on_surface"), line, weight=400))
    place = figures.fit_place([start, end], (pad, pad, w - 2 * pad, floor - pad),
                              pad_head=0.16 if w > 200 else 0.02)
    mat(svg, place, -0.6, 0.78 if n == 3 else 0.62)
    if which == "start":
        svg.add(figures.side_figure(place, start))
    else:
        svg.add(figures.side_figure(place, end))
        if w > 200:
            motion_arrow(svg, place, n, start, end)
    return svg


# The small pictures of the overview show only the part of the body that moves, large enough that
# each lift reads at a glance: the body from this x (body heights, hip at 0) towards the head, the
# start pose faint behind the end pose, and the motion arrow.
THUMB_FROM = {1: 0.1, 2: 0.24, 3: 0.24}


def arrow_reach(n, start, end):
    """The far end of the motion arrow, in body coordinates."""
    e = EXERCISES[n]
    pivot = start[e["pivot"]]
    radius = math.hypot(end[e["reach"]][0] - pivot[0], end[e["reach"]][1] - pivot[1]) + 0.1
    a1 = math.atan2(end[e["reach"]][1] - pivot[1], end[e["reach"]][0] - pivot[0]) + math.radians(2)
    return pivot[0] + radius * math.cos(a1), pivot[1] + radius * math.sin(a1)


def exercise_thumb(n, w, h):
    svg = Svg(w, h)
    radius = 11
    svg.define('<clipPath id="crop"><rect x="2" y="2" width="%d" height="%d" rx="%d"/></clipPath>'
               % (w - 4, h - 4, radius - 1))
    card(svg, w, h, radius)
    start, end = poses(n)
    pad = 5
    reach = arrow_reach(n, start, end)
    x0 = THUMB_FROM[n]
    x1 = max([figures.side_bounds(p)[2] for p in (start, end)] + [reach[0] + 0.03])
    y1 = max([figures.side_bounds(p)[3] for p in (start, end)] + [reach[1] + 0.03])
    floor = h - pad - 2
    scale = min((w - 2 * pad) / (x1 - x0), (floor - pad) / y1)
    place = figures.Place(w - pad - x1 * scale, floor, scale)
    svg.add('<g clip-path="url(#crop)">')
    mat(svg, place, -0.6, 0.78 if n == 3 else 0.62)
    svg.add(figures.side_figure(place, start, opacity=0.28))
    svg.add(figures.side_figure(place, end))
    motion_arrow(svg, place, n, start, end)
    svg.add("</g>")
    return svg


def muscle_picture(n, tr=lambda text: text):
    w, h = 560, 300
    svg = Svg(w, h)
    card(svg, w, h)
    svg.define('<clipPath id="back"><rect x="20" y="14" width="190" height="274"/></clipPath>')
    svg.add(figures.back_figure(115, 18, 380, n, "back"))
    start, end = poses(n)
    place = figures.fit_place([end], (230, 24, 310, 130))
    mat(svg, place, -0.6, 0.78 if n == 3 else 0.62)
    svg.add(figures.side_figure(place, end, style="anatomy"))
    svg.add(figures.side_muscles(place, end, n))
    y = 196
    for colour_name, english in MUSCLES[n]:
        name = tr(english)
        fits(name, 22, 270, "muscle label")
        svg.add('<circle cx="252" cy="%d" r="9" fill="%s"/>' % (y, c(colour_name)))
        svg.add(label_text(272, y + CAP * 22 / 2, 22, c("on_surface"), name, anchor="start"))
        y += 40
    return svg


def emblem(frame):
    w = h = 280
    svg = Svg(w, h)
    svg.define('<linearGradient id="tile" x1="0" y1="0" x2="1" y2="1">'
               '<stop offset="0" stop-color="%s"/><stop offset="1" stop-color="%s"/>'
               '</linearGradient>' % (c("emblem_light"), c("primary_dark")))
    svg.define(shadow_filter("shadow"))
    svg.add('<rect x="8" y="6" width="264" height="264" rx="64" fill="url(#tile)" filter="url(#shadow)"/>')
    lift = math.sin(math.pi * frame / 8) ** 2
    # A ring that fills as the back rises, around the figure that does the lift.
    cx, cy, r = 140, 136, 104
    svg.add('<circle cx="%d" cy="%d" r="%d" fill="none" stroke="%s" stroke-width="10" '
            'opacity="0.18"/>' % (cx, cy, r, c("mark")))
    sweep = 40 + 280 * lift
    pts = [(cx + r * math.sin(math.radians(a)), cy - r * math.cos(math.radians(a)))
           for a in [sweep * k / 40 for k in range(41)]]
    svg.add('<path d="%s" fill="none" stroke="%s" stroke-width="10" stroke-linecap="round"/>'
            % (path_of(pts, closed=False), c("mark")))
    pose = figures.side_pose(trunk=30 * lift, neck=-4 + 8 * lift, arms="sides", arm=12 * lift)
    top = figures.side_pose(trunk=30, neck=4, arms="sides", arm=12)
    place = figures.fit_place([top], (54, 88, 172, 74), pad_head=0.0)
    a, fy = place.p((-0.6, 0))
    b, _ = place.p((0.6, 0))
    svg.add('<rect x="%s" y="%s" width="%s" height="6" rx="3" fill="%s" opacity="0.9"/>'
            % (num(a), num(fy + 2), num(b - a), c("mark")))
    svg.add(figures.side_figure(place, pose, style="mono"))
    return svg


def catalogue(tr=lambda text: text):
    """Every image by name, each a list of its frames, with its words as tr gives them."""
    images = {}
    images["icon"] = [emblem(f) for f in range(8)]
    wide = (560, 84)
    row = (560, 66)
    buttons = {
        "training": (row, "primary", "Today's Training", "play"),
        "fullversion": (row, "accent", "Full Version", "star"),
        "record": (row, "secondary", "Records", "chart"),
        "start_today": (wide, "primary", "Start Today", "play"),
        "main_menu": (wide, "secondary", "Main Menu", "home"),
        "done": (wide, "primary", "Done", "check"),
        "tutorial": (wide, "secondary", "Tutorial", "info"),
        "continue": (wide, "primary", "Continue", "arrow"),
        "too_hard": (wide, "danger", "Too Hard", "face_hard"),
        "just_right": (wide, "primary", "Just Right", "face_right"),
        "too_easy": (wide, "info", "Too Easy", "face_easy"),
        "fb": (wide, "info", "Share on Facebook", "share"),
        "reset_everthing": (wide, "danger", "Reset Everything", "reset"),
        "options": ((520, 54), "secondary", "Options", "sliders"),
        "back": (wide, "secondary", "Back", "back"),
        "back_to_set": (wide, "secondary", "Back to the set", "back"),
        "progress": ((520, 54), "secondary", "Progress", "trend"),
    }
    for name, ((w, h), style, label, glyph) in buttons.items():
        images[name] = [button(name, w, h, style, tr(label), glyph, 30 if h > 70 else 27)]
    # The options screen's row of three: the record backed up, restored and exported.
    for name, label, glyph in (("back_up", "Back up", "download"), ("restore", "Restore", "upload"),
                               ("export", "Export", "table")):
        # Three to a row: the labels may come closer to the edges than on a wide button.
        images[name] = [button(name, 176, 60, "secondary", tr(label), glyph, 24, margin=16)]
    images["option_row"] = [option_row(560, 46)]
    images["language"] = [choice_box(270, 60, True), choice_box(270, 60, False)]
    images["month_previous"] = [month_arrow("chevron_left")]
    images["month_next"] = [month_arrow("chevron_right")]
    images["day_cell"] = [day_cell(False, False), day_cell(True, False), day_cell(False, True),
                          day_cell(True, True)]
    images["week_bar"] = [week_bar(f) for f in range(BAR_FRAMES)]
    images["chart_axis"] = [chart_axis(500)]
    images["switch"] = [switch(76, 40, True), switch(76, 40, False)]
    images["moreapps"] = [tile("moreapps", 170, 68, tr("More Apps"), "grid")]
    images["setting"] = [tile("setting", 160, 68, tr("Settings"), "gear")]
    images["fb_icon"] = [tile("fb_icon", 130, 68, tr("Our Page"), "external")]
    for k, fraction in ((1, 0.0), (2, 1 / 3), (3, 2 / 3)):
        images["progress_bar_%d" % k] = [progress_bar(fraction)]
    for n in (1, 2, 3):
        images["%d_100" % n] = [exercise_thumb(n, 50, 50)]
        images["%d_200" % n] = [exercise_picture(n, 520, 168, "end", 14, 22)]
        images["%d_startingposition" % n] = [exercise_picture(n, 560, 300, "start", 26, 22, tr)]
        images["%d_musclecontraction" % n] = [exercise_picture(n, 560, 300, "end", 26, 22, tr)]
        images["%d_muscleinvolved" % n] = [muscle_picture(n, tr)]
    for name, label in (("easy", "Easy"), ("normal", "Normal"), ("hard", "Hard")):
        images[name] = [choice(160, 60, tr(label), True, 24), choice(160, 60, tr(label), False, 24)]
    for level in range(1, 9):
        images[str(level)] = [choice(60, 60, str(level), True, 28),
                              choice(60, 60, str(level), False, 28)]
    return images


def languages():
    """Each language of po/LINGUAS with its translations."""
    po = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "po")
    # Checked as the app's tables are: a word that drops a placeholder is refused here too.
    return [(code, make_catalogues.read_catalogue(po, code)) for code in make_catalogues.linguas(po)]


# The images with words on them; every other image is the same in every language.
WORD_IMAGES = {"training", "fullversion", "record", "start_today", "main_menu", "done", "tutorial",
               "continue", "too_hard", "just_right", "too_easy", "fb", "reset_everthing",
               "options", "back", "back_to_set", "moreapps", "setting", "fb_icon", "easy", "normal",
               "hard", "back_up", "restore", "export", "progress",
               "1_startingposition", "2_startingposition", "3_startingposition",
               "1_musclecontraction", "2_musclecontraction", "3_musclecontraction",
               "1_muscleinvolved", "2_muscleinvolved", "3_muscleinvolved"}


def all_languages():
    """The images by name: English under its own name, and in every other language the images
    that carry words, as NAME.CODE (in English where a label has no translation yet)."""
    out = list(catalogue().items())
    for code, entries in languages():
        def tr(text, entries=entries):
            return entries.get(text, text)
        for name, frames in catalogue(tr).items():
            if name in WORD_IMAGES:
                out.append(("%s.%s" % (name, code), frames))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "svg"))
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--theme", choices=palette.THEMES, default="light")
    args = parser.parse_args()
    palette.use(args.theme)
    stale = []
    for name, frames in all_languages():
        for frame, svg in enumerate(frames):
            path = os.path.join(args.out, name, "%d.svg" % frame)
            text = svg.text()
            if args.check:
                try:
                    with open(path, encoding="utf-8") as f:
                        if f.read() != text:
                            stale.append(path)
                except FileNotFoundError:
                    stale.append(path)
                continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    if stale:
        sys.exit("make_svgs: sources differ from the generator, run assets/tools/make_svgs.py:\n  "
                 + "\n  ".join(stale))


if __name__ == "__main__":
    main()
