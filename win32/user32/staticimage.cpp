// The images of SS_ICON and SS_BITMAP statics named by their titles: an
// icon (a cursor when the module has no icon of the name) of the system's
// icon size, shared as LoadIconW shares it, or a bitmap the static owns.
#include "user32/static.h"

namespace w32 {

HANDLE LoadStaticImage(HINSTANCE instance, LPCWSTR name, UINT type) {
    if (type == IMAGE_BITMAP) return LoadImageW(instance, name, IMAGE_BITMAP, 0, 0, 0);
    HANDLE image = LoadImageW(instance, name, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
    if (!image) image = LoadImageW(instance, name, IMAGE_CURSOR, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
    return image;
}

void DeleteStaticImage(HANDLE image, UINT type) {
    // Shared icons stay with the module they came from.
    if (type == IMAGE_BITMAP) DeleteObject(image);
}

}  // namespace w32
