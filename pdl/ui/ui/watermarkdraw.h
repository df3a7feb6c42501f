// The page's watermark, drawn by the user interface at the end of each page
// with GDI on the application's printer DC, so that it lands in the job:
// the rendering DLL hands out the page's watermark block (escape 0x5001),
// the drawing is bracketed by escapes 0x5002 and 0x5004, and every copy is
// told its cell (escape 0x5003) before its text and before its frame. Text
// is filled as a path with a 16 x 16 grey pattern; a bitmap is stretched
// onto the page.
#pragma once
#include <windows.h>

#include "pcl6/intrface/renddevmode.h"

// The whole end-of-page step on `dc`: the page is (0, 0, HORZRES, VERTRES).
void DrawPageWatermark(HDC dc);
// Draws `block` (a text or bitmap watermark) on the page; `orientation` is
// the page's orientation word (1 portrait, 2 landscape, 0 unknown) and
// `scale` multiplies the font height. FALSE when a bitmap could not be
// loaded.
BOOL DrawWatermarkBlock(HDC dc, const RECT* page, const RendWatermarkBlock* block, int orientation, double scale,
                        int pageWidth, int pageHeight);
// A bitmap watermark: TRUE when it finished (also with nothing to draw),
// FALSE when the bitmap could not be loaded.
BOOL DrawBitmapWatermark(HDC dc, const RECT* page, const RendWatermarkBlock* block);
// The watermark font: `height` in tenths of a point, `width` 0 for the
// face's own (else a percentage of its average width), style bit 0 bold,
// bit 1 italic, bit 2 underline, bit 3 strike-out; the escapement in tenths
// of a degree. With `useLogPixels` the height goes through LOGPIXELSY, else
// through the device's size in millimetres.
HFONT CreatePrintWatermarkFont(HDC dc, LPCWSTR face, int height, int width, int style, int escapement,
                               BOOL useLogPixels);

// The font height in tenths of a point for a watermark of `size` points.
int WatermarkFontHeight(int size, double scale);
// An angle in degrees as an escapement in tenths of a degree, 0..3599.
int WatermarkEscapement(int angle);
// The five greys the rendering DLL hands out; any other colour is drawn in
// WATERMARK_FALLBACK_GREY.
#define WATERMARK_FALLBACK_GREY 0x7C7C7Cu
UINT32 WatermarkGrey(UINT32 colour);
// The 16 rows (top first) of the pattern of a grey: a 0 bit paints the text
// colour, a 1 bit white.
const UINT16* WatermarkPattern(UINT32 grey);
// The drawn size of a bitmap watermark: the bitmap at 96 pixels per inch,
// against an A4 long side of `longSide` device units, times `size` percent.
// FALSE (nothing to draw) when a size comes out 0 or does not fit 32 bits.
BOOL WatermarkBitmapSize(int size, LONG longSide, LONG width, LONG height, LONG* drawnWidth, LONG* drawnHeight);
// Copies `count` characters of `source` from `index` to `destination`,
// without a terminator: 1; 0 for a missing pointer; -1 when the range does
// not lie within the string.
int CopySubstring(LPWSTR destination, LPCWSTR source, int index, int count);
