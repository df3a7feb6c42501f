// Engine surfaces: device surfaces, bitmaps, association with a PDEV, and
// SURFOBJ access by handle.
#include <cstring>

#include "engine_fixture.h"
#include "support/case_names.h"

using tam::test::EngineTest;

namespace {

BYTE* Bytes(PVOID p) { return static_cast<BYTE*>(p); }

TEST(EngineSurface, ADeviceSurfaceCarriesTheDriversHandleSizeAndFormat) {
    // The driver's handle is an opaque value that the engine only stores and hands back in dhsurf.
    DHSURF mine = reinterpret_cast<DHSURF>(0x1234);
    HSURF surface = EngCreateDeviceSurface(mine, SIZEL{4768, 6816}, BMF_24BPP);
    ASSERT_NE(surface, nullptr) << GetLastError();
    SURFOBJ* so = EngLockSurface(surface);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->dhsurf, mine);
    EXPECT_EQ(so->hsurf, surface);
    // Both stay null until EngAssociateSurface ties the surface to a PDEV, as EngineAssociation
    // checks.
    EXPECT_EQ(so->dhpdev, nullptr);  // until it is associated
    EXPECT_EQ(so->hdev, nullptr);
    EXPECT_EQ(so->sizlBitmap.cx, 4768);
    EXPECT_EQ(so->sizlBitmap.cy, 6816);
    EXPECT_EQ(so->iBitmapFormat, ULONG(BMF_24BPP));
    EXPECT_EQ(so->iType, STYPE_DEVICE);
    // A device surface gets no engine memory, so it has no bits, no scan line pointer and no byte
    // count.
    EXPECT_EQ(so->pvBits, nullptr);
    EXPECT_EQ(so->pvScan0, nullptr);
    EXPECT_EQ(so->cjBits, 0u);
    EngUnlockSurface(so);
    EXPECT_TRUE(EngDeleteSurface(surface));
}

TEST(EngineSurface, ADeviceSurfaceNeedsAKnownFormatAndASize) {
    const struct {
        SIZEL size;
        ULONG format;
    } bad[] = {{{10, 10}, 0}, {{10, 10}, BMF_8RLE}, {{-1, 10}, BMF_24BPP}, {{10, -1}, BMF_1BPP}};
    for (const auto& c : bad) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(EngCreateDeviceSurface(nullptr, c.size, c.format), nullptr) << c.format;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << c.format;
    }
}

// A width of 0 lets the engine choose the stride; stride is the bytes per scan line each case
// expects.
struct BitmapCase {
    LONG cx, cy, width;
    ULONG format;
    FLONG flags;
    LONG stride;  // bytes per scan line
};

// Worked strides: 5 pixels at 8bpp are 5 bytes, rounded up to 8; 7 at 16bpp are 14, rounded to 16;
// 3 at 24bpp are 9, rounded to 12. A given width of 9 or 10 is kept as it is.
const BitmapCase kBitmaps[] = {
    // Scan lines of whole 32-bit words unless the caller gives a width.
    {3, 2, 0, BMF_1BPP, 0, 4},
    {5, 3, 0, BMF_4BPP, BMF_TOPDOWN, 4},
    {5, 3, 0, BMF_8BPP, 0, 8},
    {7, 2, 0, BMF_16BPP, BMF_TOPDOWN, 16},
    {3, 2, 0, BMF_24BPP, 0, 12},
    {3, 4, 0, BMF_32BPP, BMF_TOPDOWN, 12},
    {3, 2, 9, BMF_24BPP, BMF_TOPDOWN, 9},
    {3, 2, 10, BMF_24BPP, 0, 10},
};

void PrintTo(const BitmapCase& c, std::ostream* os) {
    *os << c.cx << "x" << c.cy << " format " << c.format << " width " << c.width
        << ((c.flags & BMF_TOPDOWN) ? " top-down" : " bottom-up");
}

class EngineBitmaps : public testing::TestWithParam<BitmapCase> {};

