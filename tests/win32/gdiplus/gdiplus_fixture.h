// A machine with GDI+ started for the test, and images made from the test
// program's resources.
#pragma once
#include <gtest/gtest.h>
#include <gdiplus.h>

#include <memory>
#include <vector>

#include "support/machine_fixture.h"
#include "win32/gdiplus/image_fixtures.h"

namespace tam::test {

class GdiplusTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        Gdiplus::GdiplusStartupInput input;
        ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    }
    void TearDown() override {
        Gdiplus::GdiplusShutdown(token_);
        MachineTest::TearDown();
    }

    // A bitmap decoded from bytes through a stream.
    static std::unique_ptr<Gdiplus::Bitmap> BitmapOf(const std::vector<BYTE>& bytes) {
        IStream* stream = StreamOver(bytes);
        std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
        stream->Release();
        return bitmap;
    }
    static std::unique_ptr<Gdiplus::Bitmap> ResourceBitmap(int id, const WCHAR* type) {
        return BitmapOf(ResourceBytes(id, type));
    }

    // Every pixel of the bitmap's shown frame, row by row.
    static std::vector<DWORD> PixelsOf(Gdiplus::Bitmap& bitmap) {
        std::vector<DWORD> pixels;
        for (UINT y = 0; y < bitmap.GetHeight(); ++y)
            for (UINT x = 0; x < bitmap.GetWidth(); ++x) {
                Gdiplus::Color colour;
                EXPECT_EQ(bitmap.GetPixel(INT(x), INT(y), &colour), Gdiplus::Ok);
                pixels.push_back(colour.GetValue());
            }
        return pixels;
    }

private:
    ULONG_PTR token_ = 0;
};

}  // namespace tam::test
