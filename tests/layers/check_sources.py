#!/usr/bin/env python3
"""Checks every #include of every source against the layers.

Each folder belongs to a layer, and a layer's files may include only files of its own folders and
of the layers below it. An include is resolved as the compiler does: a quoted one first beside the
including file, then from the source root; an angled one from the source root only. What resolves
to no file of the tree (the standard library, SDL2, fmt) is not ours and is skipped.

Usage: check_sources.py SOURCE_ROOT     (exit 1 and one line per fault when any include goes up)
"""
import os
import re
import sys

GAME = ["core", "save", "economy", "gameplay", "battle", "ui", "ads", "services"]
ENGINE = ["engine"]
SCENES = ["scenes"] + GAME + ENGINE
HOST = ["platform/host"] + SCENES
# folder -> the folders its files may include
LAYERS = {"engine": ENGINE}
for g in GAME:
    LAYERS[g] = GAME + ENGINE  # the rules' folders are one layer and may call each other
LAYERS["scenes"] = SCENES
LAYERS["platform/audio"] = ["platform/audio"] + ENGINE
LAYERS["platform/render"] = ["platform/render"] + SCENES
LAYERS["platform/host"] = HOST
LAYERS["platform/headless"] = ["platform/headless", "platform/audio"] + HOST
LAYERS["platform/sim"] = ["platform/sim", "platform/headless", "platform/audio"] + HOST
LAYERS["platform/sdl"] = ["platform/sdl", "platform/render", "platform/audio"] + HOST
LAYERS["platform/web"] = ["platform/web", "platform/render", "platform/audio"] + HOST

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def folder_of(rel):
    """The layer folder a tree-relative path is in, or None (app, tests, tools: not layered)."""
    parts = rel.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        key = "platform/" + parts[1]
    else:
        key = parts[0]
    return key if key in LAYERS else None


def resolve(root, including, kind, name):
    if kind == '"':
        beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
        if os.path.isfile(beside):
            return beside
    from_root = os.path.normpath(os.path.join(root, name))
    if os.path.isfile(from_root):
        return from_root
    return None


def check(root):
    root = os.path.realpath(root)
    faults = []
    checked = 0
    for key in sorted(LAYERS):
        top = os.path.join(root, key)
        for dirpath, _dirs, files in os.walk(top):
            for f in sorted(files):
                if not f.endswith(SOURCES):
                    continue
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as src:
                    text = src.read()
                for m in INCLUDE.finditer(text):
                    checked += 1
                    target = resolve(root, path, m.group(1), m.group(2))
                    if target is None:
                        continue
                    trel = os.path.relpath(os.path.realpath(target), root)
                    if trel.startswith(".."):
                        faults.append(f"{rel}: {m.group(2)} is outside the source tree")
                        continue
                    tkey = folder_of(trel)
                    if tkey is None or tkey not in LAYERS[key]:
                        line = text.count("\n", 0, m.start()) + 1
                        faults.append(f"{rel}:{line}: includes {trel}, which the {key} layer may not see")
    return checked, faults


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    checked, faults = check(sys.argv[1])
    for f in faults:
        print("an include goes up a layer: " + f)
    if faults:
        return 1
    if checked == 0:
        print("no include found under " + sys.argv[1] + ": wrong source root?")
        return 1
    print(f"{checked} includes checked, none goes up a layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
