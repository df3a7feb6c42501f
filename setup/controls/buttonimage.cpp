/*
 * Reads an image resource's pixel size with GDI+, as a bitmap or as a PNG, into the caller's
 * outputs.
 */
#include "setup/controls/buttonimage.h"

#include <gdiplus.h>

#include <memory>

#include "setup/controls/gdipresourceimage.h"

void LoadButtonImage(CWnd* /*button*/, int id, int* width, int* height, int kind) {
    // Only the low word of id is used as the resource number.
    const WORD resource = LOWORD(id);
    if (kind == 1) {
        std::unique_ptr<Gdiplus::Bitmap> bitmap(
            Gdiplus::Bitmap::FromResource(AfxGetInstanceHandle(), MAKEINTRESOURCEW(resource)));
        if (bitmap->GetLastStatus() != Gdiplus::Ok) return;
        *width = INT(bitmap->GetWidth());
        *height = INT(bitmap->GetHeight());
    } else if (kind == 0) {
        // The object owns the PNG's bitmap and copied bytes and frees them when it leaves scope.
        CGdipResourceImage png;
        if (!png.Load(resource, u"PNG", AfxGetInstanceHandle())) return;
        UINT w = 0, h = 0;
        png.GetSize(&w, &h);
        *width = INT(w);
        *height = INT(h);
    }
}
