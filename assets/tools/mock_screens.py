#!/usr/bin/env python3
"""Renders mock-ups of the main screens from the built assets, side by side, to check sizes by eye.

Texts are placed as the app places them: y is the top of the line, x its centre (or left edge).
"""

import argparse
import os

from palette import hex_of
from svg_kit import escape, render_review_sheet

ASCENT = 0.987  # Lato's ascent in ems: from the top of a line to its baseline


def fonts(asset_dir):
    out = {}
    with open(os.path.join(asset_dir, "fonts", "fonts.txt"), encoding="utf-8") as f:
        for line in f:
            name, file_name, size = line.split()
            weight = {"Lato-Black.ttf": 900, "Lato-Bold.ttf": 700}.get(file_name, 400)
            out[name] = (weight, int(size))
    return out


def sizes(asset_dir):
    out = {}
    with open(os.path.join(asset_dir, "images", "manifest.txt"), encoding="utf-8") as f:
        for line in f:
            name, frame, w, h = line.split()
            out[(name, int(frame))] = (int(w), int(h))
    return out


TITLE = ("font_title", "Quendra Back Workout", 320, 230)
SCREENS = {
    "start": [TITLE, ("icon", 3, 320, 450), ("training", 0, 320, 640), ("fullversion", 0, 320, 710),
              ("record", 0, 320, 780), ("setting", 0, 320, 850), ("moreapps", 0, 140, 850),
              ("fb_icon", 0, 500, 850)],
    "overview": [TITLE, ("font_heading", "Progress of Level 5", 320, 350),
                 ("progress_bar_3", 0, 320, 450), ("font_heading", "66 %", 320, 430, "white"),
                 ("font_heading", "Workout For Today", 320, 550),
                 ("font_heading", "14x", 120, 600), ("font_heading", "14x", 280, 600),
                 ("font_heading", "7x", 420, 600), ("1_100", 0, 185, 620), ("2_100", 0, 345, 620),
                 ("3_100", 0, 495, 620), ("start_today", 0, 320, 750), ("main_menu", 0, 320, 850)],
    "set": [("font_heading", "Please Complete", 320, 285), ("font_big", "14", 320, 400),
            ("1_200", 0, 320, 580), ("tutorial", 0, 320, 750), ("done", 0, 320, 850)],
    "rest": [("font_heading", "Now Rest For", 320, 385), ("font_big", "120", 320, 480),
             ("font_heading", "Seconds", 320, 630), ("continue", 0, 320, 850)],
    "tutorial": [("font_title", "Lower Back Workout", 320, 230),
                 ("font_text", "Muscle Contraction:", 320, 330), ("1_musclecontraction", 0, 320, 542),
                 ("continue", 0, 320, 750), ("done", 0, 320, 850)],
    "involved": [("font_title", "Upper Back Workout", 320, 230),
                 ("font_text", "Muscle Involved:", 320, 330), ("3_muscleinvolved", 0, 320, 530),
                 ("continue", 0, 320, 750), ("done", 0, 320, 850)],
    "feedback": [TITLE, ("font_text", "Just like a real personal trainer,\nthe app adjusts the exercise "
                         "regimen based on \nhow taxing you think the workout was, \nwhich you just "
                         "completed", 320, 350),
                 ("too_hard", 0, 320, 650), ("just_right", 0, 320, 750), ("too_easy", 0, 320, 850)],
    "day_done": [TITLE, ("font_text", "You're done for today!\nYour feedback has been stored to adapt "
                         "the program\nto your preferences. Remember to take a day of rest\nbefore "
                         "your next training day.\n\nTo SPEED UP your progress, download our FULL "
                         "version.", 320, 350),
                 ("fullversion", 0, 320, 750), ("continue", 0, 320, 850)],
    "settings": [TITLE, ("main_menu", 0, 320, 850), ("reset_everthing", 0, 320, 750),
                 ("font_heading", "Adjust Difficulty", 230, 330, "black", "start"),
                 ("font_heading", "Adjust Level", 230, 500, "black", "start"),
                 ("easy", 1, 140, 430), ("normal", 0, 320, 430), ("hard", 1, 500, 430)]
                + [(str(k), 0 if k == 3 else 1, x, 600)
                   for k, x in zip(range(1, 9), (90, 157, 224, 291, 358, 424, 490, 556))],
    "record": [("font_title", "Record", 320, 230),
               ("font_text", "Total Number of Reps Done", 230, 330), ("font_text", "412", 510, 330),
               ("font_text", "Total Number of Training Days", 230, 360), ("font_text", "18", 510, 360),
               ("font_text", "Next Training Day", 230, 390), ("font_text", "23/6/2025", 510, 390),
               ("font_text", "Last 35 Training Days", 230, 450), ("font_text", "Reps Done", 510, 450)]
              + [("font_text", "%d/6/2025" % (21 - 2 * k), 230, 480 + 30 * k) for k in range(5)]
              + [("font_text", str(33 - k), 510, 480 + 30 * k) for k in range(5)]
              + [("font_text", "Next >>>", 510, 630), ("fb", 0, 320, 750), ("continue", 0, 320, 850)],
}


def screen_svg(items, font_table, size_table, ox):
    out = ['<g transform="translate(%d 0)">' % ox,
           '<rect width="640" height="960" fill="%s"/>' % hex_of("background")]
    for item in items:
        if item[0].startswith("font_"):
            font, text, x, y = item[:4]
            fill = "#ffffff" if len(item) > 4 and item[4] == "white" else "#000000"
            anchor = item[5] if len(item) > 5 else "middle"
            weight, size = font_table[font]
            for k, line in enumerate(text.split("\n")):
                base = y + ASCENT * size + k * round(1.2 * size)
                out.append('<text x="%d" y="%.1f" font-family="Lato" font-weight="%d" font-size="%d" '
                           'fill="%s" text-anchor="%s" xml:space="preserve">%s</text>'
                           % (x, base, weight, size, fill, anchor, escape(line)))
        else:
            name, frame, x, y = item
            w, h = size_table[(name, frame)]
            out.append('<image x="%.1f" y="%.1f" width="%d" height="%d" xlink:href="images/%s/%d.png"/>'
                       % (x - w / 2, y - h / 2, w, h, name, frame))
    out.append("</g>")
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--rsvg", default="rsvg-convert")
    parser.add_argument("out")
    args = parser.parse_args()
    font_table, size_table = fonts(args.assets), sizes(args.assets)
    names = list(SCREENS)
    per_row = 5
    rows = (len(names) + per_row - 1) // per_row
    body = ['<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="%d" height="%d"><rect width="100%%" height="100%%" fill="#555"/>'
            % (per_row * 660 + 20, rows * 980 + 20)]
    for i, name in enumerate(names):
        body.append('<g transform="translate(0 %d)">' % (20 + (i // per_row) * 980))
        body.append(screen_svg(SCREENS[name], font_table, size_table, 20 + (i % per_row) * 660))
        body.append("</g>")
    body.append("</svg>")
    render_review_sheet(body, args.assets, args.rsvg, args.out)


if __name__ == "__main__":
    main()
