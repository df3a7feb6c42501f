#!/usr/bin/env python3
"""Writes the small pictures the image tests decode, one of each format:

alpha.png   4x3, 8-bit RGBA (PNG_PIXELS)
anim.gif    4x3 logical screen, 4-colour global table (GIF_COLOURS), two
            images: the whole screen (delay 10, left in place, index 3
            transparent) and a 2x2 image at (1, 1) (delay 25); a comment and
            a repeat-for-ever application extension
photo.jpg   16x8 baseline JPEG, 4:4:4, every quantiser 1: the left 8x8 block
            JPEG_LEFT, the right one JPEG_RIGHT (decoders give them back
            within a unit or two of YCbCr rounding)
colours.bmp 4x3, 24 bits, bottom-up (BMP_PIXELS)
palette.bmp 4x3, 8 bits, top-down, a 4-entry table (PALETTE, PALETTE_INDICES)

The tests hold the same values.
"""
import struct
import zlib

PNG_PIXELS = [
    [(255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 255, 0), (255, 255, 255, 64)],
    [(10, 20, 30, 255), (200, 100, 50, 200), (128, 128, 128, 128), (0, 0, 0, 255)],
    [(255, 255, 0, 255), (0, 255, 255, 32), (255, 0, 255, 160), (90, 60, 30, 255)],
]

GIF_COLOURS = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255)]
GIF_FIRST = [[1, 1, 2, 2], [1, 3, 3, 2], [0, 0, 1, 1]]
GIF_SECOND = [[2, 0], [0, 2]]

JPEG_LEFT = (200, 40, 40)
JPEG_RIGHT = (40, 90, 220)

BMP_PIXELS = [
    [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)],
    [(0, 255, 255), (255, 0, 255), (255, 255, 255), (0, 0, 0)],
    [(128, 128, 128), (64, 0, 0), (0, 64, 0), (0, 0, 64)],
]

PALETTE = [(20, 40, 60), (250, 128, 0), (0, 100, 200), (255, 255, 255)]
PALETTE_INDICES = [[0, 1, 2, 3], [3, 2, 1, 0], [1, 1, 3, 3]]


def png(pixels):
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)
    height, width = len(pixels), len(pixels[0])
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in pixels)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def gif_image_data(indices, min_code_size=2):
    """LZW data that never grows the code table: a clear code before every
    two indices keeps every code 3 bits wide."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    width = min_code_size + 1
    codes = []
    for i, index in enumerate(indices):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    value, bits = 0, 0
    for code in codes:
        value |= code << bits
        bits += width
    data = value.to_bytes((bits + 7) // 8, 'little')
    blocks = b''.join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return bytes([min_code_size]) + blocks + b'\0'


def gif():
    out = b'GIF89a' + struct.pack('<HHBBB', 4, 3, 0x80 | 0x01, 0, 0)  # global table of 4 entries
    out += b''.join(bytes(c) for c in GIF_COLOURS)
    out += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00'  # repeat for ever
    out += b'\x21\xFE\x05hello\x00'
    # Graphic control: disposal 1 (leave), transparent flag, delay 10, index 3.
    out += b'\x21\xF9\x04' + struct.pack('<BHB', (1 << 2) | 1, 10, 3) + b'\0'
    out += b'\x2C' + struct.pack('<HHHHB', 0, 0, 4, 3, 0)
    out += gif_image_data([i for row in GIF_FIRST for i in row])
    out += b'\x21\xF9\x04' + struct.pack('<BHB', 0, 25, 0) + b'\0'
    out += b'\x2C' + struct.pack('<HHHHB', 1, 1, 2, 2, 0)
    out += gif_image_data([i for row in GIF_SECOND for i in row])
    return out + b'\x3B'


def jpeg():
    def segment(marker, data):
        return b'\xFF' + bytes([marker]) + struct.pack('>H', len(data) + 2) + data

    def ycbcr(rgb):
        r, g, b = rgb
        return [round(0.299 * r + 0.587 * g + 0.114 * b),
                round(-0.168736 * r - 0.331264 * g + 0.5 * b + 128),
                round(0.5 * r - 0.418688 * g - 0.081312 * b + 128)]

    out = b'\xFF\xD8'
    out += segment(0xE0, b'JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00')
    out += segment(0xDB, b'\x00' + b'\x01' * 64)
    out += segment(0xC0, struct.pack('>BHHB', 8, 8, 16, 3) + b'\x01\x11\x00\x02\x11\x00\x03\x11\x00')
    # DC table 0: categories 0..11, each a 4-bit code (its own number).
    out += segment(0xC4, b'\x00' + bytes([0, 0, 0, 12] + [0] * 12) + bytes(range(12)))
    # AC table 0: end-of-block alone, code "0".
    out += segment(0xC4, b'\x10' + bytes([1] + [0] * 15) + b'\x00')
    out += segment(0xDA, b'\x03\x01\x00\x02\x00\x03\x00\x00\x3F\x00')
    bits = []

    def put(value, count):
        bits.extend((value >> (count - 1 - i)) & 1 for i in range(count))

    previous = [0, 0, 0]
    for rgb in (JPEG_LEFT, JPEG_RIGHT):
        for component, sample in enumerate(ycbcr(rgb)):
            dc = 8 * (sample - 128)  # a flat block's only coefficient
            diff = dc - previous[component]
            previous[component] = dc
            size = abs(diff).bit_length()
            put(size, 4)
            if size:
                put(diff if diff > 0 else diff + (1 << size) - 1, size)
            put(0, 1)  # end of block
    bits.extend([1] * (-len(bits) % 8))
    data = b''
    for i in range(0, len(bits), 8):
        byte = int(''.join(map(str, bits[i:i + 8])), 2)
        data += bytes([byte]) + (b'\0' if byte == 0xFF else b'')
    return out + data + b'\xFF\xD9'


def bmp(width, height, bits, rows, table=b'', colours_used=0):
    """rows top-down, already packed; a negative height stores them so."""
    stride = ((width * bits + 31) // 32) * 4
    stored = rows if height < 0 else list(reversed(rows))
    pixels = b''.join(r + b'\0' * (stride - len(r)) for r in stored)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, bits, 0, len(pixels), 0, 0, colours_used, 0)
    offset = 14 + len(info) + len(table)
    return b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset) + info + table + pixels


open('alpha.png', 'wb').write(png(PNG_PIXELS))
open('anim.gif', 'wb').write(gif())
open('photo.jpg', 'wb').write(jpeg())
open('colours.bmp', 'wb').write(bmp(4, 3, 24, [b''.join(bytes([b, g, r]) for r, g, b in row) for row in BMP_PIXELS]))
open('palette.bmp', 'wb').write(bmp(4, -3, 8, [bytes(row) for row in PALETTE_INDICES],
                                    b''.join(bytes([b, g, r, 0]) for r, g, b in PALETTE), 4))
