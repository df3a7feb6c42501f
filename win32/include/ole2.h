// The OLE library of a thread.
#pragma once
#include "objbase.h"

// Initialises COM in the apartment model and OLE on the calling thread, with
// CoInitializeEx's result: S_OK, S_FALSE when COM was already initialised on
// the thread, RPC_E_CHANGED_MODE when it is in the multithreaded model.
// Every successful call is matched by an OleUninitialize.
WINOLEAPI OleInitialize(LPVOID pvReserved);
WINOLEAPI_(void) OleUninitialize(void);
