// The layout page's picture of a sheet: a bitmap of the bitmap module drawn
// into the preview control, lighter or darker with the toner density, turned
// by half a turn, and scaled. The picture is worked on as 24-bit bottom-up
// rows (blue, green, red per pixel, rows padded to 4 bytes); the pixel and
// index arithmetic is here as functions of those rows alone.
#pragma once
#include <windows.h>

#include <vector>

// How the picture's tone follows the density: 0 (or below) lighter, 1 as it
// is, above 1 darker.
#define PAGE_PICTURE_LIGHTER 0
#define PAGE_PICTURE_UNCHANGED 1
#define PAGE_PICTURE_DARKER 2
// What lightening adds to and darkening takes from each colour byte.
#define PAGE_PICTURE_LIGHTEN_AMOUNT 120
#define PAGE_PICTURE_DARKEN_AMOUNT 40

// The bytes of one 24-bit row of `width` pixels, padded to a multiple of 4.
LONG PagePictureStride(LONG width);
// True for a pixel (blue, green, red) whose brightness rounds to white;
// lightening and darkening leave such pixels alone, so the sheet stays white.
bool IsWhitePixel(const BYTE* pixel);
// Whether lightening and darkening touch the pixel at byte offset `offset`
// of row `row`: the first 3 rows and the last 2, and the pixels within 6
// bytes of either end of a row, are the picture's frame and stay as they are.
bool IsAdjustablePixel(LONG row, LONG offset, LONG height, LONG stride);
// Adds `amount` to every colour byte of each adjustable, non-white pixel,
// stopping at 255.
void LightenPixels(BYTE* bits, LONG width, LONG height, int amount);
// Takes `amount` from every colour byte of each adjustable, non-white pixel,
// stopping at 0.
void DarkenPixels(BYTE* bits, LONG width, LONG height, int amount);
// Turns the rows by half a turn in place: the last pixel of the last row
// becomes the first of the first; the padding stays at the rows' ends.
void HalfTurnPixels(BYTE* bits, LONG width, LONG height);
// Whitens what a scaled picture leaves out of its frame: the first 3 rows,
// the last 2, and the first and last pixel of every other row.
void WhitenPictureBorder(BYTE* bits, LONG width, LONG height);
// The size of a picture drawn at `scale` percent.
LONG ScaledPictureExtent(LONG extent, int scale);

// The header that reads and writes a 24-bit bottom-up picture of the size
// given: a BITMAPINFOHEADER whose image size counts the padded rows.
BITMAPINFOHEADER PagePictureHeader(LONG width, LONG height);
// Reads `bitmap` as 24-bit rows into `bits` (resized to the rows plus a
// spare 2048 bytes) and fills `header`; FALSE (bits emptied) when the
// bitmap cannot be read.
BOOL ReadBits24(HDC dc, HBITMAP bitmap, BITMAPINFOHEADER* header, std::vector<BYTE>* bits);

// Draws `bitmap` into (left, top, right, bottom) of `dc` through one
// off-screen bitmap of that size: white behind it, the tone by `level`, half
// a turn when `halfTurn` is set, and at `scale` percent from the top-left
// corner with a black outline of the picture's full size when the scale is
// not 100. Without a bitmap that can be read the rectangle is left blank
// (white); FALSE then.
BOOL DrawPagePicture(HDC dc, HBITMAP bitmap, int left, int top, int right, int bottom, int level, BOOL halfTurn,
                     int scale);
