/*
 * Parses a GIF's byte layout with every read bounded by the data's size. It works out colour table
 * sizes and sub-block lengths, and a walker steps block by block. Start checks the header, then
 * each Next returns one graphic block, grouping a control extension with the image after it, and
 * moves the walker's offset past it.
 */
#include "setup/controls/gifblocks.h"

namespace {

constexpr BYTE kExtension = 0x21;
constexpr BYTE kApplication = 0xFF;
constexpr BYTE kComment = 0xFE;
constexpr BYTE kGraphicControl = 0xF9;
constexpr BYTE kPlainText = 0x01;
constexpr BYTE kImage = 0x2C;

constexpr size_t kGraphicControlLength = 8;
constexpr size_t kImageDescriptorLength = 10;
constexpr size_t kMostSubBlockBytes = 0x7FFFFFFE;

// Reads a little-endian 16-bit value, GIF's byte order.
WORD Word(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

}  // namespace

// Packed 0x81 has bit 7 set and size bits 1, so the table is 3 << 2 = 12 bytes.
size_t GifColourTableSize(BYTE packed) { return (packed & 0x80) ? 3u << ((packed & 7) + 1) : 0; }

// At offset 0, the bytes 03 x x x 00 move at to 4 and stop at the zero length, giving 4 + 1 - 0 =
// 5.
size_t GifSubBlocksLength(const BYTE* data, size_t size, size_t offset) {
    size_t at = offset;
    for (;;) {
        if (at >= size) return 0;
        const size_t count = data[at];
        if (count == 0) break;
        // at is below size here, so size - at - 1 cannot wrap.
        if (count > size - at - 1) return 0;
        at += 1 + count;
        if (at - offset > kMostSubBlockBytes) return 0;
    }
    return at + 1 - offset;
}

BOOL GifBlockWalker::Start(const BYTE* data, size_t size) {
    data_ = nullptr;
    size_ = colourTableSize_ = offset_ = 0;
    // The packed byte at index 10 lies inside the 13 header bytes checked first.
    if (!data || size < kGifHeaderSize || data[0] != 'G' || data[1] != 'I' || data[2] != 'F') return FALSE;
    const size_t table = GifColourTableSize(data[10]);
    // Compared against what remains rather than by adding, so a huge table cannot overflow the
    // sum.
    if (table > size - kGifHeaderSize) return FALSE;
    data_ = data;
    size_ = size;
    colourTableSize_ = table;
    Rewind();
    return TRUE;
}

WORD GifBlockWalker::ScreenWidth() const { return data_ ? Word(data_ + 6) : 0; }
WORD GifBlockWalker::ScreenHeight() const { return data_ ? Word(data_ + 8) : 0; }

size_t GifBlockWalker::BlockLength(size_t at) const {
    if (!Fits(at, 1)) return 0;
    size_t head = 0;
    if (data_[at] == kImage) {
        if (!Fits(at, kImageDescriptorLength)) return 0;
        // The + 1 is the byte between the local table and the image data's sub-blocks.
        head = kImageDescriptorLength + GifColourTableSize(data_[at + 9]) + 1;
    } else if (data_[at] == kExtension && Fits(at, 2)) {
        switch (data_[at + 1]) {
            case kGraphicControl: return Fits(at, kGraphicControlLength) ? kGraphicControlLength : 0;
            case kApplication: head = 14; break;
            case kComment: head = 2; break;
            case kPlainText: head = 15; break;
            // Unknown labels, like the trailer and any other first byte below, give 0 and end the
            // walk.
            default: return 0;
        }
    } else {
        return 0;
    }
    if (!Fits(at, head)) return 0;
    const size_t subBlocks = GifSubBlocksLength(data_, size_, at + head);
    return subBlocks ? head + subBlocks : 0;
}

BOOL GifBlockWalker::Next(GifGraphicBlock& block) {
    if (!data_) return FALSE;
    // Starts from the defaults, so a block without a control extension keeps kGifNoDelay.
    block = GifGraphicBlock();
    bool controlled = false;
    for (size_t at = offset_;;) {
        const size_t length = BlockLength(at);
        if (!length) return FALSE;
        const BYTE first = data_[at], label = first == kExtension ? data_[at + 1] : 0;
        if (first == kImage) {
            // With a control extension, the block begins there rather than at the image.
            if (!controlled) block.offset = at;
            block.hasImage = true;
            block.left = Word(data_ + at + 1);
            block.top = Word(data_ + at + 3);
            block.width = Word(data_ + at + 5);
            block.height = Word(data_ + at + 7);
            block.length = at + length - block.offset;
            // The next call resumes after this block.
            offset_ = at + length;
            return TRUE;
        }
        if (label == kPlainText) {
            // Text is a graphic of its own: alone, or the end of the block a
            // control extension began, without an image either way.
            if (!controlled) block.offset = at;
            block.length = at + length - block.offset;
            offset_ = at + length;
            return TRUE;
        }
        if (label == kGraphicControl && !controlled) {
            controlled = true;
            block.offset = at;
            // Disposal is bits 2-4 of the packed byte, and the delay is the two bytes after it.
            block.disposal = (data_[at + 3] >> 2) & 7;
            block.delay = Word(data_ + at + 4);
        }
        // Application and comment extensions (and a second control
        // extension before the image) are passed over.
        at += length;
    }
}
