#!/usr/bin/env python3
"""Draws the window's icon sheet: content/sprites/icons.png and its index icons.json.

Every icon is made here from circles, polygons and strokes (no outside art). The index maps
each icon's name to its cell, and each sprite name the scenes use to an icon. Run it again after
changing an icon: python3 scripts/make_sprites.py
"""
import json
import math
import os
import struct
import zlib

CELL = 64
COLUMNS = 8
SS = 3  # samples a pixel side


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def poly(*pts):
    def inside(x, y):
        c = False
        n = len(pts)
        for i in range(n):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
                c = not c
        return c
    return inside


def stroke(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    n = dx * dx + dy * dy
    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / n))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def arc(cx, cy, r, w, a0, a1):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return abs(d - r) <= w / 2 and (a0 <= a <= a1 if a0 <= a1 else (a >= a0 or a <= a1))
    return inside


GOLD, DARK_GOLD = (240, 190, 40), (170, 120, 20)
SILVER, DARK_SILVER = (210, 215, 225), (130, 135, 150)
STEEL, WOOD, RED, WHITE = (200, 205, 215), (140, 90, 45), (215, 40, 40), (250, 250, 250)
INK = (30, 30, 36)

ICONS = {
    'heart': [(poly((32, 54), (8, 30), (10, 16), (22, 10), (32, 18), (42, 10), (54, 16), (56, 30)), RED),
              (disc(21, 22, 12), RED), (disc(43, 22, 12), RED), (disc(22, 19, 4), (250, 150, 150))],
    'coin': [(disc(32, 32, 26), DARK_GOLD), (disc(32, 32, 21), GOLD), (box(29, 18, 35, 46), DARK_GOLD)],
    'silver': [(disc(32, 32, 26), DARK_SILVER), (disc(32, 32, 21), SILVER), (ring(32, 32, 10, 14), DARK_SILVER)],
    'sword': [(poly((30, 6), (34, 6), (36, 42), (28, 42)), STEEL), (box(18, 42, 46, 47), GOLD), (box(29, 47, 35, 58), WOOD)],
    'shield': [(poly((10, 10), (54, 10), (54, 30), (32, 58), (10, 30)), (60, 90, 170)),
               (poly((16, 15), (48, 15), (48, 30), (32, 51), (16, 30)), (90, 130, 210)), (box(29, 15, 35, 50), GOLD)],
    'bow': [(arc(14, 32, 26, 5, 300, 60), WOOD), (stroke(27, 10, 27, 54, 1.6), WHITE), (stroke(20, 32, 58, 32, 2.5), STEEL),
            (poly((58, 32), (50, 27), (50, 37)), STEEL)],
    'arrow': [(stroke(8, 56, 50, 14, 3), WOOD), (poly((56, 8), (42, 12), (52, 22)), STEEL),
              (poly((8, 56), (6, 46), (13, 50)), RED), (poly((8, 56), (18, 58), (14, 51)), RED)],
    'lock': [(ring(32, 24, 10, 16), DARK_SILVER), (box(16, 28, 48, 56), GOLD), (disc(32, 38, 5), INK), (box(30, 40, 34, 50), INK)],
    'pause': [(disc(32, 32, 27), (40, 40, 50)), (box(21, 18, 28, 46), WHITE), (box(36, 18, 43, 46), WHITE)],
    'play': [(disc(32, 32, 27), (40, 150, 60)), (poly((24, 16), (48, 32), (24, 48)), WHITE)],
    'left': [(poly((44, 8), (14, 32), (44, 56), (50, 50), (26, 32), (50, 14)), WHITE)],
    'right': [(poly((20, 8), (50, 32), (20, 56), (14, 50), (38, 32), (14, 14)), WHITE)],
    'boat': [(poly((6, 38), (58, 38), (48, 54), (16, 54)), WOOD), (stroke(32, 8, 32, 38, 3), WOOD),
             (poly((34, 10), (54, 34), (34, 34)), WHITE)],
    'rune': [(poly((32, 4), (54, 20), (48, 58), (16, 58), (10, 20)), (110, 110, 130)),
             (stroke(32, 16, 32, 50, 4), (120, 220, 255)), (stroke(32, 26, 42, 18, 4), (120, 220, 255)), (stroke(32, 36, 22, 28, 4), (120, 220, 255))],
    'quest': [(disc(32, 32, 27), GOLD), (box(28, 12, 36, 38), INK), (disc(32, 47, 5), INK)],
    'horse': [(poly((12, 54), (16, 30), (30, 24), (40, 8), (48, 6), (58, 18), (52, 22), (46, 18), (44, 30), (50, 54), (42, 54), (38, 38), (22, 40), (20, 54)), WOOD),
              (disc(47, 11, 2), INK)],
    'advert': [(box(6, 14, 58, 50), (240, 240, 240)), (box(9, 17, 55, 47), (220, 60, 60)), (poly((26, 22), (42, 32), (26, 42)), WHITE)],
    'heal': [(disc(32, 32, 27), WHITE), (box(27, 14, 37, 50), RED), (box(14, 27, 50, 37), RED)],
    'gear': [(disc(32, 32, 22), (150, 150, 160))] + [(stroke(32, 32, 32 + 26 * math.cos(a), 32 + 26 * math.sin(a), 9), (150, 150, 160))
              for a in [i * math.pi / 4 for i in range(8)]] + [(disc(32, 32, 9), INK)],
    'close': [(disc(32, 32, 27), (180, 40, 40)), (stroke(21, 21, 43, 43, 6), WHITE), (stroke(43, 21, 21, 43, 6), WHITE)],
    'back': [(disc(32, 32, 27), (70, 80, 100)), (poly((14, 32), (32, 16), (32, 26), (50, 26), (50, 38), (32, 38), (32, 48)), WHITE)],
    'star': [(poly(*[(32 + (26 if i % 2 == 0 else 11) * math.cos(math.pi / 2 + i * math.pi / 5),
                      32 - (26 if i % 2 == 0 else 11) * math.sin(math.pi / 2 + i * math.pi / 5)) for i in range(10)]), GOLD)],
    'fish': [(poly((8, 32), (18, 22), (40, 20), (50, 32), (40, 44), (18, 42)), (80, 150, 200)), (poly((48, 32), (60, 20), (60, 44)), (80, 150, 200)),
             (disc(18, 30, 3), INK)],
    'hammer': [(stroke(18, 54, 40, 22, 6), WOOD), (poly((28, 14), (46, 6), (56, 24), (38, 32)), STEEL)],
    'map': [(poly((6, 12), (24, 6), (40, 12), (58, 6), (58, 52), (40, 58), (24, 52), (6, 58)), (230, 210, 160)),
            (stroke(24, 6, 24, 52, 2), WOOD), (stroke(40, 12, 40, 58, 2), WOOD), (disc(46, 28, 5), RED)],
    'aim': [(ring(32, 32, 16, 21), RED), (box(30, 4, 34, 24), RED), (box(30, 40, 34, 60), RED), (box(4, 30, 24, 34), RED), (box(40, 30, 60, 34), RED)],
    'swap': [(arc(32, 32, 20, 6, 200, 340), WHITE), (poly((52, 22), (58, 38), (44, 34)), WHITE),
             (arc(32, 32, 20, 6, 20, 160), WHITE), (poly((12, 42), (6, 26), (20, 30)), WHITE)],
    'dismount': [(poly((32, 58), (14, 36), (26, 36), (26, 8), (38, 8), (38, 36), (50, 36)), WHITE)],
    'bag': [(poly((12, 24), (52, 24), (56, 58), (8, 58)), (170, 110, 60)), (arc(32, 24, 11, 4, 180, 360), (120, 70, 30))],
    'hourglass': [(poly((16, 6), (48, 6), (34, 32), (48, 58), (16, 58), (30, 32)), (230, 200, 130)), (box(14, 4, 50, 8), WOOD), (box(14, 56, 50, 60), WOOD)],
    'gift': [(box(10, 26, 54, 58), (200, 60, 120)), (box(8, 18, 56, 28), (230, 90, 150)), (box(28, 18, 36, 58), GOLD)],
    'strike': [(poly((8, 50), (44, 10), (56, 8), (54, 20), (14, 56)), STEEL), (poly((8, 50), (4, 60), (14, 56)), GOLD)],
    'strong': [(poly((8, 50), (44, 10), (56, 8), (54, 20), (14, 56)), (240, 120, 60)), (stroke(36, 40, 56, 56, 4), (240, 120, 60)),
               (stroke(40, 30, 60, 38, 4), (240, 120, 60))],
    'speaker': [(box(8, 24, 22, 40), WHITE), (poly((20, 24), (36, 10), (36, 54), (20, 40)), WHITE),
                (arc(34, 32, 12, 4, 300, 60), WHITE), (arc(34, 32, 22, 4, 300, 60), WHITE)],
    'camera': [(box(6, 20, 58, 52), WHITE), (box(20, 12, 36, 22), WHITE), (disc(32, 36, 12), INK), (disc(32, 36, 7), WHITE),
               (box(46, 24, 52, 28), INK)],
}
FLAGS = {'TR': [((227, 10, 23), None), ((255, 255, 255), 'crescent')], 'EN': [((1, 33, 105), None), ((200, 16, 46), 'cross')],
         'RU': [((255, 255, 255), None), ((0, 57, 166), 'mid'), ((213, 43, 30), 'low')], 'AR': [((0, 108, 53), None), ((255, 255, 255), 'bar')],
         'SP': [((170, 21, 27), None), ((241, 191, 0), 'wide')], 'UR': [((1, 65, 28), None), ((255, 255, 255), 'hoist'), ((255, 255, 255), 'crescent')],
         'GER': [((0, 0, 0), None), ((221, 0, 0), 'mid'), ((255, 206, 0), 'low')], 'SWE': [((0, 106, 167), None), ((254, 204, 0), 'nordic')]}


