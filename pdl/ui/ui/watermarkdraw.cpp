// The print-time watermark: the end-of-page escapes and the text watermark
// (the bitmap one is watermarkbitmap.cpp).
//
// The text is drawn as a path filled with the grey's pattern: once, or twice
// for outline text, in each copy's cell; a frame (circle or square) is a
// ring between two outlines filled with the even-odd rule. A tiled
// watermark fills the page with copies; a single one sits at its position
// (1 to 9 a 3 x 3 grid, 10 at its x and y percentages, anything else the
// centre), kept the ring width H from the top and bottom and 2H from the
// sides.
//
// Whatever the block says, the drawing stays sound: its text and face are
// cut at their fields' last unit, an unknown grey is drawn in 0x7C7C7C, a
// box of no size draws nothing, and a tiled text too long for the page is
// shortened to two characters at the least.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pcl6/intrface/privescape.h"
#include "ui/ui/resdll.h"
#include "ui/ui/watermarkdraw.h"

namespace {

constexpr double kPi = 3.14159;
// The largest extent, in device units, of a tiled watermark's text.
constexpr LONG kLongestTiledText = 24000;
// Characters a shortened text keeps at the least.
constexpr int kShortestText = 2;
constexpr int kDrawnTextChars = 262;

struct Rotation {
    double s;  // |sin|
    double c;  // |cos|
    double radians;
};

Rotation RotationOf(int escapement) {
    const double radians = escapement / 10.0 * kPi / 180.0;
    return {std::fabs(std::sin(radians)), std::fabs(std::cos(radians)), radians};
}

// The corner where TA_LEFT | TA_TOP text of `width` by `height` starts when
// it is turned by `radians` and its turned box has its top-left at (x, y).
POINT TextOrigin(double x, double y, double width, double height, double radians) {
    // Along the text (cos, -sin) and down it (sin, cos), y growing downwards.
    const double ux = std::cos(radians), uy = -std::sin(radians);
    const double vx = std::sin(radians), vy = std::cos(radians);
    const double xs[] = {0, width * ux, height * vx, width * ux + height * vx};
    const double ys[] = {0, width * uy, height * vy, width * uy + height * vy};
    return POINT{LONG(std::lround(x - *std::min_element(xs, xs + 4))),
                 LONG(std::lround(y - *std::min_element(ys, ys + 4)))};
}

// The four corners of a `width` by `height` rectangle turned by `radians`
// about (cx, cy).
void TurnedRectangle(double cx, double cy, double width, double height, double radians, POINT* corners) {
    const double ux = std::cos(radians), uy = -std::sin(radians);
    const double vx = std::sin(radians), vy = std::cos(radians);
    const double hw = width / 2, hh = height / 2;
    const double signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        const double a = signs[i][0] * hw, b = signs[i][1] * hh;
        corners[i].x = LONG(std::lround(cx + a * ux + b * vx));
        corners[i].y = LONG(std::lround(cy + a * uy + b * vy));
    }
}

void SendCell(HDC dc, const PageCellRecord* cell) {
    ExtEscape(dc, ESCAPE_SET_PAGE_CELL, cell ? int(sizeof(*cell)) : 0, reinterpret_cast<LPCSTR>(cell), 0, nullptr);
}

void FillWithPattern(HDC dc, int fillMode) {
    EndPath(dc);
    const int previous = SetPolyFillMode(dc, fillMode);
    FillPath(dc);
    SetPolyFillMode(dc, previous);
}

// What a text watermark needs for each copy.
struct TextJob {
    HDC dc;
    LPCWSTR text;
    int length;
    bool rightToLeft;
    int passes;      // 2 for outline text
    int frame;       // 0 none, 1 circle, 2 square
    double boxWidth;  // the unturned frame box (the text box for no frame)
    double boxHeight;
    LONG cellWidth;  // the turned box: a cell
    LONG cellHeight;
    LONG ring;       // H
    POINT textOffset;  // where the text starts inside its cell
    Rotation turn;
};

