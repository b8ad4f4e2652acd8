#!/usr/bin/env python3
"""Checks that code includes only its own layer and the layers below it.

The layers and their order come from the top CMakeLists.txt (KORVEX_LAYERS); what each layer
may use comes from the DEPS of its korvex_library() call. A layer may depend only on layers
listed before it, and a file may include a project header only from its own layer or from one
its layer depends on, directly or through another. Prints every offence as path:line: and exits
1 when there is one.

engine/memo is one library laid out in sub-folders, which keep an order of their own
(MEMO_ORDER): a file there may include a header of engine/memo only from its own sub-folder or
one listed before it.
"""

import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
LIBRARY = re.compile(r"korvex_library\(\s*(\w+)(.*?)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

MEMO = "engine/memo"
# engine/memo's sub-folders from the bottom up: the key mapping, the settings objects, laying
# lines out, drawing them, editing, input, the control itself, and the program's multi-caret
# editor, which uses the control.
MEMO_ORDER = ["keys", "settings", "layout", "paint", "editing", "input", "control", "multicaret"]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def layer_order():
    text = read(os.path.join(ROOT, "CMakeLists.txt"))
    match = re.search(r"set\(KORVEX_LAYERS(.*?)\)", text, re.S)
    return match.group(1).split()


def libraries(layers):
    """Maps each layer folder that builds a library to (target, direct dependencies)."""
    found = {}
    for layer in layers:
        lists = os.path.join(ROOT, layer, "CMakeLists.txt")
        if not os.path.exists(lists):
            continue
        match = LIBRARY.search(read(lists))
        if not match:
            continue
        words = match.group(2).split()
        deps, taking = [], False
        for word in words:
            if word == "DEPS":
                taking = True
            elif word in ("QT", "CONSOLE", "CONSOLE_ONLY"):
                taking = False
            elif taking:
                deps.append(word)
        found[layer] = (match.group(1), deps)
    return found


def owner(path, layers):
    """The layer a project path belongs to: the longest layer folder that holds it."""
    best = None
    for layer in layers:
        if path.startswith(layer + "/") and (best is None or len(layer) > len(best)):
            best = layer
    return best


def memo_sub_folder(path):
    """The sub-folder of engine/memo a project path lies in, or None outside engine/memo."""
    if not path.startswith(MEMO + "/"):
        return None
    rest = path[len(MEMO) + 1:]
    return rest.split("/", 1)[0] if "/" in rest else ""


def check_memo_order(problems):
    """A file of engine/memo includes from its own sub-folder or lower ones only."""
    for folder, _, names in os.walk(os.path.join(ROOT, MEMO)):
        for name in sorted(names):
            if not name.endswith((".cpp", ".h")):
                continue
            rel = os.path.relpath(os.path.join(folder, name), ROOT)
            sub = memo_sub_folder(rel)
            if sub not in MEMO_ORDER:
                problems.append(f"{rel}:1: lies in no sub-folder of MEMO_ORDER; place its folder "
                                f"in the order")
                continue
            text = read(os.path.join(folder, name))
            for number, line in enumerate(text.splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = memo_sub_folder(match.group(1))
                if target is None or target not in MEMO_ORDER:
                    continue
                if MEMO_ORDER.index(target) <= MEMO_ORDER.index(sub):
                    continue
                problems.append(f"{rel}:{number}: includes {match.group(1)}, but {MEMO}/{sub} "
                                f"may not use {MEMO}/{target}")


def main():
    layers = layer_order()
    libs = libraries(layers)
    by_target = {target: layer for layer, (target, _) in libs.items()}
    problems = []

    allowed = {}
    for layer, (target, deps) in libs.items():
        for dep in deps:
            dep_layer = by_target.get(dep)
            if dep_layer is None and dep.startswith("korvex_"):
                problems.append(f"{layer}/CMakeLists.txt:1: unknown library {dep}")
            elif dep_layer is not None and layers.index(dep_layer) >= layers.index(layer):
                problems.append(f"{layer}/CMakeLists.txt:1: {target} depends on {dep}, "
                                f"which is not below it in KORVEX_LAYERS")
        reach, todo = {layer}, [layer]
        while todo:
            for dep in libs[todo.pop()][1]:
                dep_layer = by_target.get(dep)
                if dep_layer and dep_layer not in reach:
                    reach.add(dep_layer)
                    todo.append(dep_layer)
        allowed[layer] = reach

    for layer in libs:
        for folder, _, names in os.walk(os.path.join(ROOT, layer)):
            for name in sorted(names):
                if not name.endswith((".cpp", ".h")):
                    continue
                rel = os.path.relpath(os.path.join(folder, name), ROOT)
                if owner(rel, layers) != layer:
                    continue  # a sub-folder that is a layer of its own
                text = read(os.path.join(folder, name))
                for number, line in enumerate(text.splitlines(), 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = owner(match.group(1), layers)
                    if target is not None and target not in allowed[layer]:
                        problems.append(f"{rel}:{number}: includes {match.group(1)}, "
                                        f"but {layer} may not use {target}")

    check_memo_order(problems)

    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) against the layer order")
        return 1
    print("includes follow the layer order and engine/memo's sub-folder order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
