// Where images come from: a file of the machine, a stream read from its seek
// pointer, a bitmap resource, and the typed resource copied into a moveable
// global block that a stream reads (how the picture buttons load their
// PNGs).
#include <gtest/gtest.h>

#include "kernel32/memory.h"
#include "support/case_names.h"
#include "win32/gdiplus/gdiplus_fixture.h"

using namespace Gdiplus;

namespace tam::test {
namespace {

class Load : public GdiplusTest {
protected:
    void WriteMachineFile(const WCHAR* path, const std::vector<BYTE>& bytes) {
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr));
        CloseHandle(file);
    }
};

// Bitmap(path), Bitmap::FromFile and Image::FromFile read a file of the
// machine by its Windows path.
TEST_F(Load, FromAFileOfTheMachine) {
    WriteMachineFile(u"C:\\Users\\alpha.png", ResourceBytes(IDR_ALPHA_PNG, u"PNG"));
    Bitmap bitmap(u"C:\\users\\ALPHA.png");
    ASSERT_EQ(bitmap.GetLastStatus(), Ok);
    EXPECT_EQ(PixelsOf(bitmap), kPngPixels);

    std::unique_ptr<Bitmap> fromFile(Bitmap::FromFile(u"C:\\Users\\alpha.png"));
    EXPECT_EQ(fromFile->GetLastStatus(), Ok);
    EXPECT_EQ(fromFile->GetWidth(), 4u);
    std::unique_ptr<Image> image(Image::FromFile(u"C:\\Users\\alpha.png"));
    EXPECT_EQ(image->GetLastStatus(), Ok);
    EXPECT_EQ(image->GetHeight(), 3u);
}

// A stream is read from where its seek pointer stands, to its end.
TEST_F(Load, FromAStreamAtItsSeekPointer) {
    std::vector<BYTE> bytes = {'j', 'u', 'n', 'k'};
    const std::vector<BYTE> bmp = ResourceBytes(IDR_COLOURS_BMP, u"BMP");
    bytes.insert(bytes.end(), bmp.begin(), bmp.end());
    IStream* stream = StreamOver(bytes);
    LARGE_INTEGER move{};
    move.QuadPart = 4;
    ASSERT_EQ(stream->Seek(move, STREAM_SEEK_SET, nullptr), S_OK);
    std::unique_ptr<Image> image(Image::FromStream(stream));
    EXPECT_EQ(image->GetLastStatus(), Ok);
    EXPECT_EQ(image->GetWidth(), 4u);
    stream->Release();
}

struct ResourceCase {
    const char* name;
    int id;
    std::vector<DWORD> pixels;
};
void PrintTo(const ResourceCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const ResourceCase kResources[] = {
    {"Colours24", IDB_COLOURS, kBmpPixels},
    {"Palette8", IDB_PALETTE, kPalettePixels},
};

class FromResource : public Load, public testing::WithParamInterface<ResourceCase> {};

// Bitmap::FromResource reads an RT_BITMAP, which holds no file header.
TEST_P(FromResource, ReadsTheBitmapResource) {
    std::unique_ptr<Bitmap> bitmap(Bitmap::FromResource(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(GetParam().id)));
    ASSERT_EQ(bitmap->GetLastStatus(), Ok);
    EXPECT_EQ(PixelsOf(*bitmap), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(All, FromResource, testing::ValuesIn(kResources),
                         [](const auto& info) { return std::string(info.param.name); });

// A bitmap that is not there fails with Win32Error and FindResource's error.
TEST_F(Load, MissingBitmapResourceIsAWin32Error) {
    SetLastError(0xdeadbeef);
    Bitmap bitmap(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(999));
    EXPECT_EQ(bitmap.GetLastStatus(), Win32Error);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    // Named by a typed resource's id, it is still no bitmap.
    Bitmap typed(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_ALPHA_PNG));
    EXPECT_EQ(typed.GetLastStatus(), Win32Error);
}

// The "PNG" resource copied into a moveable block, a stream on it that does
// not free it, a bitmap from the stream: the bitmap outlives the stream and
// the caller frees the block.
TEST_F(Load, TypedResourceThroughAGlobalBlockStream) {
    const size_t blocksBefore = w32::LiveGlobalBlocks();
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(IDR_ALPHA_PNG), u"PNG");
    ASSERT_NE(info, nullptr);
    const DWORD size = SizeofResource(module, info);
    const void* data = LockResource(LoadResource(module, info));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    ASSERT_NE(block, nullptr);
    void* copy = GlobalLock(block);
    std::memcpy(copy, data, size);
    IStream* stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, FALSE, &stream), S_OK);
    Bitmap* bitmap = Bitmap::FromStream(stream);
    EXPECT_EQ(stream->Release(), 0u);
    ASSERT_EQ(bitmap->GetLastStatus(), Ok);
    EXPECT_EQ(PixelsOf(*bitmap), kPngPixels);
    delete bitmap;
    GlobalUnlock(block);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(w32::LiveGlobalBlocks(), blocksBefore);
}

}  // namespace
}  // namespace tam::test
