// A property-sheet page's dialog template, copied so that the page's dialog
// is made as a child of the sheet: the copy's style loses the frame, the
// caption, the system menu and the popup and visible bits, and gains
// WS_CHILD, DS_CONTROL and DS_3DLOOK, as a page is made on Windows.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace w32 {

struct PageTemplate {
    std::vector<DWORD> bytes;  // the patched copy, DWORD-aligned
    short cx = 0, cy = 0;      // the page's size in dialog units
    std::u16string caption;    // the template's title
};

// Reads the DLGTEMPLATE or DLGTEMPLATEEX of at most `limit` bytes at
// `data`. False when it is malformed or runs past `limit`.
bool ReadPageTemplate(const void* data, size_t limit, PageTemplate& out);

}  // namespace w32
