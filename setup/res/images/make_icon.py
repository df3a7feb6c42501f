#!/usr/bin/env python3
"""Writes Setup's program icon (icon 128), setup.ico: one 32x32 image of 32
bits a pixel, a white printer on a blue rounded square.

Run it in this folder; the file is committed beside it.
"""
import struct

SIZE = 32


def pixel(x, y):
    inside = 2 <= x < 30 and 2 <= y < 30 and not ((x in (2, 29)) and (y in (2, 29)))
    if not inside:
        return (0, 0, 0, 0)
    body = 6 <= x < 26 and 12 <= y < 22
    paper = 10 <= x < 22 and (6 <= y < 12 or 22 <= y < 27)
    if body or paper:
        return (255, 255, 255, 255)
    return (200, 110, 30, 255)  # blue, as blue-green-red


def icon():
    rows = []
    for y in reversed(range(SIZE)):  # a DIB's rows run from the bottom
        rows.append(b''.join(bytes(pixel(x, y)) for x in range(SIZE)))
    colour = b''.join(rows)
    mask = b'\0' * (SIZE * 4)  # 32 pixels a row: 4 bytes, all drawn
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    image = header + colour + mask
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', SIZE, SIZE, 0, 0, 1, 32, len(image), 22)
    return directory + image


with open('setup.ico', 'wb') as f:
    f.write(icon())
