// The GIF block walk of the animated picture: the logical screen, and the
// graphic blocks of a GIF file one after another, each a graphic control
// extension with the blocks up to the image it governs, or an image alone.
//
// Block lengths by their first bytes:
//   21 FF  application extension  14 + data sub-blocks + terminator
//   21 FE  comment extension       2 + data sub-blocks + terminator
//   21 F9  graphic control ext.    8
//   21 01  plain text extension   15 + data sub-blocks + terminator
//   2C     image                  10 + local colour table + 1 + data sub-blocks + terminator
//   3B     trailer                 1
// Data sub-blocks are a length byte and that many bytes, ended by a zero
// length byte. Every read is bounded by the size of the data: a block that
// reaches past the end, the trailer, or a byte of no block above ends the
// walk.
#pragma once
#include <windows.h>

#include <cstddef>

// The 13 bytes of signature and logical screen descriptor.
constexpr size_t kGifHeaderSize = 13;
// The delay of a frame that has no graphic control extension.
constexpr UINT kGifNoDelay = 0xFFFFFFFF;

// Bytes of a colour table whose packed byte is `packed`: 3 * 2^((packed & 7) + 1)
// when bit 7 is set, else none.
size_t GifColourTableSize(BYTE packed);

// Bytes of data sub-blocks at `offset`, terminator included; 0 when they do
// not end inside the data or add up to more than 0x7FFFFFFE.
size_t GifSubBlocksLength(const BYTE* data, size_t size, size_t offset);

// One graphic block: where it lies, and what its graphic control extension
// and image descriptor say.
struct GifGraphicBlock {
    size_t offset = 0;        // first byte (the control extension's, or the image's)
    size_t length = 0;        // bytes up to the end of the image
    bool hasImage = false;    // false for a block that a plain text extension ended
    UINT delay = kGifNoDelay; // hundredths of a second
    UINT disposal = 0;        // bits 2-4 of the control extension's packed byte
    WORD left = 0, top = 0, width = 0, height = 0;
};

class GifBlockWalker {
public:
    // FALSE when the data is no GIF or its header and global colour table
    // do not fit in it.
    BOOL Start(const BYTE* data, size_t size);
    // The next graphic block from the parse offset; FALSE when the walk ends.
    BOOL Next(GifGraphicBlock& block);
    // Back to the first block.
    void Rewind() { offset_ = kGifHeaderSize + colourTableSize_; }

    WORD ScreenWidth() const;
    WORD ScreenHeight() const;
    size_t ColourTableSize() const { return colourTableSize_; }
    size_t Offset() const { return offset_; }

private:
    // Bytes of the block at `at` by its first bytes; 0 for no block the walk
    // knows or one that does not fit.
    size_t BlockLength(size_t at) const;
    bool Fits(size_t at, size_t length) const { return at <= size_ && length <= size_ - at; }

    const BYTE* data_ = nullptr;
    size_t size_ = 0;
    size_t colourTableSize_ = 0;
    size_t offset_ = 0;
};
