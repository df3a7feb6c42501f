// One cell of a link list: its link (empty for a plain cell), whether the
// link was opened, and the look the list gives it.
#pragma once
#include <afx.h>
#include <afxstr.h>

#include "setup/controls/linkproperties.h"

class CLinkItem : public CObject {
    DECLARE_DYNAMIC(CLinkItem)
public:
    CLinkItem() = default;

    int m_bVisited = 0;
    CString m_strLink;
    CLinkProperties* m_pProperties = nullptr;
};
