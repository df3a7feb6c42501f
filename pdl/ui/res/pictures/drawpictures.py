# Draws the simple pictures of TamsheetUI's property pages as 24-bit BMP files.
import struct, sys, os

DIGITS = {
    '1': ["010", "110", "010", "010", "111"],
    '2': ["111", "001", "111", "100", "111"],
    '3': ["111", "001", "111", "001", "111"],
}

class Canvas:
    def __init__(self, w, h, bg=(255, 255, 255)):
        self.w, self.h = w, h
        self.px = [[bg] * w for _ in range(h)]
    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c
    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.dot(x, y, c)
    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1):
            self.dot(x, y0, c); self.dot(x, y1 - 1, c)
        for y in range(y0, y1):
            self.dot(x0, y, c); self.dot(x1 - 1, y, c)
    def sheet(self, x0, y0, x1, y1, lines=True, landscape=False):
        self.fill(x0, y0, x1, y1, (255, 255, 255))
        self.frame(x0, y0, x1, y1, (64, 64, 64))
        if lines:
            for y in range(y0 + 4, y1 - 3, 3):
                self.fill(x0 + 3, y, x1 - 3, y + 1, (150, 150, 170))
    def digit(self, x, y, ch, c, scale=2):
        for r, row in enumerate(DIGITS[ch]):
            for k, bit in enumerate(row):
                if bit == '1':
                    self.fill(x + k * scale, y + r * scale, x + (k + 1) * scale, y + (r + 1) * scale, c)
    def save(self, path):
        row = (self.w * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.h - 1, -1, -1):
            line = bytearray()
            for (r, g, b) in self.px[y]:
                line += bytes((b, g, r))
            line += b"\0" * (row - len(line))
            data += line
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
        with open(path, "wb") as f:
            f.write(header + info + data)

BLUE = (40, 80, 160)
EDGE = (200, 40, 40)

def one_sided(w, h, land):
    c = Canvas(w, h)
    c.sheet(8, 8, w - 8, h - 8)
    return c

def two_sided(w, h, land, long_edge):
    c = Canvas(w, h)
    c.sheet(14, 4, w - 4, h - 14, lines=False)
    c.sheet(4, 14, w - 14, h - 4)
    # The bound edge, in red: the long one or the short one of the front sheet.
    x0, y0, x1, y1 = 4, 14, w - 14, h - 4
    portrait_long_is_side = (y1 - y0) >= (x1 - x0)
    side = long_edge == portrait_long_is_side
    if side:
        c.fill(x0, y0, x0 + 2, y1, EDGE)
    else:
        c.fill(x0, y0, x1, y0 + 2, EDGE)
    return c

def collation(collated, reverse):
    c = Canvas(72, 40)
    order = ["1", "2", "3"]
    if collated:
        seq = order + order
    else:
        seq = ["1", "1", "2", "2", "3", "3"]
    if reverse:
        seq = seq[::-1]
    for i, ch in enumerate(seq):
        x = 4 + i * 11
        y = 6 + (i % 3) * 2 if collated else 6 + (i % 2) * 3
        c.sheet(x, y, x + 14, y + 20, lines=False)
        c.digit(x + 4, y + 5, ch, BLUE)
    return c

def banner():
    c = Canvas(160, 40, (236, 240, 248))
    c.fill(0, 0, 160, 6, BLUE)
    # A printer: body, paper in and out.
    c.fill(14, 14, 54, 30, (90, 90, 100))
    c.fill(20, 8, 48, 14, (255, 255, 255)); c.frame(20, 8, 48, 14, (64, 64, 64))
    c.fill(20, 30, 48, 36, (255, 255, 255)); c.frame(20, 30, 48, 36, (64, 64, 64))
    c.fill(44, 18, 50, 21, (80, 200, 80))
    for i, h in enumerate((18, 14, 22, 10, 16)):
        c.fill(66 + i * 16, 34 - h, 76 + i * 16, 34, BLUE)
    return c

def feed(land):
    w, h = (56, 44) if land else (44, 56)
    c = Canvas(w, h)
    c.sheet(8, 8, w - 8, h - 8)
    # An arrow for the direction the paper enters the printer.
    mx = w // 2
    c.fill(mx - 1, 1, mx + 1, 8, EDGE)
    for k in range(4):
        c.fill(mx - k, 1 + k, mx + k + 1, 2 + k, EDGE)
    return c

def stack():
    c = Canvas(48, 48)
    for i in range(3):
        c.sheet(6 + i * 4, 14 - i * 4, 30 + i * 4, 44 - i * 4, lines=(i == 2))
    return c

KEY = (255, 0, 255)   # the key colour the watermark page leaves out
FACE = (240, 240, 240)
GREY = (150, 150, 150)

def watermark_text():
    # A sheet with a word-like grey band across it, leaning up to the right.
    c = Canvas(20, 20, KEY)
    c.sheet(3, 1, 17, 19, lines=False)
    for k in range(10):
        c.fill(5 + k, 14 - k, 7 + k, 16 - k, GREY)
    return c

def watermark_bitmap():
    # A sheet with a small picture in its middle: sky, sun and a hill.
    c = Canvas(20, 20, KEY)
    c.sheet(3, 1, 17, 19, lines=False)
    c.fill(5, 6, 15, 14, (170, 200, 235))
    c.fill(11, 7, 13, 9, (240, 200, 40))
    for k in range(5):
        c.fill(5 + k, 13 - k, 15 - k, 14 - k, (90, 150, 90))
    return c

def editor_face():
    # A capital A, for the face.
    c = Canvas(16, 16, FACE)
    for k in range(6):
        c.fill(7 - k, 2 + 2 * k, 9 - k, 4 + 2 * k, BLUE)
        c.fill(7 + k, 2 + 2 * k, 9 + k, 4 + 2 * k, BLUE)
    c.fill(5, 9, 11, 10, BLUE)
    return c

def editor_size():
    # A small and a large square, for the size.
    c = Canvas(16, 16, FACE)
    c.fill(1, 10, 5, 14, BLUE)
    c.fill(7, 3, 15, 14, BLUE)
    return c

def editor_angle():
    # A level line and one leaning from its end, for the angle.
    c = Canvas(16, 16, FACE)
    c.fill(1, 13, 15, 14, BLUE)
    for k in range(12):
        c.fill(1 + k, 12 - k, 2 + k, 13 - k, EDGE)
    return c

if __name__ == "__main__":
    out = sys.argv[1]
    pics = {
        "115": banner(),
        "631": one_sided(44, 56, False),
        "902": two_sided(48, 56, False, True),
        "905": two_sided(48, 56, False, False),
        "1068": one_sided(56, 44, True),
        "1065": two_sided(56, 48, True, True),
        "1066": two_sided(56, 48, True, False),
        "901": stack(),
        "903": feed(True),
        "425": collation(False, False),
        "426": collation(True, False),
        "5008": collation(True, True),
        "5021": collation(False, True),
        "4032": watermark_text(),
        "4031": watermark_bitmap(),
        "4053": editor_face(),
        "4054": editor_size(),
        "4052": editor_angle(),
    }
    for name, canvas in pics.items():
        canvas.save(os.path.join(out, name + ".bmp"))
