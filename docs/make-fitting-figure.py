#!/usr/bin/env python3
"""Makes docs/fitting.png: one e-mail-like picture side by side as the email
layout draws it within 80 000 bytes: the picture, drawn smaller (the classic
layout's fitting), and in rectangles of one colour at its own size. The
fitted pictures come from the comparison tool (bench/FitComparison.cpp), the
captions from the 5 x 7 font of tests/data/email/make-pictures.py.
Usage: docs/make-fitting-figure.py BUILD-DIR [PICTURE]"""

import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "data", "email"))
import importlib

pictures = importlib.import_module("make-pictures")


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, _, pixels = re.match(rb"(P6)\s+(\d+)\s+(\d+)\s+(\d+)\s(.*)", data, re.S).groups()
    width, height = int(width), int(height)
    return width, height, pixels


def main():
    build = sys.argv[1]
    picture = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "tests", "data", "email", "photo-landscape.png")
    name = os.path.splitext(os.path.basename(picture))[0]
    with tempfile.TemporaryDirectory() as work:
        said = subprocess.run([os.path.join(build, "bench", "corvalen_fit_comparison"), "--layout", "email",
                               "--write", work, picture], check=True, capture_output=True, text=True).stdout
        closeness = {m.group(1): m.group(2) for m in re.finditer(r"^\S+\s+(\w+)\s+\S+\s+\d+\s+([0-9.inf]+)", said, re.M)}
        panels = [(read_ppm(os.path.join(work, name + ".ppm")), "PICTURE"),
                  (read_ppm(os.path.join(work, name + "-shrink.ppm")), "DRAWN SMALLER " + closeness["shrink"] + " DB"),
                  (read_ppm(os.path.join(work, name + "-rectangles.ppm")), "RECTANGLES " + closeness["rectangles"] + " DB")]
    gap, caption = 16, 30
    slot_width = max(p[0][0] for p in panels)
    slot_height = max(p[0][1] for p in panels)
    canvas = pictures.Canvas(len(panels) * slot_width + (len(panels) + 1) * gap, slot_height + caption + 2 * gap,
                             (255, 255, 255, 255))
    for i, ((width, height, pixels), text) in enumerate(panels):
        left = gap + i * (slot_width + gap)
        for y in range(height):
            for x in range(width):
                o = 3 * (y * width + x)
                canvas.pixels[(gap + y) * canvas.width + left + x] = [pixels[o], pixels[o + 1], pixels[o + 2], 255]
        pictures.text(canvas, left, gap + slot_height + 10, text, 2, (40, 40, 50, 255))
    canvas_path = os.path.join(ROOT, "docs", "fitting.png")
    pictures.HERE = os.path.dirname(canvas_path)
    canvas.save(os.path.basename(canvas_path))
    print(canvas_path)
    print(said, end="")


if __name__ == "__main__":
    main()
