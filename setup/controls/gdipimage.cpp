/*
 * Deletes the owned GDI+ bitmap on destruction or on request and leaves the pointer null.
 */
#include "setup/controls/gdipimage.h"

CGdipImage::~CGdipImage() { DeleteBitmap(); }

void CGdipImage::DeleteBitmap() {
    delete m_pBitmap;
    m_pBitmap = nullptr;
}
