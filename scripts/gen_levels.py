#!/usr/bin/env python3
"""Writes the 110 story level scenes, content/scenes/Level1.json to Level110.json.

Each level extends LevelBase (through it FightBase: the hero, the horse, the HUD with its bars,
menus and control sets, the enemy health bar, all bound to one another; and walkable ground) and adds
what makes it a level: its goal (the experience bar's `experienceBase`), the level-complete menu's
"Next" button that leaves for the next level (the last level's goes to the menu), and its enemy
soldiers, each of whose deaths is bound to the bar's AddExp; each soldier sounds its swings, the
blows it takes and its death. The goal grows with the level, and a
level always holds two soldiers more than its goal, so the goal can be met without the last ones.
Soldiers grow tougher too. Run it again after changing the shape below; `--check` reports files
that differ from what it would write, and exits 1.
"""
import argparse
import json
import pathlib
import sys

LEVEL_COUNT = 110
SCENES = pathlib.Path(__file__).resolve().parent.parent / "content" / "scenes"
BAR = "Hud/Bars#CanBari"
PER_ROW = 8
# A soldier's sounds, played on its own AudioSource: a blow it takes, its death, its own swing.
HIT_SOUND = {"name": "SoldierHit", "length": 0.18}
DEATH_SOUND = {"name": "SoldierDeath", "length": 0.9}
SWING_SOUND = {"name": "SwordSwing", "length": 0.28}


def goal(n: int) -> int:
    return 3 + (n - 1) // 4  # 3 at level 1, 30 at level 110


def soldier_count(n: int) -> int:
    return goal(n) + 2


def soldier(n: int, index: int) -> dict:
    """Soldier `index` (from 1) of level n: in rows of eight, 25 m and more ahead of the hero."""
    name = f"Soldier{index}"
    row, col = divmod(index - 1, PER_ROW)
    x, z = -14 + 4 * col, 25 + 3 * row
    return {
        "name": name, "tag": "Enemy", "position": [x, 0, z],
        "components": [
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "HealthComponent", "maxHealth": 60 + 2 * n, "hurtSound": HIT_SOUND, "deathSound": DEATH_SOUND},
            {"type": "AudioSource", "playOnAwake": False},
            {"type": "NavAgent", "speed": 1.5, "radius": 0.4},
            {"type": "AIStateMachine"},
            {"type": "MeleeAI", "hitBox": f"{name}/HitBox#BoxCollider",
             "patrolPoints": [[x, 0, z], [x, 0, z + 4]],
             "fieldOfView": 150, "maxDetectionDistance": 12, "minDetectionDistance": 4,
             "damage": 10 + n // 10, "attackCooldown": 1.5, "attackSound": SWING_SOUND,
             "onDead": [{"target": BAR, "op": "AddExp"}]},
            {"type": "ClipPlayer", "clip": "Idle", "clips": [
                {"name": "Idle", "length": 1.0, "loop": True}, {"name": "Walk", "length": 1.0, "loop": True},
                {"name": "Run", "length": 0.8, "loop": True}, {"name": "Attack", "length": 0.8},
                {"name": "Death", "length": 2.0}]},
            {"type": "HitParticles", "effect": "HitEffect"},
        ],
        "children": [{"name": "HitBox", "position": [0, 1, 1], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [0.8, 1.2, 1.4]},
            {"type": "ContactDamage", "targetTags": ["Player", "Ally"]}]}],
    }


def next_button(n: int) -> dict:
    leave_for = f"Level{n + 1}" if n < LEVEL_COUNT else "Menu"
    return {"path": "Hud/LevelMenu/Next", "components": [{"type": "Button", "onClick": [
        {"target": "Hud#Over", "op": "GameOver"},
        {"target": "Hud#LoadScene", "op": "ChangeToScene", "arg": leave_for}]}]}


def level_scene(n: int) -> dict:
    return {
        "format": 1, "scene": f"Level{n}", "extends": "LevelBase",
        "objects": [soldier(n, i) for i in range(1, soldier_count(n) + 1)],
        "overrides": [
            {"path": "Hud/Bars", "components": [{"type": "CanBari", "experienceBase": goal(n)}]},
            next_button(n),
        ],
    }


def text_of(scene: dict) -> str:
    """The scene with one line per object and per override, so a level reads as a short list."""
    def lines(items: list) -> str:
        return ",\n".join("    " + json.dumps(item) for item in items)
    head = ", ".join(f"{json.dumps(k)}: {json.dumps(scene[k])}" for k in ("format", "scene", "extends"))
    return ("{ " + head + ",\n"
            + '  "objects": [\n' + lines(scene["objects"]) + "\n  ],\n"
            + '  "overrides": [\n' + lines(scene["overrides"]) + "\n  ]\n}\n")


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
