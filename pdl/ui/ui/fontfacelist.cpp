// The process's list of font faces.
#include "ui/ui/fontfacelist.h"

#include <algorithm>
#include <mutex>

namespace {

// Shared by GetFontFaces and FreeFontFaces, and read or written only under lock; built says
// whether faces holds a finished enumeration, so an empty list can still count as built.
struct FaceList {
    std::mutex lock;
    bool built = false;
    std::vector<FontFace> faces;
};

FaceList& Faces() {
    static FaceList list;
    return list;
}

// EnumFontFamiliesW calls this once per reported face, with param pointing at the caller's vector;
// returning 1 keeps the enumeration going, so a face that is skipped never ends it.
int CALLBACK AddFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD fontType, LPARAM param) {
    auto* faces = reinterpret_cast<std::vector<FontFace>*>(param);
    UINT32 kind = 0;
    if (fontType & TRUETYPE_FONTTYPE)
        kind = FONT_FACE_TRUETYPE;
    else if (fontType & DEVICE_FONTTYPE)
        kind = FONT_FACE_DEVICE;
    if (!font || !kind || !font->lfFaceName[0]) return 1;
    FontFace face{};
    lstrcpynW(face.name, font->lfFaceName, ARRAYSIZE(face.name));
    // A name already in the list is dropped, so the first report of a face fixes its kind and
    // character set.
    for (const FontFace& known : *faces)
        if (lstrcmpW(known.name, face.name) == 0) return 1;
    face.kind = kind;
    face.charSet = font->lfCharSet;
    faces->push_back(face);
    return 1;
}

}  // namespace

std::vector<FontFace> GetFontFaces() {
    FaceList& list = Faces();
    std::lock_guard<std::mutex> guard(list.lock);
    if (!list.built) {
        std::vector<FontFace> faces;
        // Without a screen device context the list stays empty but is still marked built until
        // FreeFontFaces.
        if (HDC screen = GetDC(nullptr)) {
            EnumFontFamiliesW(screen, nullptr, AddFace, reinterpret_cast<LPARAM>(&faces));
            ReleaseDC(nullptr, screen);
        }
        list.faces = std::move(faces);
        list.built = true;
    }
    // The vector is returned by value while the lock is held, so a caller's list outlives a later
    // FreeFontFaces.
    return list.faces;
}

std::vector<std::u16string> SortedTrueTypeFaces() {
    std::vector<std::u16string> names;
    for (const FontFace& face : GetFontFaces())
        if (face.kind == FONT_FACE_TRUETYPE) names.emplace_back(face.name);
    std::sort(names.begin(), names.end());
    return names;
}

void FreeFontFaces() {
    FaceList& list = Faces();
    std::lock_guard<std::mutex> guard(list.lock);
    // shrink_to_fit asks the vector to give back its memory; clearing built makes the next
    // GetFontFaces enumerate again.
    list.faces.clear();
    list.faces.shrink_to_fit();
    list.built = false;
}
