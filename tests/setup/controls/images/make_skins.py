#!/usr/bin/env python3
"""Writes the pictures of the tests' bitmap module and test dialog, 24-bit
bottom-up BMPs:

skin_*.bmp   the button faces: a one-pixel dark frame around a vertical
             gradient from the face's top colour to its bottom colour, so
             that a stretched face still shows its frame at every edge
             (SKINS: file, size, frame, top, bottom)
backdrop.bmp 60x40, the test dialog's background: a diagonal gradient from
             BACKDROP_FROM (top left) to BACKDROP_TO (bottom right), with a
             one-pixel grid every 10 pixels in BACKDROP_GRID

Run it in this folder; the files are committed beside it. The tests hold
the same values.
"""
import struct

SKINS = [
    # file                 width height frame            top              bottom
    ('skin_normal.bmp',    60, 24, (20, 60, 120),   (170, 205, 245), (90, 140, 210)),   # 149
    ('skin_down.bmp',      60, 24, (10, 30, 70),    (60, 100, 170),  (110, 150, 215)),  # 150
    ('skin_over.bmp',      60, 24, (150, 70, 0),    (255, 215, 150), (245, 160, 60)),   # 151
    ('skin_disabled.bmp',  60, 24, (110, 110, 110), (215, 215, 215), (180, 180, 180)),  # 152
    ('skin_guide.bmp',     72, 26, (20, 90, 30),    (160, 230, 160), (60, 170, 80)),    # 12026
    ('skin_guide_down.bmp', 72, 26, (10, 50, 15),   (50, 140, 60),   (120, 200, 130)),  # 12027
    ('skin_found.bmp',     96, 32, (0, 90, 90),     (150, 235, 230), (40, 170, 170)),   # 12031
    ('skin_found_down.bmp', 96, 32, (0, 50, 50),    (30, 130, 130),  (90, 200, 200)),   # 12032
]

BACKDROP_FROM = (250, 225, 170)
BACKDROP_TO = (170, 200, 240)
BACKDROP_GRID = (235, 190, 120)


def bmp(rows):
    """rows top-down, each a list of (r, g, b)."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    pixels = b''.join(b''.join(bytes([b, g, r]) for r, g, b in row).ljust(stride, b'\0') for row in reversed(rows))
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    offset = 14 + len(info)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + info + pixels


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def face(width, height, frame, top, bottom):
    rows = []
    for y in range(height):
        colour = mix(top, bottom, y / (height - 1))
        rows.append([frame if x in (0, width - 1) or y in (0, height - 1) else colour for x in range(width)])
    return rows


def backdrop(width, height):
    return [[BACKDROP_GRID if x % 10 == 0 or y % 10 == 0 else
             mix(BACKDROP_FROM, BACKDROP_TO, (x + y) / (width + height - 2)) for x in range(width)]
            for y in range(height)]


for name, width, height, frame, top, bottom in SKINS:
    open(name, 'wb').write(bmp(face(width, height, frame, top, bottom)))
open('backdrop.bmp', 'wb').write(bmp(backdrop(60, 40)))
