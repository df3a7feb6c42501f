// The numbers of the watermark preview that the watermark page and its
// editors draw (its greys and font heights are the preview's own, smaller
// than on paper), and the checks of a bitmap watermark's file and path.
#pragma once
#include <windows.h>

#include "pcl6/intrface/watermark.h"

// Files larger than this are not taken as bitmap watermarks.
#define WATERMARK_BITMAP_MAX_BYTES 31457280LL

// The preview font height in tenths of a point for a watermark of `size`
// points on a screen of `logPixelsX` pixels per inch.
int PreviewFontHeight(int size, int logPixelsX);
// The preview's text colour for a grey level: 0 to 3 light to dark grey,
// any other level black.
UINT32 PreviewTextColour(int grey);
// A colour made grey: the mean of its three components in each of them.
UINT32 PreviewGreyOfColour(UINT32 colour);
// One pixel of a 24-bit bitmap (bytes blue, green, red) as its grey.
BYTE PreviewPixelGrey(const BYTE* pixel);

// The box of a text of cx x cy turned by `angle` degrees.
SIZE PreviewRotatedBox(LONG cx, LONG cy, int angle);
// The side of the square a circle frame draws around a text of cx x cy with
// `characters` characters.
LONG PreviewCircleSide(LONG cx, LONG cy, int characters);
// The size of one tile of a tiled bitmap watermark in a preview of
// rectWidth x rectHeight: the bitmap at `scale` percent, at least 1 x 1.
// FALSE (nothing to draw) for a bitmap or preview of no size.
BOOL PreviewTileSize(int scale, LONG bitmapWidth, LONG bitmapHeight, LONG rectWidth, LONG rectHeight,
                     LONG* tileWidth, LONG* tileHeight);

// What the bitmap editor's browse step makes of a chosen file: 0 a file
// starting with "BM" of at most 31457280 bytes; 1 a file that cannot be
// read, is empty or does not start with "BM"; 2 a larger file.
int CheckBitmapFile(LPCWSTR path);
// TRUE when the file can be read, starts with "BM" and loads as a bitmap.
BOOL IsBmpFile(LPCWSTR path);
// TRUE for a path of a drive ("C:\", "C:/") or a network share ("//") whose
// ".BMP", when it holds one, ends it (letters in either case).
BOOL IsBmpPath(LPCWSTR path);
