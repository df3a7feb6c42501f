// A bitmap watermark: the block's file loaded as a bitmap, read as 24-bit
// rows and stretched onto the page at its 96-dpi size (times the block's
// size percent) against an A4 long side: tiled over the page, or once at
// its position (the centre, a place of the 3 x 3 grid, or its x and y
// percentages), cut to the page. A faded bitmap is drawn with SRCAND, so
// that its white shows the page.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "pcl6/intrface/privescape.h"
#include "pcl6/intrface/util.h"
#include "ui/ui/watermarkdraw.h"

namespace {

// The most pixel bytes one bitmap watermark may take.
constexpr ULONGLONG kLargestPixelBlock = 64ull << 20;
constexpr int kPathChars = 262;

void Stretch(HDC dc, LONG x, LONG y, LONG width, LONG height, LONG sourceX, LONG sourceY, LONG sourceWidth,
             LONG sourceHeight, const void* bits, const BITMAPINFO* info, DWORD rop) {
    StretchDIBits(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, bits, info, DIB_RGB_COLORS,
                  rop);
}

}  // namespace

BOOL DrawBitmapWatermark(HDC dc, const RECT* page, const RendWatermarkBlock* block) {
    if (!dc || !page || !block) return FALSE;
    const int size = block->FontSize;
    if (size <= 1) return TRUE;
    WCHAR path[kPathChars];
    std::memcpy(path, block->Text, sizeof(path));
    path[kPathChars - 1] = 0;
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap) return FALSE;
    BITMAP shape{};
    GetObjectW(bitmap, sizeof(shape), &shape);
    const LONG pageWidth = page->right - page->left, pageHeight = page->bottom - page->top;
    LONG drawnWidth = 0, drawnHeight = 0;
    const ULONGLONG stride = (ULONGLONG(shape.bmWidth) * 3 + 3) / 4 * 4;
    const ULONGLONG bytes = stride * ULONGLONG(shape.bmHeight > 0 ? shape.bmHeight : 0);
    // A bitmap that comes out of no size, or would take more memory than a
    // watermark may, is not drawn.
    if (!WatermarkBitmapSize(size, std::max(pageWidth, pageHeight), shape.bmWidth, shape.bmHeight, &drawnWidth,
                             &drawnHeight) ||
        bytes == 0 || bytes > kLargestPixelBlock) {
        DeleteObject(bitmap);
        return TRUE;
    }
    BYTE* pixels = static_cast<BYTE*>(Util_GlobalAlloc(nullptr, DWORD(bytes)));
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = shape.bmWidth;
    info.bmiHeader.biHeight = shape.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const bool read = pixels && memory && GetDIBits(memory, bitmap, 0, UINT(shape.bmHeight), pixels, &info,
                                                    DIB_RGB_COLORS) == shape.bmHeight;
    if (read) {
        const int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
        const DWORD rop = block->Outline ? SRCAND : SRCCOPY;
        const LONG width = shape.bmWidth, height = shape.bmHeight;
        if (block->Tile) {
            const LONG columns = pageWidth / drawnWidth + 1, rows = pageHeight / drawnHeight + 1;
            if (columns * rows == 1) {
                const PageCellRecord none{};
                ExtEscape(dc, ESCAPE_SET_PAGE_CELL, sizeof(none), reinterpret_cast<LPCSTR>(&none), 0, nullptr);
                Stretch(dc, 0, 0, drawnWidth, drawnHeight, 0, 0, width, height, pixels, &info, rop);
            } else {
                // Each tile is told its cell. The rendering DLL moves the
                // page origin to the cell when it places N-up cells (the
                // block's N-up flag); otherwise the tile is drawn at the
                // cell's place on the page here.
                const bool cellsPlaced = block->NupOn != 0;
                for (LONG column = 0; column < columns; ++column)
                    for (LONG row = 0; row < rows; ++row) {
                        const PageCellRecord tile{0, 0, column, row, column * drawnWidth, row * drawnHeight, 0, 0, 0};
                        ExtEscape(dc, ESCAPE_SET_PAGE_CELL, sizeof(tile), reinterpret_cast<LPCSTR>(&tile), 0,
                                  nullptr);
                        const LONG x = cellsPlaced ? 0 : page->left + tile.offsetX;
                        const LONG y = cellsPlaced ? 0 : page->top + tile.offsetY;
                        Stretch(dc, x, y, drawnWidth, drawnHeight, 0, 0, width, height, pixels, &info, rop);
                    }
            }
        } else {
            // Centred, then cut to the page with the source cut in proportion.
            LONG shownWidth = std::min(drawnWidth, pageWidth), shownHeight = std::min(drawnHeight, pageHeight);
            const LONG sourceWidth = LONG(LONGLONG(width) * shownWidth / drawnWidth);
            const LONG sourceHeight = LONG(LONGLONG(height) * shownHeight / drawnHeight);
            const LONG sourceX = (width - sourceWidth) / 2, sourceY = (height - sourceHeight) / 2;
            LONG ring = size / 36 * 25;
            if (ring == 0) ring = 25;
            LONG x = (pageWidth - shownWidth) / 2, y = (pageHeight - shownHeight) / 2;
            const int position = block->PositionMode;
            if (position >= 1 && position <= 9) {
                const int row = (position - 1) / 3, column = (position - 1) % 3;
                if (row == 0) y = std::min(ring, pageHeight - shownHeight);
                if (row == 2) y = std::max(LONG(0), pageHeight - shownHeight - ring);
                if (column == 0) x = std::min(2 * ring, pageWidth - shownWidth);
                if (column == 2) x = std::max(LONG(0), pageWidth - shownWidth - 2 * ring);
            } else if (position == 10) {
                // At its percentages as a text watermark, kept on the page.
                x = std::clamp(LONG(x + (LONGLONG(block->X) - 50) * pageWidth / 100), LONG(0), pageWidth - shownWidth);
                y = std::clamp(LONG(y + (LONGLONG(block->Y) - 50) * (pageHeight - shownHeight) / 100), LONG(0),
                               pageHeight - shownHeight);
            }
            Stretch(dc, page->left + x, page->top + y, shownWidth, shownHeight, sourceX, sourceY, sourceWidth,
                    sourceHeight, pixels, &info, rop);
        }
        SetStretchBltMode(dc, oldMode);
    }
    if (pixels) Util_GlobalFree(nullptr, pixels);
    if (memory) DeleteDC(memory);
    DeleteObject(bitmap);
    return read ? TRUE : FALSE;
}
