// Reading the pictures a document places on its pages, and drawing them and
// its gradients on a printer DC as an application does.
#include "pictures.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "shapes.h"

namespace tamprint {
namespace {

// The largest image the tool reads: 16384 pixels each way and 256 MB of
// rows, far beyond any page's needs and well inside the memory of a run.
constexpr LONG kMaxSide = 16384;
// ReadPictureFile lets a file be up to this plus 1 MB, so 257 MB in all.
constexpr size_t kMaxBits = size_t(256) << 20;

// Little-endian read of the four bytes from `at`, with no bounds check; ReadBmp first makes sure
// of 54 bytes, which covers its last read, at 46 to 49.
uint32_t Read32(const std::vector<uint8_t>& data, size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24;
}
uint16_t Read16(const std::vector<uint8_t>& data, size_t at) { return uint16_t(data[at] | data[at + 1] << 8); }

// For example "240 x 160".
std::string SizeText(LONG width, LONG height) { return std::to_string(width) + " x " + std::to_string(height); }

// Uses libpng's simplified API: the first call reads only the header, so the size can be checked
// before any row memory is made; the second call decodes into the picture's rows.
bool ReadPng(const std::vector<uint8_t>& data, Picture& picture, std::string& error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) {
        error = std::string("not a readable PNG image: ") + image.message;
        png_image_free(&image);
        return false;
    }
    // Both sides must lie in 1 to 16384; a 20000 x 10 image is refused here, with both sizes in
    // the message.
    if (image.width < 1 || image.height < 1 || image.width > uint32_t(kMaxSide) || image.height > uint32_t(kMaxSide)) {
        error = "a PNG image of " + SizeText(LONG(image.width), LONG(image.height)) + " pixels is larger than " +
                SizeText(kMaxSide, kMaxSide);
        png_image_free(&image);
        return false;
    }
    // Blue, green, red rows as a 24-bit DIB holds them, bottom row first;
    // transparent pixels are laid over white paper.
    image.format = PNG_FORMAT_BGR;
    // A positive height gives a bottom-up DIB whose rows start as zero.
    picture = MakePicture(LONG(image.width), LONG(image.height), 24);
    // libpng lays transparent pixels over this colour because the BGR output format has no alpha
    // channel.
    const png_color white{255, 255, 255};
    // For a 3-pixel-wide image this is (72 + 31) / 32 * 4 = 12 bytes, where the pixels fill only
    // 9.
    const png_int_32 stride = png_int_32(PictureStride(LONG(image.width), 24));
    // A negative row stride has libpng store the image bottom up in the buffer, the row order this
    // bottom-up DIB needs.
    if (!png_image_finish_read(&image, &white, picture.bits.data(), -stride, nullptr)) {
        error = std::string("not a readable PNG image: ") + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

// Takes the 14-byte file header and the BITMAPINFOHEADER at their fixed offsets, checks each value
// against the file's length, and then copies the colour table and the rows unchanged.
bool ReadBmp(const std::vector<uint8_t>& data, Picture& picture, std::string& error) {
    constexpr size_t kFileHeader = 14;
    if (data.size() < kFileHeader + sizeof(BITMAPINFOHEADER)) {
        error = "not a readable BMP image: the file is too short";
        return false;
    }
    // These offsets are the fields bfOffBits, biSize, biWidth, biHeight, biPlanes, biBitCount,
    // biCompression and biClrUsed.
    const uint32_t offBits = Read32(data, 10);
    const uint32_t headerSize = Read32(data, 14);
    const LONG width = LONG(Read32(data, 18));
    const LONG height = LONG(Read32(data, 22));
    const WORD planes = Read16(data, 26), bitCount = Read16(data, 28);
    const uint32_t compression = Read32(data, 30), colours = Read32(data, 46);
    // This check keeps the colour table's start, 14 plus biSize, inside the data, which the later
    // subtraction from data.size() relies on.
    if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > data.size() - kFileHeader || planes != 1) {
        error = "not a readable BMP image: its header is damaged or of an unknown kind";
        return false;
    }
    if (compression != BI_RGB || (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)) {
        error = "a BMP image is read uncompressed with 1, 4, 8, 24 or 32 bits a pixel, not " +
                std::to_string(bitCount) + " bits with compression " + std::to_string(compression);
        return false;
    }
    // A negative height means a top-down image, so -100 gives 100 rows. The most negative value
    // has no positive counterpart, so it becomes 0 and is refused just below.
    const LONG rows = height == LONG(0x80000000) ? 0 : height < 0 ? -height : height;
    if (width < 1 || rows < 1 || width > kMaxSide || rows > kMaxSide) {
        error = "a BMP image of " + SizeText(width, height) + " pixels: it takes 1 to " + std::to_string(kMaxSide) +
                " pixels each way";
        return false;
    }
    // An 8-bit image with biClrUsed 0 gets 256 entries. 24 and 32 bits get none, and any biClrUsed
    // they carry is ignored. A 4-bit image claiming 20 entries is refused.
    const size_t maxColours = bitCount <= 8 ? size_t(1) << bitCount : 0;
    const size_t paletteSize = bitCount <= 8 ? (colours ? colours : maxColours) : 0;
    if (paletteSize > maxColours) {
        error = "not a readable BMP image: a colour table of " + std::to_string(colours) + " entries";
        return false;
    }
    const size_t paletteAt = kFileHeader + headerSize;
    const size_t stride = PictureStride(width, bitCount);
    const size_t bitsSize = stride * size_t(rows);
    // Each bound is written as a subtraction from the file's size so that no sum can overflow, and
    // offBits is checked first because data.size() - offBits needs it. A 10 x 10 8-bit image needs
    // 12 * 10 = 120 bytes of rows from offBits.
    if (paletteSize * 4 > data.size() - paletteAt || offBits > data.size() || bitsSize > data.size() - offBits) {
        error = "not a readable BMP image: the file ends before its pixels do";
        return false;
    }
    std::vector<RGBQUAD> palette(paletteSize);
    if (paletteSize) std::memcpy(palette.data(), data.data() + paletteAt, paletteSize * 4);
    // The height keeps its sign, so a top-down file stays top-down and its rows can be copied in
    // their own order.
    picture = MakePicture(width, height, bitCount, palette);
    std::copy_n(data.begin() + std::ptrdiff_t(offBits), bitsSize, picture.bits.begin());
    return true;
}

}  // namespace

size_t PictureStride(LONG width, WORD bitCount) { return (size_t(width) * bitCount + 31) / 32 * 4; }

// The header is at least sizeof(BITMAPINFO), so a picture without a palette can still be read
// through Info() with its one bmiColors entry.
Picture MakePicture(LONG width, LONG height, WORD bitCount, const std::vector<RGBQUAD>& palette) {
    Picture picture;
    picture.info.assign(std::max(sizeof(BITMAPINFOHEADER) + palette.size() * sizeof(RGBQUAD), sizeof(BITMAPINFO)), 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = BI_RGB;
    header.biClrUsed = DWORD(palette.size());
    std::memcpy(picture.info.data(), &header, sizeof header);
    if (!palette.empty())
        std::memcpy(picture.info.data() + sizeof header, palette.data(), palette.size() * sizeof(RGBQUAD));
    // The row memory uses the absolute height, since a top-down picture has a negative one.
    picture.bits.assign(PictureStride(width, bitCount) * size_t(height < 0 ? -height : height), 0);
    return picture;
}

bool ReadPictureFile(const std::string& path, Picture& picture, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    // tellg gives -1 when the stream cannot report a position, and the message reports that as not
    // a file.
    if (length < 0 || size_t(length) > kMaxBits + (size_t(1) << 20)) {
        error = "cannot read " + path + ": " + (length < 0 ? "it is not a file" : "it is larger than 257 MB");
        return false;
    }
    in.seekg(0);
    std::vector<uint8_t> data(static_cast<size_t>(length));
    if (!data.empty()) in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size()));
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // The eight-byte PNG file signature. BMP files are told apart by their first two bytes.
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool read = false;
    if (data.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), data.begin())) {
        read = ReadPng(data, picture, error);
    } else if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
        read = ReadBmp(data, picture, error);
    } else {
        error = "not a PNG or BMP image";
    }
    // Every message from a reader gets the path in front of it.
    if (!read) error = path + ": " + error;
    return read;
}

