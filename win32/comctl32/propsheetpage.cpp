// CreatePropertySheetPageW and DestroyPropertySheetPage.
//
// The record's dwSize must be one of the sizes of its versions
// (PROPSHEETPAGEW_V1_SIZE .. PROPSHEETPAGEW_V4_SIZE); any other size, a
// record without a dialog procedure, or without a template (a resource
// name, or the memory of PSP_DLGINDIRECT), fails with
// ERROR_INVALID_PARAMETER and no page. The page keeps a copy of the record
// (what the caller's size covers, the rest zero): with PSP_USECALLBACK its
// callback is called with PSPCB_ADDREF once the copy is made, and with
// PSPCB_RELEASE when the page is destroyed (its window is then gone: hwnd
// is null). With PSP_USEREFPARENT the counter pcRefParent points to counts
// the page while it lives.
//
// The template is looked up only when a sheet needs it, as on Windows: a
// page whose template is missing is made, and the sheet that shows it
// leaves it out.
//
// With PSP_USEFUSIONCONTEXT (in a record large enough to hold hActCtx) the
// page holds a reference to its activation context while it lives, so that
// the context is there when the sheet makes the page's dialog inside it.
#include "comctl32/propsheetpage.h"

#include <cstring>
#include <mutex>
#include <set>

#include "user32/dlgtemplate.h"

namespace w32 {

namespace {

std::mutex& PagesLock() {
    static std::mutex lock;
    return lock;
}

std::set<HPROPSHEETPAGE>& LivePages() {
    static std::set<HPROPSHEETPAGE> pages;
    return pages;
}

bool KnownSize(DWORD size) {
    return size == PROPSHEETPAGEW_V1_SIZE || size == PROPSHEETPAGEW_V2_SIZE || size == PROPSHEETPAGEW_V3_SIZE ||
           size == PROPSHEETPAGEW_V4_SIZE;
}

}  // namespace

bool IsLivePage(HPROPSHEETPAGE page) {
    std::lock_guard lock(PagesLock());
    return LivePages().count(page) != 0;
}

bool LoadPageTemplate(HPROPSHEETPAGE page, PageTemplate& out) {
    const PROPSHEETPAGEW& psp = page->page;
    const void* data = nullptr;
    size_t limit = 0;
    if (psp.dwFlags & PSP_DLGINDIRECT) {
        data = psp.pResource;
        limit = TemplateBytesAvailable(data, kUnknownTemplateBytes);
    } else {
        HRSRC resource = FindResourceW(psp.hInstance, psp.pszTemplate, RT_DIALOG);
        if (!resource) return false;
        HGLOBAL loaded = LoadResource(psp.hInstance, resource);
        data = loaded ? LockResource(loaded) : nullptr;
        limit = SizeofResource(psp.hInstance, resource);
        if (!data) return false;
    }
    if (!ReadPageTemplate(data, limit, out)) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    return true;
}

HANDLE PageActivationContext(HPROPSHEETPAGE page) {
    const PROPSHEETPAGEW& psp = page->page;
    if (!(psp.dwFlags & PSP_USEFUSIONCONTEXT) || psp.dwSize < PROPSHEETPAGEW_V3_SIZE) return nullptr;
    return psp.hActCtx == INVALID_HANDLE_VALUE ? nullptr : psp.hActCtx;
}

std::u16string PageTitle(HPROPSHEETPAGE page, const PageTemplate& pageTemplate) {
    const PROPSHEETPAGEW& psp = page->page;
    std::u16string title = pageTemplate.caption;
    if ((psp.dwFlags & PSP_USETITLE) && psp.pszTitle) {
        if (IS_INTRESOURCE(psp.pszTitle)) {
            const WCHAR* text = nullptr;
            int length = LoadStringW(psp.hInstance, UINT(reinterpret_cast<ULONG_PTR>(psp.pszTitle)),
                                     reinterpret_cast<LPWSTR>(&text), 0);
            title.assign(text ? text : u"", text ? size_t(length) : 0);
        } else {
            title = psp.pszTitle;
        }
    }
    if (title.size() > kMaxPageTitle) title.resize(kMaxPageTitle);
    return title;
}

}  // namespace w32

HPROPSHEETPAGE WINAPI CreatePropertySheetPageW(LPCPROPSHEETPAGEW constPropSheetPagePointer) {
    const PROPSHEETPAGEW* psp = constPropSheetPagePointer;
    if (!psp || !w32::KnownSize(psp->dwSize) || !psp->pfnDlgProc || !psp->pszTemplate) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto page = new _PSP();
    std::memcpy(&page->page, psp, psp->dwSize);
    {
        std::lock_guard lock(w32::PagesLock());
        w32::LivePages().insert(page);
    }
    if ((page->page.dwFlags & PSP_USEREFPARENT) && page->page.pcRefParent) ++*page->page.pcRefParent;
    if (HANDLE context = w32::PageActivationContext(page)) AddRefActCtx(context);
    if ((page->page.dwFlags & PSP_USECALLBACK) && page->page.pfnCallback)
        page->page.pfnCallback(nullptr, PSPCB_ADDREF, &page->page);
    return page;
}

BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE hPage) {
    {
        std::lock_guard lock(w32::PagesLock());
        if (!hPage || !w32::LivePages().erase(hPage)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    if ((hPage->page.dwFlags & PSP_USECALLBACK) && hPage->page.pfnCallback)
        hPage->page.pfnCallback(nullptr, PSPCB_RELEASE, &hPage->page);
    if ((hPage->page.dwFlags & PSP_USEREFPARENT) && hPage->page.pcRefParent) --*hPage->page.pcRefParent;
    if (HANDLE context = w32::PageActivationContext(hPage)) ReleaseActCtx(context);
    delete hPage;
    return TRUE;
}