def flag_shapes(parts):
    out = []
    for colour, kind in parts:
        if kind is None: out.append((box(4, 14, 60, 50), colour))
        elif kind == 'mid': out.append((box(4, 26, 60, 38), colour))
        elif kind == 'low': out.append((box(4, 38, 60, 50), colour))
        elif kind == 'wide': out.append((box(4, 23, 60, 41), colour))
        elif kind == 'bar': out.append((box(14, 30, 50, 34), colour))
        elif kind == 'hoist': out.append((box(4, 14, 18, 50), colour))
        elif kind == 'cross': out += [(box(4, 28, 60, 36), WHITE), (box(28, 14, 36, 50), WHITE), (box(4, 30, 60, 34), colour), (box(30, 14, 34, 50), colour)]
        elif kind == 'nordic': out += [(box(4, 28, 60, 36), colour), (box(20, 14, 28, 50), colour)]
        elif kind == 'crescent':
            outer, inner = disc(30, 32, 10), disc(34, 32, 8)
            out += [(lambda x, y, o=outer, i=inner: o(x, y) and not i(x, y), colour), (disc(42, 32, 3), colour)]
    return out


for code, parts in FLAGS.items():
    ICONS['flag' + code] = flag_shapes(parts)

# The sprite names of the scenes and templates, and the icon each shows.
SPRITES = {
    'MoneyIcon': 'coin', 'SilverIcon': 'silver', 'HealIcon': 'heal', 'HealButton': 'heal', 'Kilit': 'lock', 'LockIcon': 'lock',
    'PauseButtonPlaying': 'pause', 'PlayButton': 'play', 'ArrowLeft': 'left', 'ArrowRight': 'right', 'OptionsButton': 'flagEN',
    'SettingsButton': 'gear', 'BackButton': 'back', 'ShopButton': 'bag', 'BoatShopButton': 'boat', 'NoAdsButton': 'advert',
    'RewardMoneyButton': 'advert', 'RewardedOfferButton': 'advert', 'NewPlayerGift': 'gift', 'TryHarkelan': 'star',
    'SwitchToBow': 'swap', 'WeakAttackButton': 'strike', 'StrongAttackButton': 'strong', 'AimButton': 'aim', 'ShootButton': 'bow',
    'MountedAimButton': 'aim', 'ActionButton': 'strong', 'DismountButton': 'dismount', 'MountButton': 'horse', 'FishingButton': 'fish', 'MissionButton': 'map',
    'QuestButton': 'quest', 'CraftButton': 'hammer', 'LoadingIcon': 'hourglass', 'LoadingHorse': 'horse', 'TakeGold': 'coin',
    'OpenWorld': 'map', 'OpenDungeon': 'shield', 'OpenHunting': 'bow', 'Village': 'horse', 'VillageMarker': 'quest',
    'ShopKilic1': 'sword', 'ShopKilic2': 'sword', 'ShopKilic3': 'sword', 'ShopKilic4': 'sword', 'ShopKilic5': 'sword',
    'ShopKilic6': 'sword', 'ShopKilic7': 'sword', 'ShopKilic8': 'sword', 'ShopArmor1': 'shield', 'ShopArmor2': 'shield',
    'ShopArmor3': 'shield', 'ShopKalkan1': 'shield', 'ShopKalkan2': 'shield', 'ShopKalkan3': 'shield', 'ShopKalkan4': 'shield',
    'ShopKalkan5': 'shield', 'ShopKalkan6': 'shield', 'ShopKalkan7': 'shield', 'ShopYay1': 'bow', 'ShopYay2': 'bow', 'ShopYay3': 'bow',
    'ShopBozkurt': 'star', 'ShopBozkurt2': 'star', 'ShopSifa': 'heart', 'ShopOk': 'arrow',
    'FlagTR': 'flagTR', 'FlagEN': 'flagEN', 'FlagRU': 'flagRU', 'FlagAR': 'flagAR', 'FlagSP': 'flagSP', 'FlagUR': 'flagUR',
    'FlagGER': 'flagGER', 'FlagSWE': 'flagSWE', 'VolumeIcon': 'speaker', 'SensitivityIcon': 'camera', 'SisterGame1': 'star', 'SisterGame2': 'star', 'SisterGame3': 'star', 'SisterGame4': 'star',
}

