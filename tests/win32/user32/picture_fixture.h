// Reading back what a control painted: its window brought up to date and
// its client area copied from the surface, with counts of pixels of a
// colour. With TAM_PICTURES_DIR set, each picture taken is also saved there as
// a PNG of the whole top-level window, for a person to look at.
#pragma once
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "user32/capture.h"
#include "user32/paint.h"
#include "support/test_picture.h"

namespace tam::test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    COLORREF At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
    // Pixels of `color` inside `area` (the whole picture when empty).
    int Count(COLORREF color, RECT area = RECT{}) const {
        if (IsRectEmpty(&area)) area = RECT{0, 0, width, height};
        int count = 0;
        for (int y = std::max<int>(0, area.top); y < std::min<int>(height, area.bottom); ++y)
            for (int x = std::max<int>(0, area.left); x < std::min<int>(width, area.right); ++x)
                count += At(x, y) == color;
        return count;
    }
};

// Paints what waits to be painted in the window's top-level window and
// takes the window's client area.
inline Picture TakePicture(HWND hwnd, const char* name = nullptr) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (auto folder = PicturesFolder(); folder && name) {
        w32::SaveWindowPng(top, (*folder / (std::string(name) + ".png")).u16string());
    }
    Picture picture;
    RECT client{};
    GetClientRect(hwnd, &client);
    picture.width = client.right;
    picture.height = client.bottom;
    DWORD* bits = nullptr;
    HBITMAP bitmap = w32::MakeDib(std::max(1, picture.width), std::max(1, picture.height), &bits);
    if (!bitmap) return picture;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    w32::CopyShownPixels(hwnd, false, memory);
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height));
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        DWORD p = bits[i];  // 0x00RRGGBB
        picture.pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return picture;
}

}  // namespace tam::test
