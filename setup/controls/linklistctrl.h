// A report-view list whose cells can carry a hyperlink. Each cell the owner
// fills through the list gets a CLinkItem (the list owns them), keyed by
// "row x column"; activating a link cell opens its address with the shell
// and marks it visited. Only web addresses (http:// and https://) are
// opened: the links are addresses and host names printers report, and the
// shell would run a program or open a share for others. The owners draw the
// cells with the list's properties and fonts.
#pragma once
#include <windows.h>
#include <afxcmn.h>
#include <afxcoll.h>

#include "setup/controls/linkitem.h"
#include "setup/controls/linkproperties.h"

class CLinkListCtrl : public CListCtrl {
public:
    CLinkListCtrl();
    // Deletes every item and both fonts.
    ~CLinkListCtrl() override;

    // Once the list window exists: report view, check boxes, full-row
    // select and one-click activation, item 0 selected and focused, the
    // plain cells' look (not underlined, black, the arrow), and the fonts.
    void InitLinkStyle();
    // Makes `font` from the list's font with the properties' underline,
    // unless it has a handle already.
    void BuildLinkFont(const CLinkProperties& properties, CFont& font);
    // Inserts a row with the text and a plain item for its column 0; the
    // row's index, or -1.
    int InsertLinkItem(int row, LPCWSTR text);
    // Sets a cell's text and gives it a new item: a link when `link` is not
    // empty, else plain. FALSE when the text could not be set.
    BOOL SetLinkItemText(int row, int column, LPCWSTR text, LPCWSTR link);
    // Stores the item under the cell, deleting the one it replaces.
    void SetLinkItem(int row, int column, CLinkItem* item);
    CLinkItem* GetLinkItem(int row, int column) const;
    // The item of the row in the column under the cursor (left of the
    // first column: column 0); null when the cursor is off the list.
    CLinkItem* HitTestLink(int row) const;

    // The cell key: "3 x 1" for row 3, column 1.
    static CString CellKey(int row, int column);
    // Whether the shell may be handed this link.
    static bool IsWebLink(const CString& link);

    CLinkProperties m_linkProperties;
    CLinkProperties m_plainProperties;
    HCURSOR m_hArrowCursor = nullptr;
    CPoint m_origin;
    CMapStringToPtr m_cells{10};
    CFont m_linkFont;
    CFont m_plainFont;

protected:
    afx_msg void OnItemActivate(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