# How a sprite without an icon is drawn: a plain rectangle of this colour (#RRGGBBAA) times the
# image's own colour. Bars' fills, their frames, and panels.
LOOKS = {
    'HealthBar': '#D83030FF', 'ExpBar': '#3C8CE6FF', 'EnemyBarFill': '#D83030FF', 'LoadBarFill': '#40B050FF', 'CaptureBar': '#E0A020FF',
    'HealthBarFrame': '#101418D0', 'ExpBarFrame': '#101418D0', 'EnemyBarFrame': '#101418D0', 'LoadBarFrame': '#101418D0',
    'Splash': '#2A3A2AFF', 'LoadingBackground1': '#1C2A22FF', 'LoadingBackground2': '#1C2A22FF', 'LoadingBackground3': '#1C2A22FF',
    'Logo': '#00000000', 'Transparent': '#00000000',
}
PANEL = '#1A2030D8'  # any other sprite: a dark panel


def draw(shapes):
    px = [[(0, 0, 0, 0)] * CELL for _ in range(CELL)]
    for y in range(CELL):
        for x in range(CELL):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    fx, fy = x + (sx + 0.5) / SS, y + (sy + 0.5) / SS
                    col = None
                    for inside, c in shapes:
                        if inside(fx, fy): col = c
                    if col:
                        acc[0] += col[0]; acc[1] += col[1]; acc[2] += col[2]; acc[3] += 1
            if acc[3]:
                a = acc[3] / (SS * SS)
                px[y][x] = (round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(a * 255))
    return px


