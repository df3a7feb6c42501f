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

// --- Objects of a class, and the task allocator -------------------------------

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000002-0000-0000-C000-000000000046}
inline constexpr IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

interface IClassFactory : public IUnknown {
    STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) PURE;
    STDMETHOD(LockServer)(BOOL fLock) PURE;
};

interface IMalloc : public IUnknown {
    STDMETHOD_(void*, Alloc)(SIZE_T cb) PURE;
    STDMETHOD_(void*, Realloc)(void* pv, SIZE_T cb) PURE;
    STDMETHOD_(void, Free)(void* pv) PURE;
    STDMETHOD_(SIZE_T, GetSize)(void* pv) PURE;
    STDMETHOD_(int, DidAlloc)(void* pv) PURE;
    STDMETHOD_(void, HeapMinimize)() PURE;
};
typedef IMalloc* LPMALLOC;

typedef enum tagCLSCTX {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
} CLSCTX;
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

// The registry form of a GUID, "{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}" (upper
// case, in braces), and its terminator: returns the characters written, 39,
// or 0 when `cchMax` is smaller.
WINOLEAPI_(int) StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);

// Memory that COM hands between a callee and its caller.
WINOLEAPI_(LPVOID) CoTaskMemAlloc(SIZE_T cb);
WINOLEAPI_(LPVOID) CoTaskMemRealloc(LPVOID pv, SIZE_T cb);
WINOLEAPI_(void) CoTaskMemFree(LPVOID pv);
WINOLEAPI CoGetMalloc(DWORD dwMemContext, LPMALLOC* ppMalloc);

// An object of a class registered with an in-process server: the class's
// key HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32 names the module, which is
// loaded and asked through its DllGetClassObject. CO_E_NOTINITIALIZED on a
// thread without COM, REGDB_E_CLASSNOTREG for a class without a server of a
// context asked for, CLASS_E_NOAGGREGATION for an outer object, and the
// error of the class factory otherwise.
WINOLEAPI CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved, REFIID riid, LPVOID* ppv);
WINOLEAPI CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);

