// The row transforms and helpers of image output (imagerows.h).
#include "pcl6/gdi/draw/imagerows.h"

#include "pcl6/gdi/base/jobsettings.h"
#include "pcl6/gdi/base/pdev.h"
#include "pcl6/gdi/draw/brush.h"
#include "pcl6/gdi/draw/color.h"
#include "pcl6/gdi/draw/gx.h"
#include "pcl6/gdi/output/rowcompress.h"
#include "pcl6/intrface/util.h"

namespace {

// Grey of a colour by the luminance weights of the device (sum 256).
BYTE GreyOf(BYTE red, BYTE green, BYTE blue) { return Brush_GreyOf(RGB(red, green, blue)); }

// Pixel `index` of a row of 1-, 4- or 8-bit pixels, most significant first.
BYTE PackedPixel(const BYTE* row, DWORD index, DWORD bits) {
    // A pixel narrower than a byte is found by its bit offset. Example with 4 bits and index 3:
    // bit 12 lies in byte 1, the shift is 8 - 4 - 4 = 0, and the mask 0xF keeps the low nibble of
    // row[1].
    if (bits == 8) return row[index];
    const DWORD bit = index * bits;
    return BYTE((row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1));
}

// Sets pixel `index` of a packed row whose byte was zeroed before its first pixel.
void SetPackedPixel(BYTE* row, DWORD index, DWORD bits, BYTE value) {
    if (bits == 8) {
        row[index] = value;
        return;
    }
    const DWORD bit = index * bits;
    // The first pixel of each byte clears that byte, so the ORs that follow build on zero. Pixels
    // must therefore be written in rising order from a byte boundary, or earlier pixels of the
    // byte are lost.
    if (bit % 8 == 0) row[bit / 8] = 0;
    row[bit / 8] |= BYTE(value << (8 - bits - bit % 8));
}

// Copies pixel `from` of `source` to pixel `to` of `target`.
void CopyPixel(const BYTE* source, DWORD from, BYTE* target, DWORD to, DWORD bits) {
    // Pixels of 16, 24 and 32 bits are copied byte by byte, bits / 8 bytes each.
    if (bits >= 8) {
        const DWORD bytes = bits / 8;
        for (DWORD b = 0; b < bytes; ++b) target[to * bytes + b] = source[from * bytes + b];
    } else {
        SetPackedPixel(target, to, bits, PackedPixel(source, from, bits));
    }
}

}  // namespace

DWORD Img_SourceBits(ULONG format) {
    switch (format) {
        case BMF_1BPP: return 1;
        case BMF_4BPP: return 4;
        case BMF_8BPP: return 8;
        case BMF_16BPP: return 16;
        case BMF_24BPP: return 24;
        case BMF_32BPP: return 32;
        default: return 0;
    }
}

DWORD Img_RowStride(DWORD bits, LONG width) {
    if (width < 0) return 0;
    // The bits are rounded up to whole bytes, then to a multiple of 4. Example: 24 bits and width
    // 5 give 120 bits, which is 15 bytes, padded to 16.
    const ULONGLONG stride = ((ULONGLONG(bits) * ULONGLONG(width) + 7) / 8 + 3) / 4 * 4;
    return stride > 0x3FFFFFFF ? 0 : DWORD(stride);
}

// Example with stride 100: the row goes raw when its run-length form is 110 bytes or more. A
// stride of 10 or less never goes raw.
BOOL Img_RowGoesRaw(DWORD stride, DWORD length) { return stride > 10 && length >= stride * 11 / 10; }

DWORD Img_OutputBits(PDEV* pdev, ULONG format) {
    const DWORD bits = Img_SourceBits(format);
    // Indexed formats keep their own pixel size; direct ones become grey bytes or RGB triples,
    // depending on the job.
    if (bits <= 8) return bits;
    return Settings_IsColorJob(pdev) ? 24 : 8;
}

BYTE* Img_AllocBand(PDEV*, DWORD stride, LONG* rows, DWORD* size) {
    // Room for two work rows after the collected rows is always added.
    if (!stride || !rows || *rows < 1 || stride > 0x3FFFFFFF / 3) return nullptr;
    ULONGLONG bytes = ULONGLONG(stride) * (ULONGLONG(*rows) + 2);
    // Example with stride 1000 and 20 rows: 22000 reaches the limit, so rows becomes 12 and the
    // bytes become 2000 + 12000 = 14000. A stride of 12000 or more gets one row and two work rows.
    if (bytes >= IMG_BAND_BYTES) {
        if (stride < IMG_BAND_BYTES) {
            *rows = LONG(IMG_BAND_BYTES / stride);
            bytes = 2ull * stride + IMG_BAND_BYTES;
        } else {
            *rows = 1;
            bytes = 3ull * stride;
        }
    }
    for (;;) {
        if (auto* band = static_cast<BYTE*>(Util_GlobalAlloc(nullptr, DWORD(bytes)))) {
            if (size) *size = DWORD(bytes);
            return band;
        }
        *rows /= 4;
        if (*rows <= 0) return nullptr;
        bytes = ULONGLONG(stride) * (ULONGLONG(*rows) + 2);
    }
}

