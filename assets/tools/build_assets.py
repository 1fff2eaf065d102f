#!/usr/bin/env python3
"""Turns the asset sources into what the app loads.

images/<name>/<frame>.png at twice the layout size, images/manifest.txt, the dark theme's
images/dark/<name>/<frame>.png from the sources of --dark-svg, fonts/ with fonts.txt, sounds/ with
click.wav and the workout's cues, and palette.txt with both themes' colours, all under --out.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys

import make_click
import make_cues
import palette


def svg_size(path):
    with open(path, encoding="utf-8") as f:
        head = f.read(400)
    m = re.search(r'<svg[^>]*\swidth="(\d+)"[^>]*\sheight="(\d+)"', head)
    if not m:
        sys.exit("build_assets: %s has no whole-unit width and height" % path)
    return int(m.group(1)), int(m.group(2))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("build_assets: %s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def render(rsvg, src, dst, w, h):
    subprocess.run([rsvg, "--format=png", "-w", str(2 * w), "-h", str(2 * h), "-o", dst, src],
                   check=True)
    if png_size(dst) != (2 * w, 2 * h):
        sys.exit("build_assets: %s came out %s, expected %dx%d" % (dst, png_size(dst), 2 * w, 2 * h))


def image_jobs(svg_dir, images):
    jobs = []
    for name in sorted(os.listdir(svg_dir)):
        folder = os.path.join(svg_dir, name)
        frames = sorted(int(f[:-4]) for f in os.listdir(folder) if f.endswith(".svg"))
        if frames != list(range(len(frames))):
            sys.exit("build_assets: frames of %s are not 0..n-1: %s" % (name, frames))
        os.makedirs(os.path.join(images, name))
        for frame in frames:
            src = os.path.join(folder, "%d.svg" % frame)
            w, h = svg_size(src)
            jobs.append((name, frame, w, h, src, os.path.join(images, name, "%d.png" % frame)))
    return jobs


def build_images(rsvg, svg_dir, dark_svg_dir, out):
    images = os.path.join(out, "images")
    shutil.rmtree(images, ignore_errors=True)
    jobs = image_jobs(svg_dir, images)
    dark = image_jobs(dark_svg_dir, os.path.join(images, "dark"))
    if [j[:4] for j in dark] != [j[:4] for j in jobs]:
        sys.exit("build_assets: the dark images are not the light ones' names, frames and sizes")
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for f in [pool.submit(render, rsvg, src, dst, w, h) for _, _, w, h, src, dst in jobs + dark]:
            f.result()
    with open(os.path.join(images, "manifest.txt"), "w", encoding="utf-8") as f:
        for name, frame, w, h, _, _ in jobs:
            f.write("%s %d %d %d\n" % (name, frame, w, h))


def build_fonts(font_list, font_dir, out):
    fonts = os.path.join(out, "fonts")
    shutil.rmtree(fonts, ignore_errors=True)
    os.makedirs(fonts)
    lines = []
    with open(font_list, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            name, file_name, size = line
            src = os.path.join(font_dir, file_name)
            if not os.path.exists(src):
                sys.exit("build_assets: %s not found in %s (Debian package fonts-lato)" % (file_name, font_dir))
            shutil.copyfile(src, os.path.join(fonts, file_name))
            lines.append("%s %s %s\n" % (name, file_name, size))
    with open(os.path.join(fonts, "fonts.txt"), "w", encoding="utf-8") as f:
        f.writelines(lines)


def build_palette(out):
    faults = palette.faults()
    if faults:
        sys.exit("build_assets: too little contrast:\n  " + "\n  ".join(faults))
    # The light colours as "NAME R G B", then as "dark NAME R G B" the dark ones that differ.
    light = palette.colours_of("light")
    with open(os.path.join(out, "palette.txt"), "w", encoding="utf-8") as f:
        for name, (r, g, b) in light.items():
            f.write("%s %d %d %d\n" % (name, r, g, b))
        for name, (r, g, b) in palette.colours_of("dark").items():
            if (r, g, b) != light[name]:
                f.write("dark %s %d %d %d\n" % (name, r, g, b))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--svg", required=True)
    parser.add_argument("--dark-svg", required=True, help="the dark theme's sources")
    parser.add_argument("--fonts", required=True, help="the font list: name, file, size")
    parser.add_argument("--font-dir", required=True)
    parser.add_argument("--rsvg", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    build_images(args.rsvg, args.svg, args.dark_svg, args.out)
    build_fonts(args.fonts, args.font_dir, args.out)
    os.makedirs(os.path.join(args.out, "sounds"), exist_ok=True)
    make_click.write(os.path.join(args.out, "sounds", "click.wav"))
    make_cues.write(os.path.join(args.out, "sounds"))
    build_palette(args.out)


if __name__ == "__main__":
    main()
