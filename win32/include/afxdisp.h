// The framework's OLE start-up for a program: the control container and
// COM on the application's thread.
#pragma once
#include <ole2.h>

#include "afxwin.h"

// Lets the program's dialogs hold OLE controls. The layer's dialogs hold
// none (a template naming one fails to make the dialog, as any unknown
// control class does), so there is nothing to switch on.
void AfxEnableControlContainer();

// Initialises OLE on the calling thread (OleInitialize); FALSE when it
// cannot be (the thread is in COM's multithreaded model). A successful
// initialisation on the application's thread lasts until AfxWinMain ends,
// which gives it back (OleUninitialize); a second call adds nothing.
BOOL AfxOleInit();
