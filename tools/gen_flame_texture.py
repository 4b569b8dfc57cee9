#!/usr/bin/env python3
"""Draws the default flame particle: "flame.tga" of the fighter set "custom/uke", the image
every fighter without a flame image of its own falls back to.

Usage: gen_flame_texture.py <output directory>   writes flame.tga
       gen_flame_texture.py --list                prints the file name

A 64 x 64 uncompressed 32-bit TGA: a soft round glow, brightest at the centre, whose grey and
alpha fall off together (so both the additive and the darkening blend of a flame fade it out
at the edge), with a faint swirl so that many particles do not look stamped. The picture is
computed, so every run writes the same bytes.
"""

import math
import os
import struct
import sys

SIZE = 64
NAME = "flame.tga"


def glow(x, y):
    """The brightness 0..1 at the pixel centre (x, y)."""
    dx = (x + 0.5) / SIZE * 2 - 1
    dy = (y + 0.5) / SIZE * 2 - 1
    r = math.hypot(dx, dy)
    if r >= 1:
        return 0.0
    swirl = 0.85 + 0.15 * math.cos(5 * math.atan2(dy, dx) + 6 * r)
    return (1 - r) ** 2 * swirl


def tga(pixels):
    """An uncompressed true-colour TGA of BGRA rows, given bottom row first."""
    header = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, SIZE, SIZE, 32, 8)
    return header + bytes(pixels)


def main(argv):
    if argv[1:] == ["--list"]:
        print(NAME)
        return 0
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[3], file=sys.stderr)
        return 2
    os.makedirs(argv[1], exist_ok=True)
    pixels = []
    for y in range(SIZE):
        for x in range(SIZE):
            v = max(0, min(255, int(round(255 * glow(x, y)))))
            pixels += [v, v, v, v]
    with open(os.path.join(argv[1], NAME), "wb") as out:
        out.write(tga(pixels))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
