#!/usr/bin/env python3
"""Makes the static web site: the page, the app's code, the built assets, icons, and a service
worker that caches every file of this build, so the app installs and starts with no network."""

import argparse
import hashlib
import json
import shutil
import struct
import subprocess
from pathlib import Path

ICON_SIZES = (192, 512)


def line_metrics(font: Path) -> dict:
    """The vertical metrics a font library lays lines out by, in font units: the OS/2 table's
    typographic ones where the font asks for them (USE_TYPO_METRICS), else the hhea table's. A
    canvas cannot tell the line gap, so the page reads it from here."""
    data = font.read_bytes()
    tables = {}
    for i in range(struct.unpack_from(">H", data, 4)[0]):
        tag, _, offset, _ = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        tables[tag] = offset
    units = struct.unpack_from(">H", data, tables[b"head"] + 18)[0]
    ascent, descent, gap = struct.unpack_from(">hhh", data, tables[b"hhea"] + 4)
    os2 = tables.get(b"OS/2")
    if os2 is not None and struct.unpack_from(">H", data, os2 + 62)[0] & 0x80:
        ascent, descent, gap = struct.unpack_from(">hhh", data, os2 + 68)
    return {"units": units, "ascent": ascent, "descent": descent, "gap": gap}


def copy_assets(assets: Path, out: Path) -> None:
    shutil.copytree(assets / "images", out / "images")
    (out / "fonts").mkdir()
    metrics = {}
    for f in sorted((assets / "fonts").iterdir()):
        if f.suffix in (".ttf", ".txt"):
            shutil.copy2(f, out / "fonts" / f.name)
        if f.suffix == ".ttf":
            metrics[f.name] = line_metrics(f)
    (out / "fonts" / "metrics.json").write_text(json.dumps(metrics, indent=1) + "\n")
    (out / "sounds").mkdir()
    shutil.copy2(assets / "sounds" / "click.wav", out / "sounds" / "click.wav")
    shutil.copy2(assets / "palette.txt", out / "palette.txt")


def make_icons(rsvg: str, icon: Path, background: str, out: Path) -> None:
    for size in ICON_SIZES:
        subprocess.run([rsvg, "-w", str(size), "-h", str(size), "-a", "--background-color",
                        background, "-o", str(out / f"icon-{size}.png"), str(icon)], check=True)


def background_of(palette: Path) -> str:
    for line in palette.read_text().splitlines():
        words = line.split()
        if len(words) == 4 and words[0] == "background":
            return "#" + "".join(f"{int(c):02x}" for c in words[1:])
    return "#f3f5f7"


def main() -> None:
    ap = argparse.ArgumentParser()
    ap.add_argument("--page", type=Path, required=True)
    ap.add_argument("--app", type=Path, required=True)
    ap.add_argument("--assets", type=Path, required=True)
    ap.add_argument("--icon", type=Path, required=True)
    ap.add_argument("--rsvg", required=True)
    ap.add_argument("--out", type=Path, required=True)
    args = ap.parse_args()

    out = args.out
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    for f in sorted(args.page.iterdir()):
        if f.name != "sw.js":
            shutil.copy2(f, out / f.name)
    for name in ("back-workout.js", "back-workout.wasm"):
        shutil.copy2(args.app / name, out / name)
    copy_assets(args.assets, out)
    background = background_of(args.assets / "palette.txt")
    make_icons(args.rsvg, args.icon, background, out)

    manifest = out / "manifest.webmanifest"
    manifest.write_text(manifest.read_text().replace("@BACKGROUND@", background))

    files = sorted(p.relative_to(out).as_posix() for p in out.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes())
    worker = (args.page / "sw.js").read_text()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16])
    worker = worker.replace("@FILES@", json.dumps(["./"] + files, indent=1))
    (out / "sw.js").write_text(worker)


if __name__ == "__main__":
    main()
