# Draws the layout page's preview pictures and the paper page's pictures as
# 24-bit BMP files, from the table below: for each picture id, the pages per
# sheet, the order the layout page stores, the pages' orientation and the
# frame. Each preview shows the sheet as the printer lays it out for that
# layout, with its pages numbered in the cells the rendering DLL gives them,
# so that order, frame and orientation can be told apart.
import os, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drawpictures import Canvas, BLUE, EDGE  # noqa: E402

DIGITS = {
    '0': ["111", "101", "101", "101", "111"], '1': ["010", "110", "010", "010", "111"],
    '2': ["111", "001", "111", "100", "111"], '3': ["111", "001", "111", "001", "111"],
    '4': ["101", "101", "111", "001", "001"], '5': ["111", "100", "111", "001", "111"],
    '6': ["111", "100", "111", "101", "111"], '7': ["111", "001", "010", "010", "010"],
    '8': ["111", "101", "111", "101", "111"], '9': ["111", "101", "111", "001", "111"],
}
SIZE = 72
PORTRAIT, LANDSCAPE = 1, 2
FRAME = (0, 0, 0)
LINES = (150, 150, 170)

# The preview table: for frame 0 and 1, portrait and landscape pages, the
# ids for 2, 4, 8, 16 pages per sheet and the booklet (22), one per order.
TABLE = {
    (0, PORTRAIT): [(847, 839), (835, 857, 851, 876), (831, 800, 813, 812), (860, 874, 846, 879), (1060,)],
    (0, LANDSCAPE): [(809, 875), (830, 807, 850, 877), (798, 842, 815, 790), (777, 773, 775, 771), (1058,)],
    (1, PORTRAIT): [(871, 862), (829, 801, 853, 864), (794, 786, 795, 803), (826, 849, 866, 878), (1060,)],
    (1, LANDSCAPE): [(883, 868), (832, 820, 814, 843), (869, 838, 791, 818), (778, 774, 776, 772), (1058,)],
}
NUPS = (2, 4, 8, 16, 22)

def text(c, x, y, number, colour, scale):
    for i, ch in enumerate(str(number)):
        for r, row in enumerate(DIGITS[ch]):
            for k, bit in enumerate(row):
                if bit == '1':
                    x0 = x + (i * 4 + k) * scale
                    c.fill(x0, y + r * scale, x0 + scale, y + (r + 1) * scale, colour)

def text_width(number, scale):
    return (len(str(number)) * 4 - 1) * scale

def grid(nup, orientation):
    """The sheet's orientation and its columns and rows, as the rendering
    DLL lays out the pages: 4 and 16 pages on a sheet of the pages'
    orientation, 2 and 8 on the sheet turned against them with the larger
    count along its long side."""
    larger, smaller = {2: (2, 1), 4: (2, 2), 8: (4, 2), 16: (4, 4)}[nup]
    if larger == smaller:
        return orientation, smaller, larger
    sheet = 3 - orientation
    return (sheet, larger, smaller) if sheet == LANDSCAPE else (sheet, smaller, larger)

def renderer_order(nup, order):
    """The rendering DLL's order for the order the layout page stores."""
    if nup == 2:
        return order
    return {2: 0, 3: 1, 4: 2, 5: 3}[order]

