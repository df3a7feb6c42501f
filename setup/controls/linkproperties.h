// How the cells of a link list look: underline, colours and the cursor over
// them. The list keeps two: one for link cells, one for plain cells.
#pragma once
#include <windows.h>

class CLinkProperties {
public:
    // A link's look: underlined, blue, purple once visited, the hand cursor.
    CLinkProperties() : m_bUnderline(1), m_crColour(0xFF0000), m_crVisited(0x800080), m_hCursor(LoadCursorW(nullptr, IDC_HAND)) {}
    virtual ~CLinkProperties() = default;

    int m_bUnderline;
    COLORREF m_crColour;
    COLORREF m_crVisited;
    HCURSOR m_hCursor;
};