TEST_P(EngineBitmaps, LayOutScanLinesTopDownOrBottomUp) {
    const BitmapCase& c = GetParam();
    HBITMAP bitmap = EngCreateBitmap(SIZEL{c.cx, c.cy}, c.width, c.format, c.flags, nullptr);
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->hsurf, reinterpret_cast<HSURF>(bitmap));
    EXPECT_EQ(so->dhsurf, nullptr);
    EXPECT_EQ(so->iType, STYPE_BITMAP);
    EXPECT_EQ(so->iBitmapFormat, c.format);
    EXPECT_EQ(so->sizlBitmap.cx, c.cx);
    EXPECT_EQ(so->sizlBitmap.cy, c.cy);
    // cjBits is stride times height; 3x2 at 24bpp gives 12 * 2 = 24.
    EXPECT_EQ(so->cjBits, ULONG(c.stride * c.cy));
    EXPECT_EQ(so->fjBitmap, USHORT(c.flags));
    ASSERT_NE(so->pvBits, nullptr);
    if (c.flags & BMF_TOPDOWN) {
        EXPECT_EQ(so->lDelta, c.stride);
        EXPECT_EQ(so->pvScan0, so->pvBits);
    } else {
        // The top scan line is the last in memory.
        EXPECT_EQ(so->lDelta, -c.stride);
        // For 5x3 at 8bpp the top line starts 24 - 8 = 16 bytes into the memory.
        EXPECT_EQ(Bytes(so->pvScan0), Bytes(so->pvBits) + so->cjBits - c.stride);
    }
    // The memory is the engine's, zeroed, and every scan line is reachable from pvScan0.
    for (ULONG i = 0; i < so->cjBits; ++i) ASSERT_EQ(Bytes(so->pvBits)[i], 0) << i;
    // Row y begins y * lDelta bytes from pvScan0, a negative offset for bottom-up bitmaps, so each
    // row's first byte gets its own marker.
    for (LONG y = 0; y < c.cy; ++y) Bytes(so->pvScan0)[y * so->lDelta] = BYTE(0xA0 + y);
    const BYTE* bottomRow = Bytes(so->pvScan0) + (c.cy - 1) * so->lDelta;
    EXPECT_EQ(*bottomRow, BYTE(0xA0 + c.cy - 1));
    // The first byte in memory is the top row's for top-down bitmaps and the bottom row's for
    // bottom-up ones.
    EXPECT_EQ(Bytes(so->pvBits)[0], (c.flags & BMF_TOPDOWN) ? 0xA0 : BYTE(0xA0 + c.cy - 1));
    EngUnlockSurface(so);
    EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(bitmap)));
}

INSTANTIATE_TEST_SUITE_P(All, EngineBitmaps, testing::ValuesIn(kBitmaps), tam::test::CaseNames());

TEST(EngineSurface, ABitmapOnTheCallersMemoryUsesItAsItIs) {
    // Two rows of 8 bytes; two 24bpp pixels need only 6 of them, so a width of 8 fits.
    BYTE memory[2][8] = {};
    HBITMAP bitmap = EngCreateBitmap(SIZEL{2, 2}, 8, BMF_24BPP, 0, memory);
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    SURFOBJ* so = EngLockSurface(reinterpret_cast<HSURF>(bitmap));
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->pvBits, memory);
    // With no top-down flag the first scan line is the caller's second row and steps back 8 bytes.
    EXPECT_EQ(so->pvScan0, memory[1]);
    EXPECT_EQ(so->lDelta, -8);
    Bytes(so->pvScan0)[0] = 0x42;
    EXPECT_EQ(memory[1][0], 0x42);
    EngUnlockSurface(so);
    EXPECT_TRUE(EngDeleteSurface(reinterpret_cast<HSURF>(bitmap)));
    EXPECT_EQ(memory[1][0], 0x42);  // the caller's memory outlives the bitmap
}

TEST(EngineSurface, RefusesBitmapsItCannotMake) {
    // Each case fails with the error it names; 100000 by 100000 pixels at 32bpp would need
    // 40,000,000,000 bytes.
    const struct {
        SIZEL size;
        LONG width;
        ULONG format;
        DWORD error;
    } bad[] = {
        {{0, 2}, 0, BMF_8BPP, ERROR_INVALID_PARAMETER},
        {{2, -1}, 0, BMF_8BPP, ERROR_INVALID_PARAMETER},
        {{2, 2}, -4, BMF_8BPP, ERROR_INVALID_PARAMETER},
        {{3, 2}, 8, BMF_24BPP, ERROR_INVALID_PARAMETER},  // 9 bytes of pixels do not fit in 8
        {{2, 2}, 0, 0, ERROR_INVALID_PARAMETER},
        {{2, 2}, 0, 11, ERROR_INVALID_PARAMETER},
        {{2, 2}, 0, BMF_8RLE, ERROR_NOT_SUPPORTED},
        {{2, 2}, 0, BMF_JPEG, ERROR_NOT_SUPPORTED},
        {{100000, 100000}, 0, BMF_32BPP, ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const auto& c : bad) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(EngCreateBitmap(c.size, c.width, c.format, 0, nullptr), nullptr) << c.size.cx << " " << c.format;
        EXPECT_EQ(GetLastError(), c.error) << c.size.cx << " " << c.format;
    }
}