void DrawCopy(const TextJob& job, LONG x, LONG y, const PageCellRecord* textCell, const PageCellRecord* frameCell) {
    SendCell(job.dc, textCell);
    for (int pass = 0; pass < job.passes; ++pass) {
        BeginPath(job.dc);
        if (job.rightToLeft)
            ExtTextOutW(job.dc, x + job.textOffset.x, y + job.textOffset.y, ETO_RTLREADING, nullptr, job.text,
                        UINT(job.length), nullptr);
        else
            TextOutW(job.dc, x + job.textOffset.x, y + job.textOffset.y, job.text, job.length);
        FillWithPattern(job.dc, WINDING);
    }
    SendCell(job.dc, frameCell);
    if (!job.frame) return;
    const double cx = x + job.cellWidth / 2.0, cy = y + job.cellHeight / 2.0;
    for (int pass = 0; pass < job.passes; ++pass) {
        BeginPath(job.dc);
        if (job.frame == 1) {
            const double r = job.cellWidth / 2.0, half = job.ring / 2.0;
            Ellipse(job.dc, LONG(cx - r - half), LONG(cy - r - half), LONG(cx + r + half), LONG(cy + r + half));
            Ellipse(job.dc, LONG(cx - r + half), LONG(cy - r + half), LONG(cx + r - half), LONG(cy + r - half));
        } else {
            POINT inner[4], outer[4];
            TurnedRectangle(cx, cy, job.boxWidth, job.boxHeight, job.turn.radians, inner);
            TurnedRectangle(cx, cy, job.boxWidth + 2.0 * job.ring, job.boxHeight + 2.0 * job.ring, job.turn.radians,
                            outer);
            Polygon(job.dc, inner, 4);
            Polygon(job.dc, outer, 4);
        }
        FillWithPattern(job.dc, ALTERNATE);
    }
}

// A single watermark's place: the cell's top-left corner.
POINT SinglePlace(int position, LONG pageWidth, LONG pageHeight, LONG width, LONG height, LONG ring) {
    POINT place{(pageWidth - width) / 2, (pageHeight - height) / 2};
    if (position >= 1 && position <= 9) {
        const int row = (position - 1) / 3, column = (position - 1) % 3;
        if (row == 0) place.y = ring;
        if (row == 2) place.y = pageHeight - height - ring;
        if (column == 0) place.x = 2 * ring;
        if (column == 2) place.x = pageWidth - width - 2 * ring;
    }
    return place;
}