def cell_position(order, sheet, index, columns, rows):
    """The column and row of the index-th page of a sheet."""
    if columns * rows == 2 and order == 1:
        order = 2 if sheet == LANDSCAPE else 4
    C, R = columns, rows
    return {
        0: (index % C, index // C), 1: (index // R, index % R),
        2: (C - 1 - index % C, index // C), 3: (C - 1 - index // R, index % R),
        4: (index % C, R - 1 - index // C), 5: (index // R, R - 1 - index % R),
    }[order]

def sheet_box(orientation):
    return (12, 3, SIZE - 12, SIZE - 3) if orientation == PORTRAIT else (3, 12, SIZE - 3, SIZE - 12)

def page(c, x0, y0, x1, y1, number, framed, turned):
    """One page in its cell: its text lines (across the page as it reads,
    so they run down the cell on a turned sheet) and its number."""
    if framed:
        c.frame(x0, y0, x1, y1, FRAME)
    w, h = x1 - x0, y1 - y0
    if turned:
        for x in range(x0 + 2, x1 - 2, 3):
            c.fill(x, y0 + 2, x + 1, y1 - 2, LINES)
    else:
        for y in range(y0 + 2, y1 - 2, 3):
            c.fill(x0 + 2, y, x1 - 2, y + 1, LINES)
    scale = 2 if min(w, h) >= 20 else 1
    tw, th = text_width(number, scale), 5 * scale
    bx, by = x0 + (w - tw) // 2, y0 + (h - th) // 2
    c.fill(bx - 1, by - 1, bx + tw + 1, by + th + 1, (255, 255, 255))
    text(c, bx, by, number, BLUE, scale)

def layout(nup, order, orientation, framed):
    c = Canvas(SIZE, SIZE)
    if nup == 1:
        x0, y0, x1, y1 = sheet_box(orientation)
        c.sheet(x0, y0, x1, y1, lines=False)
        page(c, x0 + 3, y0 + 3, x1 - 3, y1 - 3, 1, False, False)
        return c
    if nup == 22:
        # A booklet: the sheet turned against the pages and folded in the
        # middle; its front side carries the last page and the first.
        sheet = 3 - orientation
        x0, y0, x1, y1 = sheet_box(sheet)
        c.sheet(x0, y0, x1, y1, lines=False)
        if sheet == LANDSCAPE:
            mid = (x0 + x1) // 2
            page(c, x0 + 3, y0 + 3, mid - 2, y1 - 3, 4, framed, False)
            page(c, mid + 2, y0 + 3, x1 - 3, y1 - 3, 1, framed, False)
            for y in range(y0 + 1, y1 - 1, 4):
                c.fill(mid, y, mid + 1, y + 2, EDGE)
        else:
            mid = (y0 + y1) // 2
            page(c, x0 + 3, y0 + 3, x1 - 3, mid - 2, 4, framed, False)
            page(c, x0 + 3, mid + 2, x1 - 3, y1 - 3, 1, framed, False)
            for x in range(x0 + 1, x1 - 1, 4):
                c.fill(x, mid, x + 2, mid + 1, EDGE)
        return c
    sheet, columns, rows = grid(nup, orientation)
    x0, y0, x1, y1 = sheet_box(sheet)
    c.sheet(x0, y0, x1, y1, lines=False)
    cw, ch = (x1 - x0 - 4) // columns, (y1 - y0 - 4) // rows
    rorder = renderer_order(nup, order)
    for index in range(nup):
        col, row = cell_position(rorder, sheet, index, columns, rows)
        cx, cy = x0 + 2 + col * cw, y0 + 2 + row * ch
        page(c, cx + 1, cy + 1, cx + cw - 1, cy + ch - 1, index + 1, framed, sheet != orientation)
    return c

def paper():
    """The paper page's paper picture: a sheet with its width and height."""
    c = Canvas(48, 56)
    c.sheet(10, 4, 40, 46)
    c.fill(10, 50, 40, 51, EDGE); c.fill(10, 48, 11, 53, EDGE); c.fill(39, 48, 40, 53, EDGE)
    c.fill(4, 4, 5, 46, EDGE); c.fill(2, 4, 7, 5, EDGE); c.fill(2, 45, 7, 46, EDGE)
    return c

def media():
    """The paper page's media picture: a sheet over a thicker one."""
    c = Canvas(48, 56)
    c.fill(12, 10, 44, 52, (190, 190, 200)); c.frame(12, 10, 44, 52, (64, 64, 64))
    c.sheet(4, 4, 36, 46)
    return c

def pictures():
    pics = {"888": layout(1, 0, PORTRAIT, False), "886": layout(1, 0, LANDSCAPE, False),
            "119": paper(), "120": media()}
    for (framed, orientation), cells in TABLE.items():
        for nup, ids in zip(NUPS, cells):
            first = 0 if nup in (2, 22) else 2
            for k, id in enumerate(ids):
                # The booklet has one picture for both frames.
                pics[str(id)] = layout(nup, first + k, orientation, framed == 1 and nup != 22)
    return pics

if __name__ == "__main__":
    out = sys.argv[1]
    pics = pictures()
    for name, canvas in pics.items():
        canvas.save(os.path.join(out, name + ".bmp"))
    # The bitmap module's entries for them.
    with open(os.path.join(out, "layoutpictures.rc"), "w") as f:
        f.write("// The layout and paper pages' pictures, listed by pictures/drawlayouts.py.\n")
        for name in sorted(pics, key=int):
            f.write('%s BITMAP "pictures/%s.bmp"\n' % (name, name))
