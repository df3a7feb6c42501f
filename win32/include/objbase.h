// The COM library of a thread, and memory streams.
#pragma once
#include "windows.h"
#include "objidl.h"
#include "unknwn.h"

#define WINOLEAPI extern "C" __attribute__((visibility("default"))) HRESULT
#define WINOLEAPI_(type) extern "C" __attribute__((visibility("default"))) type

// The threading model of CoInitializeEx, with option flags.
typedef enum tagCOINIT {
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_MULTITHREADED = 0x0,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8
} COINIT;

// Initialises COM on the calling thread. S_OK the first time, S_FALSE for
// each further call in the same model (every successful call is matched by
// a CoUninitialize), RPC_E_CHANGED_MODE when the thread is already in the
// other model (not counted), E_INVALIDARG for a reserved pointer or unknown
// flags. CoInitialize is the apartment model.
WINOLEAPI CoInitialize(LPVOID pvReserved);
WINOLEAPI CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
// Undoes one successful initialisation of the thread; nothing when none is left.
WINOLEAPI_(void) CoUninitialize(void);

// A stream over a global memory block (hGlobal; a new empty moveable block
// when null). The stream's size starts as GlobalSize of the block and the
// block grows with writes; with fDeleteOnRelease the block is freed when the
// last stream on it (clones included) is released. E_INVALIDARG for no
// ppstm or a handle that is no block, E_OUTOFMEMORY when allocation fails.
WINOLEAPI CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM* ppstm);
// The block under a stream made by CreateStreamOnHGlobal; E_INVALIDARG for
// any other stream or a null argument.
WINOLEAPI GetHGlobalFromStream(LPSTREAM pstm, HGLOBAL* phglobal);
