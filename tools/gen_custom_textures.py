#!/usr/bin/env python3
"""Draws the default customisation set: one texture per body part of the built-in fighter.

Usage: gen_custom_textures.py <output directory>   writes <name>.png for every part
       gen_custom_textures.py --list                prints the file names, one a line

Each image is a 64 x 64 RGBA PNG made with zlib alone: the head gets a plain face (skin tone,
two eyes, a mouth), the other parts a soft two-tone weave in a colour of their body region.
The pictures are computed, so every run writes the same bytes.
"""

import os
import struct
import sys
import zlib

SIZE = 64
PARTS = ["head", "breast", "chest", "stomach", "groin", "r_pecs", "r_biceps", "r_triceps",
         "l_pecs", "l_biceps", "l_triceps", "r_hand", "l_hand", "r_butt", "l_butt", "r_thigh",
         "l_thigh", "l_leg", "r_leg", "r_foot", "l_foot"]

# A base colour per body region: torso, arms, hands, hips and legs, feet.
REGION = {"breast": (200, 200, 210), "chest": (190, 190, 205), "stomach": (180, 180, 200),
          "groin": (90, 90, 110), "r_pecs": (205, 205, 215), "l_pecs": (205, 205, 215),
          "r_biceps": (225, 200, 175), "l_biceps": (225, 200, 175),
          "r_triceps": (225, 200, 175), "l_triceps": (225, 200, 175),
          "r_hand": (235, 210, 185), "l_hand": (235, 210, 185),
          "r_butt": (80, 80, 100), "l_butt": (80, 80, 100), "r_thigh": (85, 85, 105),
          "l_thigh": (85, 85, 105), "r_leg": (225, 200, 175), "l_leg": (225, 200, 175),
          "r_foot": (60, 60, 70), "l_foot": (60, 60, 70)}


def png(pixels):
    """A PNG file of RGBA pixels, given row by row from the top (all rows of one width)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    rows = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)
    header = struct.pack(">IIBBBBB", len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def face():
    skin, dark = (232, 200, 170, 255), (40, 30, 30, 255)
    pixels = [[skin] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            for eye in (20, 44):
                if (x - eye) ** 2 + (y - 26) ** 2 <= 16:
                    pixels[y][x] = dark
            if 42 <= y <= 44 and 22 <= x <= 42:
                pixels[y][x] = (150, 60, 60, 255)
    return pixels


def weave(base):
    pixels = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            shade = 1.0 if ((x // 8) + (y // 8)) % 2 == 0 else 0.85
            row.append(tuple(min(255, int(c * shade)) for c in base) + (255,))
        pixels.append(row)
    return pixels


def main(argv):
    if argv[1:] == ["--list"]:
        print("\n".join(name + ".png" for name in PARTS))
        return 0
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    for name in PARTS:
        pixels = face() if name == "head" else weave(REGION[name])
        with open(os.path.join(argv[1], name + ".png"), "wb") as out:
            out.write(png(pixels))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
