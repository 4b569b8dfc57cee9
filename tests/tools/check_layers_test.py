#!/usr/bin/env python3
"""The layer check on small source trees and libraries of its own: the includes and the calls
it refuses (the platform using the core above all, whichever platform folder the file is in),
the loops among modules it refuses, and those it lets through.

    check_layers_test.py CHECK_LAYERS_PY
"""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = None

# Headers every tree holds, one per layer the cases name.
HEADERS = ["core/state/game_state.h", "core/base/maths.h", "platform/paths.h",
           "platform/window/window.h", "render/scene.h", "sound/sound_effects.h"]


def check(files, archives=()):
    """Runs the check on a tree of the headers and files {path: includes}: (status, lines)."""
    with tempfile.TemporaryDirectory() as src:
        for path in HEADERS + list(files):
            os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
            with open(os.path.join(src, path), "w") as out:
                out.writelines(f'#include "{target}"\n' for target in files.get(path, []))
        run = subprocess.run([sys.executable, TOOL, src, *archives], capture_output=True,
                             text=True)
        return run.returncode, run.stdout.splitlines()


class Includes(unittest.TestCase):
    REFUSED = [
        ("platform/sound/reaction_sounds.cpp", "core/state/game_state.h",
         "platform may not include core/state/game_state.h (the platform lies below the core)"),
        ("platform/window/mixer.cpp", "core/base/maths.h",
         "platform/window may not include core/base/maths.h (the platform lies below the core)"),
        ("platform/paths.cpp", "sound/sound_effects.h",
         "platform may not include sound/sound_effects.h"),
        ("core/state/game_state.cpp", "sound/sound_effects.h",
         "core/state may not include sound/sound_effects.h"),
        ("sound/sound_effects.cpp", "render/scene.h", "sound may not include render/scene.h"),
    ]
    ALLOWED = [
        ("sound/reaction_sounds.cpp", "core/state/game_state.h"),
        ("sound/sound_effects.cpp", "platform/paths.h"),
        ("core/base/maths.cpp", "platform/paths.h"),
        ("platform/window/window.cpp", "platform/paths.h"),
    ]

    def test_each_include_that_points_up_is_refused(self):
        for path, target, line in self.REFUSED:
            with self.subTest(path):
                status, lines = check({path: [target]})
                self.assertEqual(status, 1)
                self.assertEqual(lines, [f"{path}:1: {line}"])

    def test_the_includes_that_point_down_pass(self):
        status, lines = check({path: [target] for path, target in self.ALLOWED})
        self.assertEqual((status, lines), (0, []))


class Cycles(unittest.TestCase):
    def test_modules_that_use_each_other_are_refused(self):
        # Two modules whose sources include each other's header.
        pair = {"core/sim/grips.h": [], "core/sim/grips.cpp": ["core/sim/joint_motors.h"],
                "core/sim/joint_motors.h": [],
                "core/sim/joint_motors.cpp": ["core/sim/grips.h"]}
        # A longer loop, closed through headers and sources alike, beside a module outside it.
        loop = {"render/shader/draw_list.h": ["render/shader/floor_pass.h"],
                "render/shader/floor_pass.h": [],
                "render/shader/floor_pass.cpp": ["render/shader/sky.h", "render/scene.h"],
                "render/shader/sky.h": [], "render/shader/sky.cpp": ["render/shader/draw_list.h"]}
        status, lines = check({**pair, **loop})
        self.assertEqual(status, 1)
        self.assertEqual(lines, [
            "module cycle among core/sim/grips, core/sim/joint_motors: core/sim/grips.cpp:1 "
            "includes core/sim/joint_motors.h; core/sim/joint_motors.cpp:1 includes "
            "core/sim/grips.h",
            "module cycle among render/shader/draw_list, render/shader/floor_pass, "
            "render/shader/sky: render/shader/draw_list.h:1 includes "
            "render/shader/floor_pass.h; render/shader/floor_pass.cpp:1 includes "
            "render/shader/sky.h; render/shader/sky.cpp:1 includes render/shader/draw_list.h"])

    def test_modules_that_only_use_down_pass(self):
        # A chain, two users of one module, and a source that includes its own header.
        status, lines = check({
            "core/sim/world.h": [], "core/sim/world.cpp": ["core/sim/world.h"],
            "core/sim/stances.h": ["core/sim/world.h"],
            "core/sim/stances.cpp": ["core/sim/stances.h", "core/sim/world.h"],
            "core/sim/grips.h": [], "core/sim/grips.cpp": ["core/sim/stances.h"],
            "core/sim/blood_drops.cpp": ["core/sim/world.h", "core/base/maths.h"]})
        self.assertEqual((status, lines), (0, []))


class Calls(unittest.TestCase):
    def test_a_platform_library_that_calls_the_core_is_refused(self):
        with tempfile.TemporaryDirectory() as work:
            def library(name, text):
                with open(os.path.join(work, name + ".c"), "w") as out:
                    out.write(text)
                subprocess.run(["cc", "-c", "-o", os.path.join(work, name + ".o"),
                                os.path.join(work, name + ".c")], check=True)
                archive = os.path.join(work, name + ".a")
                subprocess.run(["ar", "rcs", archive, os.path.join(work, name + ".o")],
                               check=True)
                return archive

            core = library("core", "int frame_counter(void) { return 1; }\n")
            platform = library("platform", "int frame_counter(void);\n"
                                           "int logged_frame(void) { return frame_counter(); }\n")
            sound = library("sound", "int frame_counter(void);\n"
                                     "int sound_frame(void) { return frame_counter(); }\n")
            status, lines = check({}, [f"core/state={core}", f"platform/window={platform}",
                                       f"sound={sound}"])
        self.assertEqual(status, 1)
        self.assertEqual(lines, [f"{platform} (platform/window) calls frame_counter, defined "
                                 "only in core/state (the platform lies below the core)"])


if __name__ == "__main__":
    TOOL = sys.argv.pop(1)
    unittest.main()
