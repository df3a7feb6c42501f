#!/usr/bin/env python3
"""Writes Setup's own button pictures, PNG images with transparent edges:
round buttons whose discs fade out over their last pixel, on a fully
transparent square.

close_hover.png  12034  24x24  red disc, white cross (close button, mouse over)
close.png        12035  24x24  grey disc, white cross (close button)
play.png         12036  48x48  blue disc, white triangle (one-key page button)
play_hover.png   12037  56x56  lighter blue disc, white triangle (mouse over)

Run it in this folder; the files are committed beside it.
"""
import math
import struct
import zlib


def png(pixels):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    height, width = len(pixels), len(pixels[0])
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in pixels)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def coverage(distance_inside):
    """How much of a pixel a shape covers, from the distance of its centre
    inside the shape's edge (negative outside)."""
    return max(0.0, min(1.0, distance_inside + 0.5))


def button(size, disc, mark):
    """A disc of colour `disc` filling the square less one pixel, with a
    white mark given as a function of (x, y) in -1..1 answering the
    distance inside it in pixels."""
    radius = size / 2 - 1
    centre = size / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            px, py = x + 0.5 - centre, y + 0.5 - centre
            alpha = coverage(radius - math.hypot(px, py))
            white = coverage(mark(px / radius, py / radius) * radius) if alpha else 0.0
            colour = [round(c * (1 - white) + 255 * white) for c in disc]
            row.append((*colour, round(255 * alpha)))
        rows.append(row)
    return rows


def cross(u, v):
    # Two bars at 45 degrees, each 0.16 of the radius wide and 0.9 long.
    along = max(abs(u), abs(v))
    bar = min(abs(u - v), abs(u + v)) / math.sqrt(2)
    return min(0.08 - bar, 0.5 - along)


def triangle(u, v):
    # A triangle pointing right: (-0.3, -0.45), (-0.3, 0.45), (0.5, 0).
    edges = [((-0.3, -0.45), (0.5, 0.0)), ((0.5, 0.0), (-0.3, 0.45)), ((-0.3, 0.45), (-0.3, -0.45))]
    inside = []
    for (ax, ay), (bx, by) in edges:
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey)
        inside.append(((u - ax) * ey - (v - ay) * ex) / length * -1)
    return min(inside)


open('close_hover.png', 'wb').write(png(button(24, (220, 50, 40), cross)))
open('close.png', 'wb').write(png(button(24, (120, 120, 128), cross)))
open('play.png', 'wb').write(png(button(48, (30, 100, 200), triangle)))
open('play_hover.png', 'wb').write(png(button(56, (70, 150, 240), triangle)))
