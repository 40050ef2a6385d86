#!/usr/bin/env python3
"""Fails when an #include points up the layers or reaches SDL from where it must not.

platform/ -> game/ -> engine/ -> SDL2 and the other libraries. The engine links SDL privately,
but the headers sit in the system's include path, so `#include <SDL2/SDL.h>` would still compile
in game/; this check is what keeps it out.

usage: check_layers.py ROOT
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')
SDL = re.compile(r'^(SDL2/)?SDL[\w.]*\.h$')

# (folder, which files, what they may not include, why)
RULES = [
    ("engine", (".h", ".cpp"), re.compile(r"^(game|platform|tools)/"),
     "the engine knows nothing of the game or the platforms"),
    ("engine", (".h",), SDL, "SDL stays inside the engine's sources, never in its headers"),
    ("game", (".h", ".cpp"), re.compile(r"^(platform|tools)/"),
     "the game sees the engine only, never the platform or the tools"),
    ("game", (".h", ".cpp"), SDL, "the game never includes SDL"),
]


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1)


def violations(root):
    for folder, suffixes, banned, why in RULES:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith(suffixes):
                    continue
                path = os.path.join(dirpath, name)
                for number, target in includes(path):
                    if banned.search(target):
                        yield f"{os.path.relpath(path, root)}:{number}: {target} ({why})"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    root = sys.argv[1]
    if not os.path.isdir(os.path.join(root, "engine")) or not os.path.isdir(
            os.path.join(root, "game")):
        sys.exit(f"{root}: no engine/ and game/ here")
    found = list(violations(root))
    for line in found:
        print(line)
    if found:
        sys.exit(f"{len(found)} include(s) against the layers")


if __name__ == "__main__":
    main()
