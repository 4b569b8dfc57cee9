#!/usr/bin/env python3
"""Draws the game's six interface images: splatt1, logo, background, header, indicator and
av_shadow, each a RGBA PNG (the PNG writer of gen_custom_textures.py).

Usage: gen_interface_images.py <output directory>   writes <name>.png for every image
       gen_interface_images.py --list                prints the file names, one a line

splatt1 is a white splash whose shape is in its alpha (the game tints it), indicator a soft
white dot (drawn in rings of growing alpha), av_shadow a soft dark ellipse under an avatar,
logo the game's name in block letters, header a band that fades out at both ends, and
background a calm opaque gradient. The pictures are computed, so every run writes the same
bytes. A player's "custom/<name>/<image>.tga" takes the place of any of them.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_custom_textures import png  # noqa: E402

# Block letters of 5 x 7 cells for the logo, one string of five cells per row.
LETTERS = {
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
}

# The splash: its main blot and the drops around it, as (x, y, radius) on a 128 square.
SPLASH = [(64, 64, 30), (40, 50, 16), (86, 76, 18), (70, 36, 14), (52, 86, 12),
          (100, 44, 7), (24, 78, 6), (92, 104, 5), (30, 28, 4), (110, 90, 4), (58, 114, 3)]


def clamp_byte(v):
    return max(0, min(255, int(round(v))))


def image(width, height, texel):
    """Rows from the top; texel(x, y) gives (r, g, b, a) in 0..255 for the pixel's centre."""
    return [[tuple(clamp_byte(c) for c in texel(x + 0.5, y + 0.5)) for x in range(width)]
            for y in range(height)]


def splash():
    def texel(x, y):
        # The union of the blots with a one-pixel soft edge.
        cover = max(min(1.0, max(0.0, r - math.hypot(x - cx, y - cy) + 0.5))
                    for cx, cy, r in SPLASH)
        return (255, 255, 255, 255 * cover)
    return image(128, 128, texel)


def soft_dot(size, rgb, peak, squash):
    """A dot whose alpha falls from peak at the centre to 0 at the edge; squash flattens y."""
    half = size / 2

    def texel(x, y):
        d = math.hypot((x - half) / half, (y - half) / (half * squash))
        return rgb + (peak * max(0.0, 1 - d) ** 1.5,)
    return image(size, size, texel)


def logo():
    word, cell, gap = "MULKEVAN", 4, 1
    width, height = 256, 64
    text_w = len(word) * (5 + gap) * cell - gap * cell
    left, top = (width - text_w) // 2, (height - 7 * cell) // 2
    filled = set()
    for i, letter in enumerate(word):
        for row, cells in enumerate(LETTERS[letter]):
            for col, mark in enumerate(cells):
                if mark == "#":
                    filled.add((i * (5 + gap) + col, row))

    def inside(x, y):
        return (int((x - left) // cell), int((y - top) // cell)) in filled \
            if x >= left and y >= top else False

    def texel(x, y):
        if inside(x, y):
            shade = 1 - 0.35 * (y - top) / (7 * cell)  # lighter at the top of each letter
            return (170 * shade, 20 * shade, 30 * shade, 255)
        # A dark outline one pixel around the letters.
        if any(inside(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            return (20, 20, 25, 255)
        return (0, 0, 0, 0)
    return image(width, height, texel)


def header():
    def texel(x, y):
        fade = min(1.0, x / 48, (256 - x) / 48)
        shade = 1 - 0.3 * y / 32
        return (40 * shade, 110 * shade, 170 * shade, 230 * fade)
    return image(256, 32, texel)


def background():
    def texel(x, y):
        t = y / 256
        stripe = 6 if int((x + y) // 16) % 2 == 0 else 0
        return (235 - 45 * t + stripe, 228 - 50 * t + stripe, 215 - 60 * t + stripe, 255)
    return image(256, 256, texel)


IMAGES = {
    "splatt1": splash,
    "logo": logo,
    "background": background,
    "header": header,
    "indicator": lambda: soft_dot(64, (255, 255, 255), 255, 1.0),
    "av_shadow": lambda: soft_dot(64, (0, 0, 0), 160, 0.5),
}


def main(argv):
    if argv[1:] == ["--list"]:
        print("\n".join(name + ".png" for name in IMAGES))
        return 0
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[3], file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name, draw in IMAGES.items():
        with open(os.path.join(argv[1], name + ".png"), "wb") as out:
            out.write(png(draw()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
