// The root COM interface, IUnknown, and the macros interfaces are declared
// with. An interface is a struct of pure virtual methods in the order the
// interface defines them; an object hands out pointers to it through
// QueryInterface and lives while its reference count is above zero.
#pragma once
#include "guiddef.h"
#include "winerror.h"

#define interface struct
#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define PURE = 0
#define THIS_
#define THIS void

// {00000000-0000-0000-C000-000000000046}
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

interface IUnknown {
    // S_OK with an AddRef'd pointer in *ppvObject; E_NOINTERFACE with null
    // for an interface the object does not have; E_POINTER for no ppvObject.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) PURE;
    // Both return the new count (for information only).
    STDMETHOD_(ULONG, AddRef)() PURE;
    STDMETHOD_(ULONG, Release)() PURE;
};
typedef IUnknown* LPUNKNOWN;
