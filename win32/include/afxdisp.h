// The framework's OLE start-up for a program: the control container and
// COM on the application's thread.
#pragma once
#include "afxwin.h"

// Lets the program's dialogs hold OLE controls. The layer's dialogs hold
// none (a template naming one fails to make the dialog, as any unknown
// control class does), so there is nothing to switch on.
void AfxEnableControlContainer();
