// The layout page's preview redrawn as the page redraws it on every choice:
// a 72 x 72 sheet picture read as 24-bit rows, darkened, turned by half a
// turn, drawn at 150 percent with its outline and copied to the control's
// DC through one off-screen bitmap. The goal is under a millisecond.
#include <benchmark/benchmark.h>
#include <windows.h>

#include "ui/ui/pagepicture.h"

namespace {

constexpr int kSize = 72;

void BM_PreviewRedraw(benchmark::State& state) {
    HDC screen = GetDC(nullptr);
    // A sheet with sixteen framed cells, as the 16-up pictures have them.
    HBITMAP picture = CreateCompatibleBitmap(screen, kSize, kSize);
    HDC source = CreateCompatibleDC(screen);
    HGDIOBJ oldPicture = SelectObject(source, picture);
    RECT all{0, 0, kSize, kSize};
    FillRect(source, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    for (int i = 0; i < 16; ++i) {
        RECT cell{12 + (i % 4) * 12, 4 + (i / 4) * 16, 23 + (i % 4) * 12, 19 + (i / 4) * 16};
        FrameRect(source, &cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    SelectObject(source, oldPicture);
    DeleteDC(source);

    HDC target = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, kSize, kSize);
    HGDIOBJ oldCanvas = SelectObject(target, canvas);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawPagePicture(target, picture, 0, 0, kSize, kSize, PAGE_PICTURE_DARKER, TRUE, 150));
    }
    SelectObject(target, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(target);
    DeleteObject(picture);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_PreviewRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
