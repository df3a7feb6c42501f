#!/usr/bin/env python3
"""Writes the GIF pictures of the tests' bitmap module, the guides the
connection guide plays (200x150, 16 colours, LZW of our own):

guide_usb.gif    12040, three frames: a full scene (delay 0), a cable piece
                 at (75, 75) (disposal 2, delay 5) and, at (75, 100), the
                 plugged cable with a green lamp (delay 20)
guide_wired.gif  12038, a scene and two packets on the wire, at (80, 68) and
                 (105, 68), each restoring what was under it (disposal 3,
                 delays 20); with a looping
                 application extension and a comment before the frames
guide_still.gif  12041, one frame: a router between two boxes

Run it in this folder; the files are committed beside it. The tests read
the frames' places, delays and disposals back with giflib.
"""
import struct

PALETTE = [
    (255, 255, 255), (0, 0, 0), (200, 225, 250), (40, 80, 160),     # 0 white, 1 black, 2 sky, 3 navy
    (230, 230, 230), (120, 120, 120), (250, 200, 60), (220, 40, 40),  # 4 light, 5 grey, 6 yellow, 7 red
    (40, 170, 70), (255, 140, 0), (140, 60, 180), (0, 160, 160),      # 8 green, 9 orange, 10 purple, 11 teal
    (90, 50, 20), (250, 160, 200), (30, 30, 90), (180, 240, 180),     # 12 brown, 13 pink, 14 ink, 15 mint
]
WIDTH, HEIGHT = 200, 150
MIN_CODE_SIZE = 4


def lzw(indices):
    """LZW codes of 5 bits: the table is cleared before it would need a
    wider code, so every decoder reads it."""
    clear, end = 1 << MIN_CODE_SIZE, (1 << MIN_CODE_SIZE) + 1
    limit = (1 << (MIN_CODE_SIZE + 1)) - 2
    codes, table, free = [clear], {}, end + 1
    w = (indices[0],)
    for k in indices[1:]:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        codes.append(w[0] if len(w) == 1 else table[w])
        if free < limit:
            table[wk] = free
            free += 1
        else:
            codes.append(clear)
            table, free = {}, end + 1
        w = (k,)
    codes.append(w[0] if len(w) == 1 else table[w])
    codes.append(end)
    data, value, bits = bytearray(), 0, 0
    for code in codes:
        value |= code << bits
        bits += MIN_CODE_SIZE + 1
        while bits >= 8:
            data.append(value & 0xFF)
            value >>= 8
            bits -= 8
    if bits:
        data.append(value & 0xFF)
    return data


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out += bytes([len(chunk)]) + chunk
    return out + b'\0'


def header():
    packed = 0x80 | ((MIN_CODE_SIZE - 1) << 4) | (MIN_CODE_SIZE - 1)
    table = b''.join(bytes(c) for c in PALETTE)
    return b'GIF89a' + struct.pack('<HHBBB', WIDTH, HEIGHT, packed, 0, 0) + table


def control(disposal, delay):
    return b'\x21\xF9\x04' + bytes([disposal << 2]) + struct.pack('<H', delay) + b'\0\0'


def image(left, top, canvas):
    height, width = len(canvas), len(canvas[0])
    indices = [i for row in canvas for i in row]
    return (b'\x2C' + struct.pack('<HHHHB', left, top, width, height, 0) + bytes([MIN_CODE_SIZE]) +
            sub_blocks(lzw(indices)))


def canvas(width, height, colour):
    return [[colour] * width for _ in range(height)]


def box(c, x0, y0, x1, y1, colour, frame=None):
    for y in range(y0, y1):
        for x in range(x0, x1):
            edge = frame is not None and (x in (x0, x1 - 1) or y in (y0, y1 - 1))
            c[y][x] = frame if edge else colour


def disc(c, cx, cy, r, colour):
    for y in range(cy - r, cy + r + 1):
        for x in range(cx - r, cx + r + 1):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                c[y][x] = colour


def scene(printer_colour):
    c = canvas(WIDTH, HEIGHT, 2)
    box(c, 0, 120, WIDTH, HEIGHT, 15)               # the desk
    box(c, 15, 50, 75, 95, 14, 1)                   # the screen
    box(c, 20, 55, 70, 90, 3)
    box(c, 35, 95, 55, 105, 5, 1)                   # its foot
    box(c, 25, 105, 65, 112, 4, 1)
    box(c, 125, 60, 185, 112, printer_colour, 1)    # the printer
    box(c, 135, 50, 175, 60, 4, 1)                  # its paper
    box(c, 135, 85, 175, 90, 1)                     # its slot
    return c


def write(name, blocks):
    with open(name, 'wb') as f:
        f.write(header() + b''.join(blocks) + b'\x3B')


def main():
    cable = canvas(40, 6, 1)
    box(cable, 0, 1, 40, 5, 9)
    plugged = canvas(50, 12, 2)
    box(plugged, 0, 3, 50, 9, 9, 1)
    disc(plugged, 44, 6, 5, 8)
    write('guide_usb.gif', [
        control(0, 0), image(0, 0, scene(5)),
        control(2, 5), image(75, 75, cable),
        control(1, 20), image(75, 100, plugged),
    ])

    wired = scene(11)
    box(wired, 75, 72, 125, 76, 1)                  # the network cable
    packet_a = canvas(12, 12, 7)
    box(packet_a, 0, 0, 12, 12, 7, 6)
    packet_b = canvas(12, 12, 10)
    box(packet_b, 0, 0, 12, 12, 10, 13)
    netscape = b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00'
    comment = b'\x21\xFE' + sub_blocks(b'connection guide: wired network')
    write('guide_wired.gif', [
        netscape, comment,
        control(1, 20), image(0, 0, wired),
        control(3, 20), image(80, 68, packet_a),
        control(3, 20), image(105, 68, packet_b),
    ])

    still = scene(12)
    box(still, 88, 20, 112, 40, 6, 1)               # the router
    box(still, 45, 28, 88, 31, 1)
    box(still, 112, 28, 155, 31, 1)
    write('guide_still.gif', [b'\x21\xFE' + sub_blocks(b'still'), image(0, 0, still)])


if __name__ == '__main__':
    main()
