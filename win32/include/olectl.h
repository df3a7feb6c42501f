// OLE controls: loading pictures, their types and attributes, and the
// controls' error codes.
#pragma once
#include "objbase.h"
#include "ocidl.h"

#define WINOLECTLAPI extern "C" __attribute__((visibility("default"))) HRESULT

// IPicture::get_Type.
#define PICTYPE_UNINITIALIZED (-1)
#define PICTYPE_NONE 0
#define PICTYPE_BITMAP 1
#define PICTYPE_METAFILE 2
#define PICTYPE_ICON 3
#define PICTYPE_ENHMETAFILE 4

// IPicture::get_Attributes.
#define PICTURE_SCALABLE 0x1L
#define PICTURE_TRANSPARENT 0x2L

#define FACILITY_CONTROL 0xa
#define STD_CTL_SCODE(n) MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, n)
#define CTL_E_INVALIDPROPERTYVALUE STD_CTL_SCODE(380)
#define CTL_E_INVALIDPICTURE STD_CTL_SCODE(481)  // 0x800A01E1

// Makes a picture object from the picture that starts at the stream's seek
// pointer: lSize bytes of it, or all the rest when lSize is 0. BMP, GIF (the
// first image) and JPEG data make bitmap pictures. fRunmode TRUE keeps no
// copy of the original format (KeepOriginalFormat is its opposite). riid is
// IID_IPicture or IID_IUnknown. E_POINTER for no stream or no lplpvObj,
// E_NOINTERFACE for another riid, CTL_E_INVALIDPICTURE for data that is no
// picture of these formats (PNG included) or is cut short, E_OUTOFMEMORY;
// *lplpvObj is null on failure.
WINOLECTLAPI OleLoadPicture(LPSTREAM lpstream, LONG lSize, BOOL fRunmode, REFIID riid, LPVOID* lplpvObj);