def write_png(path, width, height, rows):
    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in rows)
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, '..', 'content', 'sprites')
    os.makedirs(out, exist_ok=True)
    names = sorted(ICONS)
    rows_of_cells = (len(names) + COLUMNS - 1) // COLUMNS
    sheet = [[(0, 0, 0, 0)] * (CELL * COLUMNS) for _ in range(CELL * rows_of_cells)]
    for i, name in enumerate(names):
        cell = draw(ICONS[name])
        ox, oy = (i % COLUMNS) * CELL, (i // COLUMNS) * CELL
        for y in range(CELL):
            sheet[oy + y][ox:ox + CELL] = cell[y]
    write_png(os.path.join(out, 'icons.png'), CELL * COLUMNS, CELL * rows_of_cells, sheet)
    index = {'format': 1, 'cell': CELL, 'columns': COLUMNS, 'icons': {n: i for i, n in enumerate(names)}, 'sprites': SPRITES,
             'looks': LOOKS, 'panel': PANEL}
    for sprite, icon in SPRITES.items():
        assert icon in ICONS, (sprite, icon)
    with open(os.path.join(out, 'icons.json'), 'w') as f:
        json.dump(index, f, indent=1, sort_keys=True)
        f.write('\n')


if __name__ == '__main__':
    main()
