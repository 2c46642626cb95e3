#!/usr/bin/env python3
"""Writes the 110 story level scenes, content/scenes/Level1.json to Level110.json.

Each level extends LevelBase (its Canvas with the scene changer and the "Menu" and "Restart"
buttons) and adds nothing yet, so a level file only names itself. Run it again after changing
the shape below; `--check` reports files that differ from what it would write, and exits 1.
"""
import argparse
import json
import pathlib
import sys

LEVEL_COUNT = 110
SCENES = pathlib.Path(__file__).resolve().parent.parent / "content" / "scenes"


def level_scene(n: int) -> dict:
    return {"format": 1, "scene": f"Level{n}", "extends": "LevelBase"}


def text_of(scene: dict) -> str:
    return json.dumps(scene, indent=2) + "\n"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare only; write nothing")
    args = parser.parse_args()

    stale = []
    for n in range(1, LEVEL_COUNT + 1):
        path = SCENES / f"Level{n}.json"
        wanted = text_of(level_scene(n))
        if path.exists() and path.read_text(encoding="utf-8") == wanted:
            continue
        if args.check:
            stale.append(path.name)
        else:
            path.write_text(wanted, encoding="utf-8")
    if stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
