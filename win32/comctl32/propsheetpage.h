// A page made by CreatePropertySheetPageW: the handle is the page's own
// copy of the caller's PROPSHEETPAGEW, which its callback and its dialog's
// WM_INITDIALOG get.
#pragma once
#include <prsht.h>

#include <string>

#include "comctl32/pagetemplate.h"

struct _PSP {
    PROPSHEETPAGEW page{};  // dwSize bytes of the caller's record, the rest zero
};

namespace w32 {

// True when `page` is a page made by CreatePropertySheetPageW and not yet
// destroyed.
bool IsLivePage(HPROPSHEETPAGE page);

// The page's template, from its module's RT_DIALOG resource or from the
// memory PSP_DLGINDIRECT names. False with the last error set (the
// loader's, or ERROR_INVALID_DATA for a malformed template).
bool LoadPageTemplate(HPROPSHEETPAGE page, PageTemplate& out);

// The activation context the page's dialog is made in (PSP_USEFUSIONCONTEXT
// with a record that holds hActCtx), or null.
HANDLE PageActivationContext(HPROPSHEETPAGE page);

// The tab text: the PSP_USETITLE title (a string, or a string resource of
// the page's module), else the template's caption; cut to kMaxPageTitle
// characters.
constexpr size_t kMaxPageTitle = 255;
std::u16string PageTitle(HPROPSHEETPAGE page, const PageTemplate& pageTemplate);

}  // namespace w32
