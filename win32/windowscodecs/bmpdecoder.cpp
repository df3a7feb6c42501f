// BMP files and packed DIBs: a BITMAPFILEHEADER (files only), then a
// BITMAPCOREHEADER (12 bytes) or a BITMAPINFOHEADER and its later versions
// (40, 52, 56, 108 or 124 bytes), the bit-field masks of BI_BITFIELDS (after
// a 40-byte header, inside the longer ones), the colour table (RGBTRIPLEs
// after a core header, RGBQUADs otherwise) and the rows, each padded to four
// bytes, bottom-up unless the height is negative.
//
// Uncompressed 1, 4, 8, 16, 24 and 32 bits per pixel and BI_BITFIELDS at 16
// and 32 bits are decoded; every pixel is opaque (the fourth byte of a 32-bit
// pixel is not alpha). Run-length and embedded JPEG or PNG bits are
// Unsupported. A table index beyond the table gives black.
#include <cstring>
#include <optional>

#include "windowscodecs/codecs.h"

namespace w32::codecs {

namespace {

uint16_t Le16(const BYTE* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const BYTE* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint32_t kOpaque = 0xFF000000u;

// One colour channel of a bit-field mask, widened to eight bits by repeating
// its bits (five-bit 31 becomes 255).
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1)) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1)) ++bits;
    }
    uint32_t Extract(uint32_t pixel) const {
        if (!bits) return 0;
        const uint32_t v = (pixel & mask) >> shift & ((bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1));
        if (bits >= 8) return v >> (bits - 8);
        uint32_t out = 0;
        int filled = 0;
        while (filled < 8) {
            out = (out << bits) | v;
            filled += bits;
        }
        return out >> (filled - 8);
    }
};

struct DibHeader {
    uint32_t headerSize = 0;
    LONG width = 0;
    LONG height = 0;  // negative: top-down
    WORD bitCount = 0;
    uint32_t compression = BI_RGB;
    uint32_t colorsUsed = 0;
    uint32_t masks[3] = {0, 0, 0};
    size_t masksAfterHeader = 0;  // bytes of masks between the header and the table
    bool core = false;
};

DecodeResult ReadHeader(const BYTE* dib, size_t size, DibHeader& h) {
    if (size < 4) return DecodeResult::Malformed;
    h.headerSize = Le32(dib);
    WORD planes = 0;
    if (h.headerSize == 12) {
        if (size < 12) return DecodeResult::Malformed;
        h.core = true;
        h.width = Le16(dib + 4);
        h.height = int16_t(Le16(dib + 6));
        planes = Le16(dib + 8);
        h.bitCount = Le16(dib + 10);
    } else if (h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56 || h.headerSize == 108 ||
               h.headerSize == 124) {
        if (size < h.headerSize) return DecodeResult::Malformed;
        h.width = LONG(Le32(dib + 4));
        h.height = LONG(Le32(dib + 8));
        planes = Le16(dib + 12);
        h.bitCount = Le16(dib + 14);
        h.compression = Le32(dib + 16);
        h.colorsUsed = Le32(dib + 32);
        if (h.compression == BI_BITFIELDS) {
            const BYTE* masks = dib + 40;
            if (h.headerSize == 40) {
                if (size < 52) return DecodeResult::Malformed;
                h.masksAfterHeader = 12;
            }
            for (int i = 0; i < 3; ++i) h.masks[i] = Le32(masks + 4 * i);
        }
    } else {
        return DecodeResult::Malformed;
    }
    if (planes != 1 || h.width <= 0 || h.height == 0 || h.height == LONG(0x80000000)) return DecodeResult::Malformed;
    switch (h.compression) {
        case BI_RGB: break;
        case BI_BITFIELDS:
            if (h.bitCount != 16 && h.bitCount != 32) return DecodeResult::Malformed;
            break;
        case BI_RLE8:
        case BI_RLE4:
        case BI_JPEG:
        case BI_PNG: return DecodeResult::Unsupported;
        default: return DecodeResult::Malformed;
    }
    switch (h.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32: break;
        default: return DecodeResult::Malformed;
    }
    return DecodeResult::Ok;
}