BOOL DrawTextWatermark(HDC dc, const RendWatermarkBlock& block, int orientation, double scale, LONG pageWidth,
                       LONG pageHeight) {
    const int size = block.FontSize;
    if (size <= 0) return TRUE;
    WCHAR text[kDrawnTextChars];
    std::memcpy(text, block.Text, sizeof(text));
    text[kDrawnTextChars - 1] = 0;
    int length = lstrlenW(text);
    if (length == 0) return TRUE;

    const UINT32 grey = WatermarkGrey(block.Color);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, COLORREF(grey));
    const int escapement = WatermarkEscapement(block.Angle);
    WCHAR face[LF_FACESIZE];
    std::memcpy(face, block.FaceName, sizeof(face));
    face[LF_FACESIZE - 1] = 0;
    HFONT font = CreatePrintWatermarkFont(dc, face, WatermarkFontHeight(size, scale), 0,
                                          (block.Bold ? 1 : 0) | (block.Italic ? 2 : 0), escapement, TRUE);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;

    // The pattern brush of the grey: 16 rows of one 16-bit word each.
    BYTE bits[32];
    const UINT16* rows = WatermarkPattern(grey);
    for (int i = 0; i < 16; ++i) {
        bits[2 * i] = BYTE(rows[i] >> 8);
        bits[2 * i + 1] = BYTE(rows[i]);
    }
    HBITMAP pattern = CreateBitmap(16, 16, 1, 1, bits);
    HBRUSH brush = pattern ? CreatePatternBrush(pattern) : nullptr;
    HGDIOBJ oldBrush = brush ? SelectObject(dc, brush) : nullptr;

    SIZE extent{};
    GetTextExtentPointW(dc, text, length, &extent);
    const LPCWSTR shown = text;
    if (block.Tile) {
        // A tiled copy must fit a page: the text loses its ends until it
        // does, keeping two characters at the least.
        bool shortened = false;
        WCHAR cut[kDrawnTextChars];
        while ((extent.cx > kLongestTiledText || extent.cy > kLongestTiledText) && length - 2 >= kShortestText) {
            CopySubstring(cut, text, 1, length - 2);
            length -= 2;
            std::memcpy(text, cut, size_t(length) * sizeof(WCHAR));
            text[length] = 0;
            shortened = true;
            GetTextExtentPointW(dc, text, length, &extent);
        }
        if (shortened && orientation == DMORIENT_PORTRAIT && length > kShortestText) {
            std::memmove(text, text + 1, size_t(length) * sizeof(WCHAR));
            --length;
            GetTextExtentPointW(dc, text, length, &extent);
        }
    }
    double width = extent.cx, height = extent.cy;
    if (block.Italic) {
        const double divisor = width > 9.0 * pageWidth ? 100.0 : 14.0;
        width += std::round(width / divisor);
        height += std::round(height / divisor);
    }

    const Rotation turn = RotationOf(escapement);
    LONG ring = size / 36 * 25;
    if (ring == 0) ring = 25;
    if ((escapement >= 450 && escapement <= 899) || (escapement >= 2701 && escapement <= 3150))
        ring = LONG(ring / turn.s);
    else if (escapement != 900 && escapement != 2700)
        ring = LONG(ring / turn.c);

    TextJob job{dc, shown, length, IsRightToLeftLanguage() != FALSE, block.Outline ? 2 : 1, block.Frame,
                width, height, 0, 0, ring, {}, turn};
    if (block.Frame == 1) {
        const double longer = std::max(width, height);
        const int divisor = length == 1 ? 4 : length == 2 ? 3 : length <= 3 ? 6 : 8;
        job.boxWidth = job.boxHeight = longer + longer / divisor;
        job.cellWidth = job.cellHeight = LONG(job.boxWidth);
    } else {
        if (block.Frame == 2) {
            job.boxWidth = width + width / 5;
            job.boxHeight = height + height / 5;
        }
        job.cellWidth = LONG(turn.c * job.boxWidth + turn.s * job.boxHeight);
        job.cellHeight = LONG(turn.s * job.boxWidth + turn.c * job.boxHeight);
    }

    if (job.cellWidth > 0 && job.cellHeight > 0) {
        // The text's turned box sits in the middle of its cell.
        const double turnedWidth = turn.c * width + turn.s * height;
        const double turnedHeight = turn.s * width + turn.c * height;
        job.textOffset = TextOrigin((job.cellWidth - turnedWidth) / 2, (job.cellHeight - turnedHeight) / 2,
                                    extent.cx, extent.cy, turn.radians);
        if (block.Tile) {
            // Cells placed by the rendering DLL (its N-up cells) start at
            // the cell's origin; otherwise they are laid out on the page.
            const bool cellsPlaced = block.NupOn != 0;
            const LONG spacing = block.Frame ? ring : 0;
            const LONG columns = pageWidth / job.cellWidth + 1, rowsCount = pageHeight / job.cellHeight + 1;
            INT32 gutter = 0;
            for (LONG column = 0; column < columns; ++column)
                for (LONG row = 0; row < rowsCount; ++row) {
                    PageCellRecord textCell{job.cellWidth, job.cellHeight, column, row, 0, 0,
                                            block.Frame ? (column + 1) * ring : 0,
                                            block.Frame ? ring + row * ring : 0, gutter};
                    PageCellRecord frameCell{job.cellWidth, job.cellHeight, column, row, 0, 0,
                                             column * ring, row * ring, ring};
                    const LONG x = cellsPlaced ? 0 : 2 * ring + column * (job.cellWidth + spacing);
                    const LONG y = cellsPlaced ? 0 : ring + row * (job.cellHeight + spacing);
                    DrawCopy(job, x, y, &textCell, block.Frame ? &frameCell : nullptr);
                    if (block.Frame) gutter = frameCell.gutter;
                }
        } else {
            POINT place = SinglePlace(block.PositionMode, pageWidth, pageHeight, job.cellWidth, job.cellHeight, ring);
            if (block.PositionMode == 10) {
                place.x += LONG((LONGLONG(block.X) - 50) * pageWidth / 100);
                place.y += LONG((LONGLONG(block.Y) - 50) * (pageHeight - job.cellHeight) / 100);
            }
            DrawCopy(job, place.x, place.y, nullptr, nullptr);
        }
    }

    if (oldBrush) SelectObject(dc, oldBrush);
    if (brush) DeleteObject(brush);
    if (pattern) DeleteObject(pattern);
    if (oldFont) SelectObject(dc, oldFont);
    if (font) DeleteObject(font);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    SetTextAlign(dc, oldAlign);
    SetBkMode(dc, oldMode);
    return TRUE;
}

