#!/usr/bin/env python3
"""The GLSL embedder on small trees of sources: the exact text each source becomes, and the
message and exit status of each file it refuses.

    embed_glsl_test.py EMBED_GLSL_PY
"""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = None


def embed(files, output_name="out.cpp"):
    """Runs the tool on a tree of files {path: text}, writing output_name (a path below the
    tree's folder): (status, C++ source, messages)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, "glsl", path)), exist_ok=True)
            with open(os.path.join(root, "glsl", path), "w", newline="") as out:
                out.write(text)
        output = os.path.join(root, output_name)
        run = subprocess.run([sys.executable, TOOL, os.path.join(root, "glsl"), output],
                             capture_output=True, text=True)
        source = ""
        if os.path.exists(output):
            with open(output) as made:
                source = made.read()
        return run.returncode, source, run.stderr


class Texts(unittest.TestCase):
    def test_a_source_takes_in_its_pieces_with_their_holes_filled(self):
        status, source, _ = embed({
            "fs_a.glsl": '// what it draws\nuniform vec3 lightdir;\n'
                         '#include "pieces/main.glsl" VALUE="n * 2.0" EXTRA=""\n',
            "pieces/main.glsl": "// a main\n\nvoid main() {\n    x = @VALUE@@EXTRA@;\n"
                                "    // kept: not at the top\n}\n",
            "vs_b.glsl": "\nvoid main() {\n}",
        })
        self.assertEqual(status, 0)
        self.assertIn('const char *const fs_a = R"glsl(uniform vec3 lightdir;\n\nvoid main() {\n'
                      '    x = n * 2.0;\n    // kept: not at the top\n}\n)glsl";', source)
        self.assertIn('const char *const vs_b = R"glsl(\nvoid main() {\n})glsl";', source)
        self.assertLess(source.index("fs_a"), source.index("vs_b"))

    def test_the_output_goes_into_its_folder_also_when_the_build_has_not_made_it(self):
        # Ninja makes the output's folder before it runs the step; Unix Makefiles do not.
        status, source, errors = embed({"fs_a.glsl": "void main() {}\n"}, "shader/deep/out.cpp")
        self.assertEqual((status, errors), (0, ""))
        self.assertIn('const char *const fs_a = R"glsl(void main() {}\n)glsl";', source)


class Refusals(unittest.TestCase):
    CASES = [
        ("a missing piece", {"fs_a.glsl": '#include "pieces/none.glsl"\n'},
         "pieces/none.glsl: No such file"),
        ("an unused piece", {"fs_a.glsl": "void main() {}\n", "pieces/p.glsl": "float f;\n"},
         "pieces/p.glsl: taken in by no source"),
        ("a hole left open", {"fs_a.glsl": '#include "pieces/p.glsl"\n',
                              "pieces/p.glsl": "x = @A@;\n"},
         "fs_a.glsl:1: pieces/p.glsl has holes ['A'] left open"),
        ("a name with no hole", {"fs_a.glsl": '#include "pieces/p.glsl" B="1"\n',
                                 "pieces/p.glsl": "x;\n"},
         "and no holes ['B']"),
        ("an include of another form", {"fs_a.glsl": "\n#include <p.glsl>\n"},
         'fs_a.glsl:2: expected #include "pieces/<piece>.glsl"'),
        ("an include outside the pieces", {"fs_a.glsl": '#include "fs_b.glsl"\n',
                                           "fs_b.glsl": "x;\n"},
         'fs_a.glsl:1: expected #include "pieces/<piece>.glsl"'),
        ("words after the piece", {"fs_a.glsl": '#include "pieces/p.glsl" A=1\n',
                                   "pieces/p.glsl": "x;\n"},
         'fs_a.glsl:1: expected NAME="text" after the piece: A=1'),
        ("a piece that takes itself in", {"fs_a.glsl": '#include "pieces/p.glsl"\n',
                                          "pieces/p.glsl": '#include "pieces/p.glsl"\n'},
         "nested more than 8 deep"),
        ("the literal's end", {"fs_a.glsl": 'x = ")glsl";\n'}, "which would end its literal"),
        ("a file name that is no C++ name", {"fs-a.glsl": "x;\n"}, "fs-a.glsl: the name is no"),
    ]

    def test_each_bad_tree_is_refused_with_its_file_and_line(self):
        for what, files, message in self.CASES:
            with self.subTest(what):
                status, source, errors = embed(files)
                self.assertEqual(status, 1)
                self.assertIn(message, errors)
                self.assertEqual(source, "")


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