int Img_TranslationKind(XLATEOBJ* xlate, ULONG format) {
    switch (format) {
        case BMF_16BPP: return IMG_KIND_TRANSLATE;
        case BMF_24BPP:
        case BMF_32BPP: break;
        default: return IMG_KIND_IN_PLACE;
    }
    // Without a translation, 24- and 32-bit pixels are taken as red first.
    if (!xlate) return IMG_KIND_RGB;
    const ULONG red = XLATEOBJ_iXlate(xlate, 0xFF), green = XLATEOBJ_iXlate(xlate, 0xFF00),
                blue = XLATEOBJ_iXlate(xlate, 0xFF0000), alpha = XLATEOBJ_iXlate(xlate, 0xFF000000);
    // The byte masks show where each channel goes. Green must stay put and alpha must be dropped;
    // red and blue unchanged mean RGB order, swapped mean BGR, and any other result makes every
    // pixel go through the translation.
    if (green != 0xFF00 || alpha != 0) return IMG_KIND_TRANSLATE;
    if (red == 0xFF && blue == 0xFF0000) return IMG_KIND_RGB;
    if (red == 0xFF0000 && blue == 0xFF) return IMG_KIND_BGR;
    return IMG_KIND_TRANSLATE;
}

void Img_SetIndexedPalette(PDEV* pdev, ULONG format, XLATEOBJ* xlate) {
    int kind, entries;
    switch (format) {
        case BMF_1BPP: kind = COLOR_PALETTE_2, entries = 2; break;
        case BMF_4BPP: kind = COLOR_PALETTE_16, entries = 16; break;
        case BMF_8BPP: kind = COLOR_PALETTE_256, entries = 256; break;
        default: Gx_SetColorSpace(pdev, GX_SPACE_JOB); return;
    }
    // A translation without a table gives no palette at all. Entries past the table's count keep
    // the zero of the initialised palette.
    const ULONG count = xlate && (xlate->flXlate & XO_TABLE) && xlate->pulXlate ? xlate->cEntries : 0;
    if (!count) return;
    const bool color = Settings_IsColorJob(pdev);
    BYTE palette[256 * 3] = {};
    for (int i = 0; i < entries && ULONG(i) < count; ++i) {
        const ULONG entry = xlate->pulXlate[i];
        BYTE red = BYTE(entry), green = BYTE(entry >> 8), blue = BYTE(entry >> 16);
        if (color) {
            Color_AdjustRgb(pdev, &red, &green, &blue);
            palette[3 * i] = red, palette[3 * i + 1] = green, palette[3 * i + 2] = blue;
        } else {
            // The grey passes through the RGB adjustment as three equal channels, only blue is
            // kept from it, and then the grey adjustment follows.
            BYTE grey = GreyOf(red, green, blue);
            BYTE r = grey, g = grey, b = grey;
            Color_AdjustRgb(pdev, &r, &g, &b);
            grey = b;
            Color_AdjustGray(pdev, &grey);
            palette[i] = grey;
        }
    }
    Color_SetPalette(pdev, palette, kind);
}

void Img_ConvertRow(PDEV* pdev, const BYTE* source, BYTE* target, XLATEOBJ* xlate, int kind, DWORD sourceBits,
                    LONG width) {
    const bool color = Settings_IsColorJob(pdev);
    const DWORD pixelBytes = sourceBits / 8;
    for (LONG x = 0; x < width; ++x) {
        const BYTE* pixel = source + DWORD(x) * pixelBytes;
        BYTE red, green, blue;
        // 16-bit pixels always go through the translation, and 32-bit pixels only for
        // IMG_KIND_TRANSLATE. Their value is read little-endian. 24-bit rows of kind
        // IMG_KIND_TRANSLATE take the red, green, blue branch below.
        if (sourceBits == 16 || (sourceBits == 32 && kind == IMG_KIND_TRANSLATE)) {
            const ULONG value = sourceBits == 16 ? ULONG(pixel[0] | pixel[1] << 8)
                                                 : ULONG(pixel[0] | pixel[1] << 8 | pixel[2] << 16 | ULONG(pixel[3]) << 24);
            const ULONG device = XLATEOBJ_iXlate(xlate, value);
            red = BYTE(device), green = BYTE(device >> 8), blue = BYTE(device >> 16);
        } else if (kind == IMG_KIND_BGR) {
            red = pixel[2], green = pixel[1], blue = pixel[0];
        } else {
            red = pixel[0], green = pixel[1], blue = pixel[2];
        }
        // The colour adjustment comes before the grey conversion, so monochrome output is adjusted
        // twice.
        Color_AdjustRgb(pdev, &red, &green, &blue);
        if (color) {
            *target++ = red;
            *target++ = green;
            *target++ = blue;
        } else {
            BYTE grey = GreyOf(red, green, blue);
            Color_AdjustGray(pdev, &grey);
            *target++ = grey;
        }
    }
}

