#!/usr/bin/env python3
"""Refuses an include or a call that points up the layers, and a cycle among modules.

Each folder under src/ is a layer; a file may include headers of its own folder and of the
folders its row below allows, and nothing else of src/. Includes name their path from src/
("core/sim/world.h"); a bare name of a project header is refused too, so every include shows
its layer. Given the built libraries (LAYER=ARCHIVE), it also reads their symbols with nm: a
symbol a library needs that only a library of a layer it may not use defines is refused.
Whatever the rows say, no platform folder uses a core folder: the platform lies below the core.
A module is a header with its source (x.h and x.cpp); it uses another when its header or its
source includes the other's header. Modules that use each other, directly or round a longer
loop, are refused: each such group on a line, with the includes of one loop through it.
Prints each refusal on a line and exits 1 when there is one.

    check_layers.py [SRC] [LAYER=ARCHIVE ...]
"""
import os
import re
import subprocess
import sys

# The layers, lowest first, with what each may use besides itself.
CORE = ["core/base", "core/state", "core/content", "core/sim", "core/record", "core/match",
        "core/lines", "core/replay"]
ALLOWED = {"platform": []}
ALLOWED["platform/window"] = ["platform"]
for i, layer in enumerate(CORE):
    ALLOWED[layer] = ["platform"] + CORE[:i]
ALLOWED["sound"] = ["platform"] + CORE
ALLOWED["render/camera"] = ["platform"] + CORE
ALLOWED["render/assets"] = ["platform", "core/base"]
ALLOWED["render/particles"] = ["platform", "core/base"]
ALLOWED["render"] = (["platform", "platform/window", "render/camera", "render/assets",
                      "render/particles"] + CORE)
# The GUI's rooms, lowest first, each using the rooms before it and what lies below the GUI:
# base (its import, input and what a screen is), widgets, chat, menus (the menu states and
# the menus of rows). The HUD and the screens stand side by side on those, and gui itself, the
# GUI manager, on all of them.
GUI_BELOW = (["platform", "platform/window", "render", "render/camera", "render/assets",
              "gui/console", "online", "online/customs"] + CORE)
GUI_ROOMS = ["gui/base", "gui/widgets", "gui/chat", "gui/menus"]
for i, room in enumerate(GUI_ROOMS):
    ALLOWED[room] = GUI_BELOW + GUI_ROOMS[:i]
ALLOWED["gui/hud"] = GUI_BELOW + GUI_ROOMS
ALLOWED["gui/screens"] = GUI_BELOW + GUI_ROOMS
ALLOWED["gui"] = GUI_BELOW + GUI_ROOMS + ["gui/hud", "gui/screens"]
ALLOWED["online/customs"] = ["platform"] + CORE
ALLOWED["online"] = ["platform", "online/customs"] + CORE
ALLOWED["gui/console"] = ["platform", "render/camera", "render/assets", "online",
                          "online/customs"] + CORE
ALLOWED["script"] = (["platform", "platform/window", "render", "render/camera", "render/assets",
                      "sound", "online/customs"] + CORE)
ALLOWED["program"] = sorted(set(ALLOWED) - {"program"})


def below_core(own, layer):
    """The arrow refused whatever the rows say: a platform folder using a core folder."""
    return (own == "platform" or own.startswith("platform/")) and layer.startswith("core/")


def may_use(own, layer):
    """Whether a file of layer own may use layer."""
    return not below_core(own, layer) and (layer == own or layer in ALLOWED[own])


def why_not(own, layer):
    return " (the platform lies below the core)" if below_core(own, layer) else ""


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of(path):
    """The layer a path below src/ belongs to: its longest known folder."""
    folder = os.path.dirname(path)
    while folder and folder not in ALLOWED:
        folder = os.path.dirname(folder)
    return folder or None


def read_includes(src):
    """{path: [(line number, target), ...]} for every source file below src, paths from src/."""
    includes = {}
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            path = os.path.relpath(os.path.join(root, name), src)
            with open(os.path.join(src, path), encoding="utf-8") as text:
                includes[path] = [(number, match.group(1))
                                  for number, match in enumerate(map(INCLUDE.match, text), 1)
                                  if match]
    return includes


