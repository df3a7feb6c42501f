/*
 * Loads a module's typed resource into a GDI+ bitmap through a stream on a copied global block,
 * and frees the two in order.
 */
#include "setup/controls/gdipresourceimage.h"

#include <objbase.h>

CGdipResourceImage::~CGdipResourceImage() { Empty(); }

void CGdipResourceImage::Empty() {
    // The bitmap goes first, because it reads from the block.
    DeleteBitmap();
    if (m_hBuffer) {
        GlobalUnlock(m_hBuffer);
        GlobalFree(m_hBuffer);
        m_hBuffer = nullptr;
    }
}

bool CGdipResourceImage::Load(UINT id, LPCWSTR type, HMODULE module) {
    Empty();
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!resource) return false;
    const DWORD size = SizeofResource(module, resource);
    if (size == 0) return false;
    HGLOBAL loaded = LoadResource(module, resource);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return false;
    m_hBuffer = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!m_hBuffer) return false;
    void* copy = GlobalLock(m_hBuffer);
    if (copy) {
        CopyMemory(copy, bytes, size);
        IStream* stream = nullptr;
        // FALSE: the stream does not free the block; Empty does.
        if (CreateStreamOnHGlobal(m_hBuffer, FALSE, &stream) == S_OK) {
            m_pBitmap = Gdiplus::Bitmap::FromStream(stream);
            stream->Release();
            if (m_pBitmap && m_pBitmap->GetLastStatus() == Gdiplus::Ok) return true;
        }
    }
    // Any failure after the allocation frees whatever was made.
    Empty();
    return false;
}

void CGdipResourceImage::GetSize(UINT* width, UINT* height) const {
    *width = m_pBitmap ? m_pBitmap->GetWidth() : 0;
    *height = m_pBitmap ? m_pBitmap->GetHeight() : 0;
}
