// The install wizard's main dialog: the host of the install pages and the
// state they share. So far it holds what the wait box and the connection
// guide read: the resource modules and the guide.
#pragma once
#include <windows.h>
#include <afxwin.h>

class GifShowDialog;

class SetupWizard : public CDialog {
    DECLARE_DYNAMIC(SetupWizard)
public:
    SetupWizard() = default;
    explicit SetupWizard(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CDialog(nIDTemplate, pParentWnd) {}

    // Resource modules: the default one (the language module, where the
    // pages' strings and templates are), and the page module (the bitmap
    // module, with the skins and pictures) with the flag that says it was
    // loaded. A page that loads pictures or skins makes the page module
    // the current resource module while the flag is set, and the default
    // module again afterwards.
    HINSTANCE m_hDefaultResource = nullptr;
    HINSTANCE m_hPageResource = nullptr;
    int m_bPageResource = 0;

    // The connection guide, null until first used; the guide clears it
    // when its close button ends it.
    GifShowDialog* m_pGifShowDialog = nullptr;
};