def check(src, includes):
    refused = []
    for path, lines in sorted(includes.items()):
        own = layer_of(path)
        if own is None:
            refused.append(f"{path}: in no layer")
            continue
        for number, target in lines:
            if not os.path.exists(os.path.join(src, target)):
                refused.append(f"{path}:{number}: \"{target}\" is no path from src/")
                continue
            layer = layer_of(target)
            if not may_use(own, layer):
                refused.append(f"{path}:{number}: {own} may not include {target}"
                               f"{why_not(own, layer)}")
    return refused


def module_uses(includes):
    """{module: {module it uses: (path, line number) of its first include of it}}."""
    uses = {}
    for path, lines in sorted(includes.items()):
        own = os.path.splitext(path)[0]
        used = uses.setdefault(own, {})
        for number, target in lines:
            module = os.path.splitext(target)[0]
            if target.endswith(".h") and module != own and module not in used:
                used[module] = (path, number)
    return uses


def strong_groups(uses):
    """The modules that reach each other, as sorted lists (Tarjan's strongly connected parts)."""
    order, low, stack, groups = {}, {}, [], []

    def visit(module):
        order[module] = low[module] = len(order)
        stack.append(module)
        for other in uses.get(module, {}):
            if other not in order:
                visit(other)
                low[module] = min(low[module], low[other])
            elif other in stack:
                low[module] = min(low[module], order[other])
        if low[module] == order[module]:
            group = []
            while not group or group[-1] != module:
                group.append(stack.pop())
            groups.append(sorted(group))

    for module in sorted(uses):
        if module not in order:
            visit(module)
    return groups


def shortest_loop(uses, group):
    """The shortest loop from the group's first module back to it, as a list of modules."""
    start = group[0]
    came_from = {start: None}
    frontier = [start]
    while frontier:
        reached = []
        for module in frontier:
            for other in sorted(uses[module]):
                if other == start:
                    loop = [module]
                    while came_from[loop[-1]]:
                        loop.append(came_from[loop[-1]])
                    return loop[::-1] + [start]
                if other in group and other not in came_from:
                    came_from[other] = module
                    reached.append(other)
        frontier = reached
    return [start]


def check_cycles(includes):
    refused = []
    uses = module_uses(includes)
    for group in sorted(g for g in strong_groups(uses) if len(g) > 1):
        loop = shortest_loop(uses, group)
        steps = [f"{uses[a][b][0]}:{uses[a][b][1]} includes {b}.h"
                 for a, b in zip(loop, loop[1:])]
        refused.append(f"module cycle among {', '.join(group)}: {'; '.join(steps)}")
    return refused


def symbols(archive, *options):
    """The mangled names nm lists for an archive with options."""
    listing = subprocess.run(["nm", "--format=posix", *options, archive], check=True,
                             capture_output=True, text=True).stdout
    # posix format: "name type [value size]"; member headers end in "]:" or ":".
    return {line.split()[0] for line in listing.splitlines()
            if line and not line.endswith(":") and len(line.split()) >= 2}


def check_symbols(archives):
    """archives: (layer, path) pairs; a layer may have several libraries."""
    refused = []
    defined = {}
    for layer, path in archives:
        defined.setdefault(layer, set()).update(symbols(path, "--defined-only", "--extern-only"))
    for layer, path in archives:
        for name in sorted(symbols(path, "--undefined-only")):
            owners = [other for other, names in defined.items() if name in names]
            if not owners or any(may_use(layer, o) for o in owners):
                continue
            readable = subprocess.run(["c++filt", name], capture_output=True,
                                      text=True).stdout.strip()
            refused.append(f"{path} ({layer}) calls {readable}, defined only in "
                           f"{', '.join(owners)}{why_not(layer, owners[0])}")
    return refused


def main():
    args = sys.argv[1:]
    src = os.path.join(os.path.dirname(__file__), "..", "src")
    if args and "=" not in args[0]:
        src = args.pop(0)
    archives = [tuple(arg.split("=", 1)) for arg in args]
    for layer, _ in archives:
        if layer not in ALLOWED:
            print(f"{layer}: no such layer")
            return 2
    src = os.path.normpath(src)
    includes = read_includes(src)
    refused = check(src, includes) + check_cycles(includes) + check_symbols(archives)
    for line in refused:
        print(line)
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main())