TEST(EngineSurface, LockingGivesTheSameSurfobjAndOutlivesADelete) {
    HBITMAP bitmap = EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, BMF_TOPDOWN, nullptr);
    ASSERT_NE(bitmap, nullptr);
    HSURF surface = reinterpret_cast<HSURF>(bitmap);
    SURFOBJ* first = EngLockSurface(surface);
    // A second lock returns the same SURFOBJ pointer, and each lock needs its own unlock.
    SURFOBJ* second = EngLockSurface(surface);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);

    // Deleting succeeds while the surface is locked and ends the handle at once.
    EXPECT_TRUE(EngDeleteSurface(surface));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(EngLockSurface(surface), nullptr);  // the handle is gone...
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EngUnlockSurface(second);
    // The bitmap is 4x4 at 8bpp and top-down, 16 bytes in all, so byte 15 is the last byte of the
    // bottom row.
    Bytes(first->pvScan0)[15] = 1;  // ...but a locked surface stays usable until its last unlock
    EXPECT_EQ(first->hsurf, surface);
    EngUnlockSurface(first);
    EngUnlockSurface(first);   // unlocking what is no longer locked does nothing
    EngUnlockSurface(nullptr);

    SetLastError(0xdeadbeef);
    // The handle went at the delete above, so a second delete is refused.
    EXPECT_FALSE(EngDeleteSurface(surface));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    HPALETTE palette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    // A palette handle is neither locked nor deleted as a surface.
    EXPECT_EQ(EngLockSurface(reinterpret_cast<HSURF>(palette)), nullptr);
    EXPECT_FALSE(EngDeleteSurface(reinterpret_cast<HSURF>(palette)));
    EXPECT_TRUE(EngDeletePalette(palette));
}

class EngineAssociation : public EngineTest {};

TEST_F(EngineAssociation, TiesASurfaceToAPdevWithItsHooks) {
    // The fixture installs the fake printer; enabling it gives a PDEV whose HDEV the surface is
    // tied to.
    InstallFakePrinter();
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(tam::test::kFakePrinter, &printer, nullptr));
    auto device = w32::EnablePrinterDevice(printer, tam::test::kFakePrinter, nullptr, false);
    ASSERT_NE(device, nullptr) << GetLastError();
    HDEV hdev = device->pdev->Hdev();

    HBITMAP bitmap = EngCreateBitmap(SIZEL{8, 8}, 0, BMF_24BPP, 0, nullptr);
    HSURF surface = reinterpret_cast<HSURF>(bitmap);
    // The hooks are kept on the surface's engine record, while the HDEV and the driver's PDEV
    // pointer are copied into its SURFOBJ.
    ASSERT_TRUE(EngAssociateSurface(surface, hdev, HOOK_BITBLT | HOOK_COPYBITS));
    SURFOBJ* so = EngLockSurface(surface);
    ASSERT_NE(so, nullptr);
    EXPECT_EQ(so->hdev, hdev);
    EXPECT_EQ(so->dhpdev, device->pdev->dhpdev);
    EXPECT_EQ(w32::LookupSurface(surface)->hooks, FLONG(HOOK_BITBLT | HOOK_COPYBITS));
    EngUnlockSurface(so);

    HPALETTE palette = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    const struct {
        HSURF surface;
        HDEV hdev;
    } bad[] = {{nullptr, hdev},
               {surface, nullptr},
               {reinterpret_cast<HSURF>(palette), hdev},
               {surface, reinterpret_cast<HDEV>(surface)}};
    // A null surface, a null HDEV, a palette passed as a surface and a surface passed as an HDEV
    // each fail with ERROR_INVALID_HANDLE.
    for (const auto& c : bad) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(EngAssociateSurface(c.surface, c.hdev, HOOK_BITBLT));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    }
    // Failed calls leave the hooks from the successful association untouched.
    EXPECT_EQ(w32::LookupSurface(surface)->hooks, FLONG(HOOK_BITBLT | HOOK_COPYBITS));

    // A PDEV that has gone takes no more surfaces.
    w32::DisablePrinterDevice(*device);
    // The surface outlives its PDEV and still deletes.
    EXPECT_FALSE(EngAssociateSurface(surface, hdev, 0));
    EXPECT_TRUE(EngDeleteSurface(surface));
    EXPECT_TRUE(EngDeletePalette(palette));
}

}  // namespace
