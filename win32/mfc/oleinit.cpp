// The framework's OLE start-up calls. AfxOleInit initialises OLE once for
// a thread; AfxWinMain gives the application thread's back when it ends.
#include <afxdisp.h>

#include "mfc/afxstate.h"

namespace {

thread_local bool tOleInitialized = false;

}  // namespace

void AfxEnableControlContainer() {}

BOOL AfxOleInit() {
    if (tOleInitialized) return TRUE;
    if (FAILED(OleInitialize(nullptr))) return FALSE;
    tOleInitialized = true;
    return TRUE;
}

namespace afx {

void OleTerm() {
    if (!tOleInitialized) return;
    tOleInitialized = false;
    OleUninitialize();
}

}  // namespace afx
