// A GDI+ bitmap made from a typed resource (a PNG, say) of a module. GDI+
// reads an image from a stream for as long as the bitmap lives, so the
// resource's bytes are copied into a moveable global block that stays
// allocated and locked under the bitmap's stream until the bitmap goes.
#pragma once
#include "setup/controls/gdipimage.h"

class CGdipResourceImage : public CGdipImage {
public:
    CGdipResourceImage() = default;
    // Deletes the bitmap, then unlocks and frees the block.
    ~CGdipResourceImage() override;

    // Frees what the object holds, then loads resource `id` of `type` from
    // `module`; true when GDI+ made a bitmap of it. A missing or empty
    // resource, a failed allocation or data GDI+ cannot read leave the
    // object empty and answer false.
    bool Load(UINT id, LPCWSTR type, HMODULE module);
    // The bitmap's size in pixels (0 when empty).
    void GetSize(UINT* width, UINT* height) const;

    // The copy of the resource under the bitmap, null when empty.
    HGLOBAL m_hBuffer = nullptr;

private:
    void Empty();
};