// bitsOffset: where the rows start in `dib` (a file says so); without it
// they follow the colour table, as in a packed DIB.
DecodeResult DecodeDibAt(const BYTE* dib, size_t size, std::optional<uint64_t> bitsOffset, DecodedImage& image) {
    DibHeader h;
    if (DecodeResult r = ReadHeader(dib, size, h); r != DecodeResult::Ok) return r;
    const uint64_t width = uint64_t(h.width);
    const uint64_t height = h.height < 0 ? uint64_t(-int64_t(h.height)) : uint64_t(h.height);
    if (width * height > kMostPixels) return DecodeResult::TooLarge;

    // The colour table: 2^bits entries unless the header counts them (a
    // table can also come with more bits per pixel, unused but in the way).
    const uint64_t entrySize = h.core ? 3 : 4;
    uint64_t entries = h.colorsUsed;
    if (h.bitCount <= 8) {
        if (entries == 0) entries = uint64_t(1) << h.bitCount;
        if (entries > 256) return DecodeResult::Malformed;
    } else if (h.core) {
        entries = 0;
    }
    const uint64_t tableOffset = uint64_t(h.headerSize) + h.masksAfterHeader;
    if (entries > size || tableOffset + entries * entrySize > size) return DecodeResult::Malformed;
    uint32_t palette[256];
    const uint64_t used = h.bitCount <= 8 ? entries : 0;
    for (uint64_t i = 0; i < used; ++i) {
        const BYTE* e = dib + tableOffset + i * entrySize;
        palette[i] = kOpaque | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }

    const uint64_t bits = bitsOffset ? *bitsOffset : tableOffset + entries * entrySize;
    const uint64_t stride = (width * h.bitCount + 31) / 32 * 4;
    if (bits > size || stride * height > size - bits) return DecodeResult::Malformed;

    Channel red(0x7C00), green(0x03E0), blue(0x001F);
    if (h.compression == BI_BITFIELDS)
        red = Channel(h.masks[0]), green = Channel(h.masks[1]), blue = Channel(h.masks[2]);

    Frame frame;
    frame.width = h.width;
    frame.height = LONG(height);
    frame.pixels.resize(size_t(width * height));
    for (uint64_t y = 0; y < height; ++y) {
        const uint64_t sourceRow = h.height < 0 ? y : height - 1 - y;
        const BYTE* row = dib + bits + sourceRow * stride;
        uint32_t* out = frame.pixels.data() + y * width;
        for (uint64_t x = 0; x < width; ++x) {
            uint32_t argb = kOpaque;
            switch (h.bitCount) {
                case 1:
                case 4:
                case 8: {
                    const uint64_t bit = x * h.bitCount;
                    const unsigned shift = unsigned(8 - h.bitCount - bit % 8);
                    const unsigned index = (row[bit / 8] >> shift) & ((1u << h.bitCount) - 1);
                    argb = index < used ? palette[index] : kOpaque;
                    break;
                }
                case 16: {
                    const uint32_t p = Le16(row + 2 * x);
                    argb = kOpaque | (red.Extract(p) << 16) | (green.Extract(p) << 8) | blue.Extract(p);
                    break;
                }
                case 24: {
                    const BYTE* p = row + 3 * x;
                    argb = kOpaque | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
                    break;
                }
                case 32: {
                    const uint32_t p = Le32(row + 4 * x);
                    argb = h.compression == BI_BITFIELDS
                               ? kOpaque | (red.Extract(p) << 16) | (green.Extract(p) << 8) | blue.Extract(p)
                               : kOpaque | (p & 0xFFFFFF);
                    break;
                }
            }
            out[x] = argb;
        }
    }
    return StillImage(ImageFormat::Bmp, std::move(frame), image);
}

}  // namespace

DecodeResult DecodeBmp(const BYTE* data, size_t size, DecodedImage& image) {
    // BITMAPFILEHEADER: "BM", the file size, two reserved words, the offset of the bits.
    constexpr size_t kFileHeader = 14;
    if (size < kFileHeader || data[0] != 'B' || data[1] != 'M') return DecodeResult::Malformed;
    const uint32_t offBits = Le32(data + 10);
    if (offBits < kFileHeader) return DecodeResult::Malformed;
    return DecodeDibAt(data + kFileHeader, size - kFileHeader, uint64_t(offBits) - kFileHeader, image);
}

DecodeResult DecodeDib(const BYTE* data, size_t size, DecodedImage& image) {
    image = DecodedImage{};
    if (!data) return DecodeResult::Malformed;
    DecodeResult result = DecodeDibAt(data, size, std::nullopt, image);
    if (result != DecodeResult::Ok) image = DecodedImage{};
    return result;
}

}  // namespace w32::codecs
