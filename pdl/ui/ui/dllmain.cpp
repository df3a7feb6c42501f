// The module's entry points.
#include <windows.h>

#include "pcl6/intrface/util.h"
#include "ui/ui/activationcontext.h"
#include "ui/ui/processlanguage.h"
#include "ui/ui/resdll.h"

// A thread's pending temp file is cleared when the thread attaches and deleted when it detaches.
// Process detach releases the activation context and the language DLL. Every reason returns TRUE.
BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            SetUiModule(module);
            break;
        case DLL_THREAD_ATTACH:
            ClearPendingTempFile();
            break;
        case DLL_THREAD_DETACH:
            DeletePendingTempFile();
            break;
        case DLL_PROCESS_DETACH:
            ReleaseActivationContext();
            FreeProcessLanguageDll();
            break;
        default:
            break;
    }
    return TRUE;
}

// Always reports that the module may be unloaded.
extern "C" HRESULT WINAPI DllCanUnloadNow(void) { return S_OK; }
