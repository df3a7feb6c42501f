// The message that the overlay forms folder cannot be made, from the
// resource module "PellixRC.DLL" in the driver's folder: string 2830 is the
// text, 2246 the caption, shown in 8-bit text over the active window.
#include <windows.h>
#include <strsafe.h>

#include "pcl6/gdi/base/module.h"
#include "pcl6/gdi/spool/forms.h"
#include "pcl6/intrface/rendutil.h"
#include "pcl6/intrface/util.h"

namespace {

constexpr UINT kFolderMessage = 2830;
constexpr UINT kFolderCaption = 2246;
constexpr int kTextChars = 260;

}  // namespace

void Form_ShowFolderMessage() {
    WCHAR folder[MAX_PATH];
    if (!GetModuleFileNameW(Tamrend_Module(), folder, MAX_PATH)) return;
    TrimToFolder(folder, TRUE);
    WCHAR path[MAX_PATH];
    if (FAILED(StringCchPrintfW(path, MAX_PATH, u"%s\\%s", folder, u"PellixRC.DLL"))) return;
    HMODULE strings = LoadLibraryW(path);
    if (!strings) return;
    WCHAR text[kTextChars], caption[kTextChars];
    if (LoadStringW(strings, kFolderMessage, text, kTextChars) > 0 &&
        LoadStringW(strings, kFolderCaption, caption, kTextChars) > 0) {
        char narrowText[2 * kTextChars], narrowCaption[2 * kTextChars];
        Util_WideToAnsi(narrowText, text, sizeof(narrowText));
        Util_WideToAnsi(narrowCaption, caption, sizeof(narrowCaption));
        MessageBoxA(GetActiveWindow(), narrowText, narrowCaption, MB_ICONINFORMATION | MB_OKCANCEL);
    }
    FreeLibrary(strings);
}
