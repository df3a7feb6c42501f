// GIF data made in a test, record by record, for the cases a fixture file
// would hide: disposal methods, interlacing, images off the screen, headers
// that lie. Image data is LZW that never grows its code table (a clear code
// before every two indices), which every decoder reads.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace tam::test {

class GifBuilder {
public:
    // The logical screen and a global colour table of 2^bits entries
    // (0xRRGGBB; missing ones black). Image indices must be below 4.
    GifBuilder(uint16_t width, uint16_t height, const std::vector<uint32_t>& rgbColours, int bits = 2) {
        Put("GIF89a");
        Word(width);
        Word(height);
        bytes_.push_back(uint8_t(0x80 | ((bits - 1) << 4) | (bits - 1)));
        bytes_.push_back(0);
        bytes_.push_back(0);
        for (size_t i = 0; i < (size_t(1) << bits); ++i) {
            const uint32_t c = i < rgbColours.size() ? rgbColours[i] : 0;
            bytes_.push_back(uint8_t(c >> 16));
            bytes_.push_back(uint8_t(c >> 8));
            bytes_.push_back(uint8_t(c));
        }
    }

    // A graphic control extension: disposal, delay, and a transparent index (-1 none).
    GifBuilder& Control(int disposal, uint16_t delay, int transparent = -1) {
        Put("\x21\xF9\x04");
        bytes_.push_back(uint8_t((disposal << 2) | (transparent >= 0 ? 1 : 0)));
        Word(delay);
        bytes_.push_back(uint8_t(transparent >= 0 ? transparent : 0));
        bytes_.push_back(0);
        return *this;
    }

    // An image of colour indices, row by row (interlaced: stored in the four
    // passes' order, as a GIF keeps them).
    GifBuilder& Image(uint16_t left, uint16_t top, uint16_t width, uint16_t height, const std::vector<uint8_t>& rows,
                      bool interlaced = false) {
        bytes_.push_back(0x2C);
        Word(left);
        Word(top);
        Word(width);
        Word(height);
        bytes_.push_back(interlaced ? 0x40 : 0);
        std::vector<uint8_t> order;
        if (interlaced) {
            static const int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kStart[pass]; y < height; y += kStep[pass])
                    order.insert(order.end(), rows.begin() + y * width, rows.begin() + (y + 1) * width);
        } else {
            order = rows;
        }
        ImageData(order);
        return *this;
    }

    GifBuilder& Trailer() {
        bytes_.push_back(0x3B);
        return *this;
    }

    // Extensions a viewer passes over: an application extension (a looping
    // one), a comment, and a plain text extension (a 1x1 text grid of the
    // text), each with its data sub-blocks.
    GifBuilder& Application() {
        Put("\x21\xFF\x0BNETSCAPE2.0");
        const uint8_t loop[] = {3, 1, 0, 0, 0};
        bytes_.insert(bytes_.end(), loop, loop + sizeof(loop));
        return *this;
    }
    GifBuilder& Comment(const char* text) {
        Put("\x21\xFE");
        SubBlock(text);
        return *this;
    }
    GifBuilder& PlainText(const char* text) {
        Put("\x21\x01\x0C");
        for (int i = 0; i < 12; ++i) bytes_.push_back(i == 4 || i == 6 ? 1 : 0);
        SubBlock(text);
        return *this;
    }
    // Bytes as they are, for blocks no writer makes.
    GifBuilder& Raw(const std::vector<uint8_t>& bytes) {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
        return *this;
    }

    // Bytes so far.
    size_t Size() const { return bytes_.size(); }

    std::vector<uint8_t> Bytes() const { return bytes_; }

private:
    void Put(const char* text) {
        for (const char* p = text; *p; ++p) bytes_.push_back(uint8_t(*p));
    }
    // The text in one sub-block and the terminator.
    void SubBlock(const char* text) {
        size_t n = 0;
        while (text[n]) ++n;
        bytes_.push_back(uint8_t(n));
        Put(text);
        bytes_.push_back(0);
    }
    void Word(uint16_t v) {
        bytes_.push_back(uint8_t(v));
        bytes_.push_back(uint8_t(v >> 8));
    }
    void ImageData(const std::vector<uint8_t>& indices) {
        const int minCodeSize = 2, width = minCodeSize + 1;
        const uint32_t clear = 1u << minCodeSize, end = clear + 1;
        std::vector<uint32_t> codes;
        for (size_t i = 0; i < indices.size(); ++i) {
            if (i % 2 == 0) codes.push_back(clear);
            codes.push_back(indices[i]);
        }
        codes.push_back(end);
        std::vector<uint8_t> data;
        uint64_t value = 0;
        int bits = 0;
        for (uint32_t code : codes) {
            value |= uint64_t(code) << bits;
            bits += width;
            while (bits >= 8) {
                data.push_back(uint8_t(value));
                value >>= 8;
                bits -= 8;
            }
        }
        if (bits) data.push_back(uint8_t(value));
        bytes_.push_back(uint8_t(minCodeSize));
        for (size_t i = 0; i < data.size(); i += 255) {
            const size_t n = std::min<size_t>(255, data.size() - i);
            bytes_.push_back(uint8_t(n));
            bytes_.insert(bytes_.end(), data.begin() + i, data.begin() + i + n);
        }
        bytes_.push_back(0);
    }

    std::vector<uint8_t> bytes_;
};

}  // namespace tam::test