void Img_ShiftRow(const BYTE* source, BYTE* target, DWORD bitCount, DWORD shift) {
    const DWORD targetBytes = (bitCount + 7) / 8;
    // Example with shift 3 and 10 bits: 2 target bytes and 2 source bytes. Byte 0 is s0<<3 |
    // s1>>5, and byte 1 is s1<<3 alone, so no third byte is read.
    const DWORD sourceBytes = (bitCount + shift + 7) / 8;
    for (DWORD k = 0; k < targetBytes; ++k) {
        BYTE value = BYTE(source[k] << shift);
        if (k + 1 < sourceBytes) value |= BYTE(source[k + 1] >> (8 - shift));
        target[k] = value;
    }
}

DWORD Img_CompressionTrial(PDEV* pdev, BYTE* band, const BYTE* firstRow, DWORD stride, XLATEOBJ* xlate, LONG width,
                           LONG height, LONG bandRows, LONG rowStep, DWORD bitCount, DWORD sourceBits,
                           DWORD bitOffset, int kind) {
    // The work row is the last of the band's two extra rows; Rle_Compress writes to the band's
    // start.
    BYTE* work = band + (DWORD(bandRows) + 1) * stride;
    const BYTE* row = firstRow;
    DWORD sum = 0;
    double position = 0;
    // The positions are kept as a fraction and only the truncated differences move the row.
    // Example with height 7: positions 0, 1.4, 2.8, 4.2 and 5.6 read rows 0, 1, 2, 4 and 5.
    for (int sample = 0; sample < 5; ++sample) {
        const BYTE* input = row;
        if (bitOffset) {
            Img_ShiftRow(row, work, bitCount, bitOffset);
            input = work;
        } else if (kind & IMG_KIND_TRANSLATE) {
            Img_ConvertRow(pdev, row, work, xlate, kind, sourceBits, width);
            input = work;
        } else {
            // Rows used in place are read only as far as their pixels go.
            const DWORD bytes = (bitCount + 7) / 8;
            for (DWORD i = 0; i < stride; ++i) work[i] = i < bytes ? row[i] : 0;
            input = work;
        }
        sum += Rle_Compress(pdev, band, input, stride);
        if (sample == 4) break;
        const double next = position + height * 0.2;
        // rowStep is signed, so rows read bottom to top walk backwards through memory.
        row += LONG_PTR(LONG(next) - LONG(position)) * rowStep;
        position = next;
    }
    // Example with stride 100 and 250 compressed bytes in total: 250 × 100 / 500 = 50 percent.
    return DWORD(ULONGLONG(sum) * 100 / (ULONGLONG(stride) * 5));
}

void Img_MirrorRow(PDEV*, const BYTE* source, BYTE* target, LONG width, DWORD outputBits) {
    for (LONG j = 0; j < width; ++j) CopyPixel(source, DWORD(width - 1 - j), target, DWORD(j), outputBits);
}

void Img_ScaleRow(PDEV* pdev, const BYTE* source, BYTE* target, SURFOBJ* surface, LONG width, LONG outputWidth) {
    const DWORD bits = Img_OutputBits(pdev, surface->iBitmapFormat);
    // Nothing is written for a format without an output size or for widths below 1.
    if (!bits || width < 1 || outputWidth < 1) return;
    // a stays outputWidth × (position + 1) and b stays width × (j + 1). The loop therefore leaves
    // position at trunc((j + 1) × width / outputWidth) for the next pixel.
    LONGLONG a = outputWidth, b = width;
    DWORD position = 0;
    for (LONG j = 0; j < outputWidth; ++j) {
        // Example from 2 to 4 pixels: output 0, 1 and 2 take sources 0, 0 and 1, and the last
        // output takes source 1. From 4 to 2 pixels, output 0 takes source 0 and the last takes
        // source 3.
        CopyPixel(source, j == outputWidth - 1 ? DWORD(width - 1) : position, target, DWORD(j), bits);
        while (a <= b) {
            ++position;
            a += outputWidth;
        }
        b += width;
    }
}