bool DrawImageItem(HDC dc, const DeviceFrame& frame, const ImageDraw& image) {
    if (!image.picture) return false;
    // Both corners are mapped by the frame, and StretchDIBits scales the whole picture into the
    // box between them.
    const POINT a = frame.Device(PagePoint{image.x, image.y});
    const POINT b = frame.Device(PagePoint{image.x + image.width, image.y + image.height});
    // An image too small to reach one device pixel still takes one.
    const int width = std::max<int>(1, b.x - a.x), height = std::max<int>(1, b.y - a.y);
    const Picture& picture = *image.picture;
    const int lines = StretchDIBits(dc, a.x, a.y, width, height, 0, 0, picture.Width(), picture.Height(),
                                    picture.bits.data(), picture.Info(), DIB_RGB_COLORS, SRCCOPY);
    // StretchDIBits returns the number of scan lines it drew. A failure gives 0 or GDI_ERROR,
    // which is -1 as an int, so both count as false.
    return lines > 0;
}

// The corners are sorted, so the `from` colour always sits at the top-left vertex whatever the
// order the box was given in.
bool DrawGradientItem(HDC dc, const DeviceFrame& frame, const GradientDraw& gradient) {
    const POINT a = frame.Device(PagePoint{gradient.left, gradient.top});
    const POINT b = frame.Device(PagePoint{gradient.right, gradient.bottom});
    // GradientFill takes 16-bit channels, so each 8-bit channel is shifted up: 0x60 becomes
    // 0x6000.
    auto vertex = [](LONG x, LONG y, COLORREF colour) {
        return TRIVERTEX{x, y, COLOR16(GetRValue(colour) << 8), COLOR16(GetGValue(colour) << 8),
                         COLOR16(GetBValue(colour) << 8), 0};
    };
    // The box's right and bottom edges are left out, as GDI leaves them out
    // of its rectangles: a gradient meets the one beside it without overlap.
    TRIVERTEX corners[2] = {vertex(std::min(a.x, b.x), std::min(a.y, b.y), gradient.from),
                            vertex(std::max(a.x, b.x), std::max(a.y, b.y), gradient.to)};
    // A box that collapses to one device line is widened by a pixel so that GradientFill still
    // gets a rectangle of nonzero size.
    if (corners[1].x == corners[0].x) ++corners[1].x;
    if (corners[1].y == corners[0].y) ++corners[1].y;
    // The rectangle's upper-left vertex is index 0 and its lower-right vertex is index 1.
    GRADIENT_RECT mesh{0, 1};
    return GradientFill(dc, corners, 2, &mesh, 1, gradient.vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

}  // namespace tamprint
