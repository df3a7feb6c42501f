// GDI objects and menus as framework objects. An object the program makes
// owns its handle (the destructor deletes it); FromHandle gives a temporary
// object of the requested class that only wraps the handle, kept by the
// thread until its loop next goes idle outside window procedures.
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "mfc/afxstate.h"

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNCREATE(CMenu, CObject)
IMPLEMENT_DYNCREATE(CDC, CObject)

namespace {

// The thread's temporary GDI objects, DCs and menus, by handle; a handle
// may have objects of several classes.
struct Temporaries {
    std::unordered_map<HGDIOBJ, std::vector<std::unique_ptr<CGdiObject>>> gdi;
    std::unordered_map<HDC, std::unique_ptr<CDC>> dcs;
    std::unordered_map<HMENU, std::unique_ptr<CMenu>> menus;

    void Clear() {
        for (auto& entry : gdi)
            for (auto& object : entry.second) object->Detach();
        for (auto& entry : dcs) entry.second->Detach();
        for (auto& entry : menus) entry.second->Detach();
        gdi.clear();
        dcs.clear();
        menus.clear();
    }
    ~Temporaries() { Clear(); }
};
thread_local Temporaries tTemporaries;

template <class T>
T* TemporaryGdi(HGDIOBJ handle) {
    if (!handle) return nullptr;
    auto& objects = tTemporaries.gdi[handle];
    for (auto& object : objects) {
        if (typeid(*object) == typeid(T)) return static_cast<T*>(object.get());
    }
    auto object = std::make_unique<T>();
    object->m_hObject = handle;
    T* result = object.get();
    objects.push_back(std::move(object));
    return result;
}

}  // namespace

namespace afx {

void FreeTemporaryGdiObjects() { tTemporaries.Clear(); }

}  // namespace afx

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject) { return TemporaryGdi<CGdiObject>(hObject); }
CPen* CPen::FromHandle(HPEN hPen) { return TemporaryGdi<CPen>(hPen); }
CBrush* CBrush::FromHandle(HBRUSH hBrush) { return TemporaryGdi<CBrush>(hBrush); }
CFont* CFont::FromHandle(HFONT hFont) { return TemporaryGdi<CFont>(hFont); }
CBitmap* CBitmap::FromHandle(HBITMAP hBitmap) { return TemporaryGdi<CBitmap>(hBitmap); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) {
    if (!hObject) return FALSE;
    DeleteObject();
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ handle = m_hObject;
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int nIndex) {
    HGDIOBJ stock = ::GetStockObject(nIndex);
    if (!stock) return FALSE;
    DeleteObject();
    m_hObject = stock;  // deleting a stock object does nothing
    return TRUE;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const { return ::GetObjectW(m_hObject, nCount, lpObject); }

BOOL CBrush::CreateSysColorBrush(int nIndex) {
    // A system colour brush is the system's; this object makes its own.
    return CreateSolidBrush(::GetSysColor(nIndex));
}

BOOL CBitmap::LoadBitmap(LPCWSTR lpszResourceName) {
    return Attach(::LoadBitmapW(AfxFindResourceHandle(lpszResourceName, RT_BITMAP), lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCEW(nIDResource)); }

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight) {
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU hMenu) {
    if (!hMenu) return nullptr;
    auto& slot = tTemporaries.menus[hMenu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = hMenu;
    }
    return slot.get();
}

BOOL CMenu::Attach(HMENU hMenu) {
    if (!hMenu || m_hMenu) return FALSE;
    m_hMenu = hMenu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    return ::DestroyMenu(Detach());
}

CDC* CDC::FromHandle(HDC hDC) {
    if (!hDC) return nullptr;
    auto& slot = tTemporaries.dcs[hDC];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = slot->m_hAttribDC = hDC;
    }
    return slot.get();
}
