#!/usr/bin/env python3
"""Draws the game's six interface images: splatt1, logo, background, header, indicator and
av_shadow, each a RGBA PNG (the PNG writer of gen_custom_textures.py).

Usage: gen_interface_images.py <output directory>   writes <name>.png for every image
       gen_interface_images.py --list                prints the file names, one a line

splatt1 is a dark red splash, indicator a soft white dot (drawn in rings of growing alpha),
av_shadow a soft dark ellipse under an avatar, logo the game's name in block letters, header a
band under the logo's letters that fades out at both ends, and background a calm opaque panel.
The menu backdrop draws the splash at (130, 270) of the panel and the panel over it: the panel
(350 x 465) covers the menu and account screens' 350 x 450 container and reaches below the
lowest marker of the longest menu (seven rows); it is a dark slate on which the screens' white
text and the menu rows' hover colour read (the menus draw their markers' band themselves, so
the account screens show none). The splash runs out from behind the panel's bottom-right
corner, at (220, 195) of the splash, so it decorates the panel's edge and never lies under a
row. The pictures are computed, so every run writes the same bytes. A player's
"custom/<name>/<image>.tga" takes the place of any of them.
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

# The splash on a 256 square: its main blot at the corner of the panel drawn over it,
# (220, 195), and the drops thrown out from there, as (x, y, radius).
SPLASH = [(222, 197, 30), (244, 165, 11), (196, 226, 12), (242, 232, 9), (250, 127, 6),
          (166, 240, 7), (230, 250, 4), (132, 248, 4), (252, 211, 4), (208, 250, 3),
          (250, 95, 3), (150, 226, 3)]
SPLASH_RGB = (120, 8, 14)
SPLASH_ALPHA = 235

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
        return SPLASH_RGB + (SPLASH_ALPHA * cover,)
    return image(256, 256, texel)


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
            return (235 * shade, 75 * shade, 50 * shade, 255)
        # A dark outline one pixel around the letters.
        if any(inside(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
            return (20, 20, 25, 255)
        return (0, 0, 0, 0)
    return image(width, height, texel)


def header():
    # The backdrop draws the header at (105, 45) of the panel and the logo's letters end at row
    # 56 and column 232, so the band starts below the letters (row 13 of the header) instead
    # of over them, and it has faded out by column 240, inside the panel's right edge at 245
    # even as the header sways by a pixel.
    top, end = 13, 240

    def texel(x, y):
        if y < top or x >= end:
            return (0, 0, 0, 0)
        fade = min(1.0, x / 48, (end - x) / 48)
        shade = 1 - 0.3 * (y - top) / (32 - top)
        return (40 * shade, 110 * shade, 170 * shade, 230 * fade)
    return image(256, 32, texel)


def background():
    # From (52, 57, 72) at the top to (34, 38, 50) at the bottom, faint stripes and a darker
    # edge of two pixels.
    width, height, edge = 350, 465, 2

    def texel(x, y):
        if x < edge or y < edge or x >= width - edge or y >= height - edge:
            return (24, 26, 33, 255)
        t = y / height
        stripe = 4 if int((x + y) // 16) % 2 == 0 else 0
        return (52 - 18 * t + stripe, 57 - 19 * t + stripe, 72 - 22 * t + stripe, 255)
    return image(width, height, texel)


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
