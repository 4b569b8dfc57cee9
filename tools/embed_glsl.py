#!/usr/bin/env python3
"""Embeds the shader path's GLSL sources into a C++ source file.

Usage: embed_glsl.py <glsl directory> <output .cpp>

Each file <name>.glsl of the directory becomes the text glsl::<name> (glsl_sources.h), the
exact bytes the driver is handed. Shared code stands once under pieces/ and a source takes it
in with a line of its own:

    #include "pieces/<piece>.glsl" NAME="text" ...

The line is replaced by the piece's text, in which every hole @NAME@ is filled with its text
from the line (holes and names must match). A file's first lines that begin with // are its
description and stay out of its text. A missing or unused piece, a hole left open or a name
with no hole, an #include line of another form, or a text the C++ literal cannot hold stops
the build with a message naming the file and the line.
"""

import os
import re
import sys

INCLUDE = re.compile(r'#include\s+"([^"]+)"(.*)')
HOLE_VALUE = re.compile(r'\s+([A-Z_]+)="([^"]*)"')
HOLE = re.compile(r"@([A-Z_]+)@")
NAME = re.compile(r"[a-z_][a-z0-9_]*")
DELIMITER = "glsl"
MOST_NESTING = 8


class EmbedError(Exception):
    pass


def description_dropped(text):
    """The text after its first lines that begin with //."""
    lines = text.splitlines(keepends=True)
    first = 0
    while first < len(lines) and lines[first].startswith("//"):
        first += 1
    return "".join(lines[first:])


def read(root, name):
    path = os.path.join(root, name)
    try:
        with open(path, encoding="utf-8", newline="") as source:
            return description_dropped(source.read())
    except OSError as error:
        raise EmbedError(f"{name}: {error.strerror}") from None


def hole_values(where, arguments):
    """The NAME="text" pairs of an #include line, which must be all it holds."""
    values = dict(HOLE_VALUE.findall(arguments))
    if HOLE_VALUE.sub("", arguments).strip():
        raise EmbedError(f'{where}: expected NAME="text" after the piece: {arguments.strip()}')
    return values


def filled(where, piece, text, values):
    holes = set(HOLE.findall(text))
    if holes != set(values):
        open_holes = sorted(holes - set(values))
        unknown = sorted(set(values) - holes)
        raise EmbedError(f"{where}: {piece} has holes {open_holes or '-'} left open and no "
                         f"holes {unknown or '-'}")
    return HOLE.sub(lambda hole: values[hole.group(1)], text)


def expand(root, name, used, depth=0):
    """The text of file name with its pieces put in; the pieces taken in go into used."""
    if depth > MOST_NESTING:
        raise EmbedError(f"{name}: pieces nested more than {MOST_NESTING} deep")
    out = []
    for number, line in enumerate(read(root, name).splitlines(keepends=True), 1):
        where = f"{name}:{number}"
        if not line.startswith("#include"):
            out.append(line)
            continue
        match = INCLUDE.fullmatch(line.rstrip("\n"))
        if not match or not match.group(1).startswith("pieces/"):
            raise EmbedError(f'{where}: expected #include "pieces/<piece>.glsl"')
        piece = match.group(1)
        used.add(piece)
        text = expand(root, piece, used, depth + 1)
        out.append(filled(where, piece, text, hole_values(where, match.group(2))))
    return "".join(out)


def embedded(root):
    """The C++ source: one definition per source file, in name order."""
    used = set()
    definitions = []
    for file in sorted(os.listdir(root)):
        if not file.endswith(".glsl"):
            continue
        name = file[: -len(".glsl")]
        if not NAME.fullmatch(name):
            raise EmbedError(f"{file}: the name is no C++ name")
        text = expand(root, file, used)
        if f'){DELIMITER}"' in text:
            raise EmbedError(f'{file}: holds ){DELIMITER}", which would end its literal')
        definitions.append(f'const char *const {name} = R"{DELIMITER}({text}){DELIMITER}";\n')
    pieces_dir = os.path.join(root, "pieces")
    pieces = sorted(os.listdir(pieces_dir)) if os.path.isdir(pieces_dir) else []
    for piece in pieces:
        if f"pieces/{piece}" not in used:
            raise EmbedError(f"pieces/{piece}: taken in by no source")
    return ("// Made by tools/embed_glsl.py from render/shader/glsl/; edit those files.\n"
            '#include "render/shader/glsl_sources.h"\n\nnamespace glsl {\n\n'
            + "\n".join(definitions) + "\n} // namespace glsl\n")


def main():
    if len(sys.argv) != 3:
        print("usage: embed_glsl.py <glsl directory> <output .cpp>", file=sys.stderr)
        return 2
    root, output = sys.argv[1:]
    try:
        text = embedded(root)
    except EmbedError as error:
        print(f"embed_glsl.py: {error}", file=sys.stderr)
        return 1
    # The build tree's folder for the output may not exist yet (only some generators make it).
    os.makedirs(os.path.dirname(os.path.abspath(output)), exist_ok=True)
    with open(output, "w", encoding="utf-8", newline="") as out:
        out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