int CALLBACK TakeCharSet(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM charSet) {
    *reinterpret_cast<BYTE*>(charSet) = font->lfCharSet;
    return 0;  // the first is enough
}

}  // namespace

HFONT CreatePrintWatermarkFont(HDC dc, LPCWSTR face, int height, int width, int style, int escapement,
                               BOOL useLogPixels) {
    if (!dc) return nullptr;
    LOGFONTW font{};
    font.lfCharSet = DEFAULT_CHARSET;
    if (face && *face) EnumFontFamiliesW(dc, face, TakeCharSet, reinterpret_cast<LPARAM>(&font.lfCharSet));
    // Tenths of a point to tenths of a device unit, then to logical units.
    double tenths = 0;
    if (useLogPixels) {
        tenths = double(height) * GetDeviceCaps(dc, LOGPIXELSY) / 72.0;
    } else {
        const int millimetres = GetDeviceCaps(dc, VERTSIZE);
        tenths = millimetres ? double(height) * GetDeviceCaps(dc, VERTRES) / millimetres * 25.4 / 72.0 : 0;
    }
    POINT points[2] = {{0, 0}, {0, LONG(std::lround(tenths))}};
    DPtoLP(dc, points, 2);
    font.lfHeight = -LONG(std::lround(std::abs(points[1].y - points[0].y) / 10.0));
    font.lfEscapement = escapement;
    font.lfOrientation = escapement;
    font.lfWeight = (style & 1) ? FW_BOLD : FW_DONTCARE;
    font.lfItalic = (style & 2) ? TRUE : FALSE;
    font.lfUnderline = (style & 4) ? TRUE : FALSE;
    font.lfStrikeOut = (style & 8) ? TRUE : FALSE;
    font.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    if (face) lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    HFONT made = CreateFontIndirectW(&font);
    if (!made || width == 0) return made;
    // A width asked for is a percentage of the face's average width.
    HGDIOBJ old = SelectObject(dc, made);
    TEXTMETRICW metrics{};
    const BOOL measured = GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    if (!measured) return made;
    DeleteObject(made);
    font.lfWidth = MulDiv(metrics.tmAveCharWidth, width, 100);
    return CreateFontIndirectW(&font);
}

BOOL DrawWatermarkBlock(HDC dc, const RECT* page, const RendWatermarkBlock* block, int orientation, double scale,
                        int pageWidth, int pageHeight) {
    if (!dc || !page || !block) return FALSE;
    POINT windowOrigin{}, viewportOrigin{};
    SIZE windowExtent{}, viewportExtent{};
    SetWindowOrgEx(dc, 0, 0, &windowOrigin);
    SetViewportOrgEx(dc, 0, 0, &viewportOrigin);
    SetWindowExtEx(dc, page->right, -page->bottom, &windowExtent);
    SetViewportExtEx(dc, page->right, -page->bottom, &viewportExtent);
    const BOOL result = block->IsBitmap ? DrawBitmapWatermark(dc, page, block)
                                        : DrawTextWatermark(dc, *block, orientation, scale, pageWidth, pageHeight);
    SetWindowExtEx(dc, windowExtent.cx, windowExtent.cy, nullptr);
    SetViewportExtEx(dc, viewportExtent.cx, viewportExtent.cy, nullptr);
    SetWindowOrgEx(dc, windowOrigin.x, windowOrigin.y, nullptr);
    SetViewportOrgEx(dc, viewportOrigin.x, viewportOrigin.y, nullptr);
    return result;
}

void DrawPageWatermark(HDC dc) {
    if (!dc) return;
    const RECT page{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    RendWatermarkBlock block;
    std::memset(&block, 0, sizeof(block));
    ExtEscape(dc, ESCAPE_GET_WATERMARK_BLOCK, 0, nullptr, sizeof(block), reinterpret_cast<LPSTR>(&block));
    INT32 orientation = 0;
    ExtEscape(dc, ESCAPE_GET_SIDE_MODE, 0, nullptr, sizeof(orientation), reinterpret_cast<LPSTR>(&orientation));
    if (block.WatermarkOn == 0) return;
    ExtEscape(dc, ESCAPE_BEGIN_UI_DRAWING, 0, nullptr, 0, nullptr);
    DrawWatermarkBlock(dc, &page, &block, orientation, 1.0, page.right, page.bottom);
    ExtEscape(dc, ESCAPE_END_UI_DRAWING, 0, nullptr, 0, nullptr);
}
