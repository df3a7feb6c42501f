// CommonPropertySheetUIW: the common property-sheet host a printer driver's
// user interface runs in.
//
// The sheet is a tree of groups. The caller's PFNPROPSHEETUI is the top
// group; a group adds pages (CPSFUNC_ADD_PROPSHEETPAGEW, made at once by
// CreatePropertySheetPageW, or CPSFUNC_ADD_HPROPSHEETPAGE, whose page the
// host then owns) and groups of its own (CPSFUNC_ADD_PFNPROPSHEETUIW, whose
// INIT runs at once with lParam the lParamInit given). Each group's
// callback gets a PROPSHEETUI_INFO of its own, whose UserData and Result
// it keeps from call to call, and whose hComPropSheet names the group in
// its calls of pfnComPropSheet.
//
// In order: INIT of the top group (a result <= 0 ends everything with
// ERR_CPSUI_GETLASTERROR and the group's last error; nothing is shown),
// GET_INFO_HEADER of the top group (its title and flags make the sheet's:
// PSUIHDRF_PROPTITLE adds " Properties", PSUIHDRF_NOAPPLYNOW leaves out
// Apply), the sheet of every page in the order added, then DESTROY of every
// group, added groups before the group that added them (lParam TRUE when
// the sheet ended with changes applied). CPSFUNC_SET_RESULT from a group
// calls SET_RESULT of the group that added it, with a SETRESULT_INFO of
// the handle and result given, and answers what that call answers; the top
// group has nobody to tell (answer 1). CPSFUNC_GET_PAGECOUNT
// counts the pages of the group and of the groups under it;
// CPSFUNC_DELETE_HCOMPROPSHEET removes a page or group the group added
// before the sheet is shown. The other functions fail with 0 and
// ERROR_NOT_SUPPORTED, an unknown one with ERROR_INVALID_FUNCTION, and a
// handle that names no group with ERROR_INVALID_HANDLE.
#include <commctrl.h>
#include <compstui.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "comctl32/propsheetpage.h"

namespace w32 {

namespace {

struct Host;

struct Group {
    Host* host = nullptr;
    Group* parent = nullptr;
    PFNPROPSHEETUI callback = nullptr;
    PROPSHEETUI_INFO info{};
    std::vector<HPROPSHEETPAGE> pages;
    std::vector<std::unique_ptr<Group>> children;
    bool initialised = false;
};

struct Host {
    std::unique_ptr<Group> top;
    bool showing = false;  // the sheet owns the pages
};

std::mutex& GroupsLock() {
    static std::mutex lock;
    return lock;
}

std::set<Group*>& LiveGroups() {
    static std::set<Group*> groups;
    return groups;
}

Group* FindGroup(HANDLE handle) {
    std::lock_guard lock(GroupsLock());
    auto group = static_cast<Group*>(handle);
    return LiveGroups().count(group) ? group : nullptr;
}

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2);

std::unique_ptr<Group> MakeGroup(Host& host, Group* parent, PFNPROPSHEETUI callback, LPARAM lParamInit) {
    auto group = std::make_unique<Group>();
    group->host = &host;
    group->parent = parent;
    group->callback = callback;
    group->info.cbSize = sizeof(PROPSHEETUI_INFO);
    group->info.Version = PROPSHEETUI_INFO_VERSION;
    group->info.Flags = PSUIINFO_UNICODE;
    group->info.hComPropSheet = group.get();
    group->info.pfnComPropSheet = ComPropSheet;
    group->info.lParamInit = lParamInit;
    std::lock_guard lock(GroupsLock());
    LiveGroups().insert(group.get());
    return group;
}

LONG Call(Group& group, WORD reason, LPARAM lParam) {
    group.info.Reason = reason;
    return group.callback(&group.info, lParam);
}

// DESTROY to the groups under `group`, then to it (when its INIT
// succeeded); its pages the sheet did not take are destroyed.
void DestroyGroup(Group& group, bool applied) {
    for (auto& child : group.children) DestroyGroup(*child, applied);
    if (group.initialised) Call(group, PROPSHEETUI_REASON_DESTROY, applied);
    if (!group.host->showing)
        for (HPROPSHEETPAGE page : group.pages) DestroyPropertySheetPage(page);
    group.pages.clear();
    std::lock_guard lock(GroupsLock());
    LiveGroups().erase(&group);
}

// The group's INIT. False with the group's last error when it fails.
bool InitGroup(Group& group) {
    LONG result = Call(group, PROPSHEETUI_REASON_INIT, group.info.lParamInit);
    if (result > 0) {
        group.initialised = true;
        return true;
    }
    DWORD error = GetLastError();
    DestroyGroup(group, false);
    SetLastError(error ? error : ERROR_INVALID_FUNCTION);
    return false;
}

void CollectPages(const Group& group, std::vector<HPROPSHEETPAGE>& pages) {
    pages.insert(pages.end(), group.pages.begin(), group.pages.end());
    for (const auto& child : group.children) CollectPages(*child, pages);
}

LONG_PTR Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

LONG_PTR DeleteFromGroup(Group& group, LPARAM handle) {
    auto page = std::find(group.pages.begin(), group.pages.end(), reinterpret_cast<HPROPSHEETPAGE>(handle));
    if (page != group.pages.end()) {
        DestroyPropertySheetPage(*page);
        group.pages.erase(page);
        return 1;
    }
    for (auto child = group.children.begin(); child != group.children.end(); ++child) {
        if (reinterpret_cast<LPARAM>(child->get()) == handle) {
            DestroyGroup(**child, false);
            group.children.erase(child);
            return 1;
        }
    }
    return Fail(ERROR_INVALID_HANDLE);
}

LONG_PTR CALLBACK ComPropSheet(HANDLE hComPropSheet, UINT function, LPARAM lParam1, LPARAM lParam2) {
    Group* group = FindGroup(hComPropSheet);
    if (!group) return Fail(ERROR_INVALID_HANDLE);
    Host& host = *group->host;
    switch (function) {
        case CPSFUNC_ADD_PROPSHEETPAGEW: {
            if (host.showing) return Fail(ERROR_NOT_SUPPORTED);
            HPROPSHEETPAGE page = CreatePropertySheetPageW(reinterpret_cast<LPCPROPSHEETPAGEW>(lParam1));
            if (!page) return 0;
            group->pages.push_back(page);
            return reinterpret_cast<LONG_PTR>(page);
        }
        case CPSFUNC_ADD_HPROPSHEETPAGE: {
            if (host.showing) return Fail(ERROR_NOT_SUPPORTED);
            auto page = reinterpret_cast<HPROPSHEETPAGE>(lParam1);
            if (!IsLivePage(page)) return Fail(ERROR_INVALID_HANDLE);
            group->pages.push_back(page);
            return reinterpret_cast<LONG_PTR>(page);
        }
        case CPSFUNC_ADD_PFNPROPSHEETUIW: {
            if (host.showing) return Fail(ERROR_NOT_SUPPORTED);
            auto callback = reinterpret_cast<PFNPROPSHEETUI>(lParam1);
            if (!callback) return Fail(ERROR_INVALID_PARAMETER);
            std::unique_ptr<Group> child = MakeGroup(host, group, callback, lParam2);
            if (!InitGroup(*child)) return 0;
            Group* added = child.get();
            group->children.push_back(std::move(child));
            return reinterpret_cast<LONG_PTR>(added);
        }
        case CPSFUNC_GET_PAGECOUNT: {
            std::vector<HPROPSHEETPAGE> pages;
            CollectPages(*group, pages);
            return LONG_PTR(pages.size());
        }
        case CPSFUNC_SET_RESULT: {
            // The top group has no group above it to tell.
            if (!group->parent) return 1;
            SETRESULT_INFO result{};
            result.cbSize = sizeof(result);
            result.hSetResult = reinterpret_cast<HANDLE>(lParam1);
            result.Result = lParam2;
            return Call(*group->parent, PROPSHEETUI_REASON_SET_RESULT, reinterpret_cast<LPARAM>(&result));
        }
        case CPSFUNC_DELETE_HCOMPROPSHEET:
            if (host.showing) return Fail(ERROR_NOT_SUPPORTED);
            return DeleteFromGroup(*group, lParam1);
        default:
            if (function <= CPSFUNC_SET_FUSION_CONTEXT) {
                OutputDebugStringA(("common property sheet: function " + std::to_string(function) +
                                    " is not supported\n")
                                       .c_str());
                return Fail(ERROR_NOT_SUPPORTED);
            }
            return Fail(ERROR_INVALID_FUNCTION);
    }
}

// The sheet's caption from the top group's header.
std::u16string Caption(const PROPSHEETUI_INFO_HEADER& header) {
    std::u16string caption = header.pTitle ? std::u16string(header.pTitle) : std::u16string();
    if ((header.Flags & PSUIHDRF_PROPTITLE) && !(header.Flags & PSUIHDRF_EXACT_PTITLE)) caption += u" Properties";
    return caption;
}

}  // namespace

}  // namespace w32

LONG WINAPI CommonPropertySheetUIW(HWND hWndOwner, PFNPROPSHEETUI pfnPropSheetUI, LPARAM lParam, LPDWORD pResult) {
    using namespace w32;
    if (!pfnPropSheetUI || (hWndOwner && !IsWindow(hWndOwner))) {
        SetLastError(pfnPropSheetUI ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return ERR_CPSUI_GETLASTERROR;
    }
    Host host;
    host.top = MakeGroup(host, nullptr, pfnPropSheetUI, lParam);
    Group& top = *host.top;
    if (!InitGroup(top)) return ERR_CPSUI_GETLASTERROR;

    PROPSHEETUI_INFO_HEADER header{};
    header.cbSize = sizeof(header);
    header.hWndParent = hWndOwner;
    if (Call(top, PROPSHEETUI_REASON_GET_INFO_HEADER, reinterpret_cast<LPARAM>(&header)) <= 0) {
        DWORD error = GetLastError();
        DestroyGroup(top, false);
        SetLastError(error ? error : ERROR_INVALID_FUNCTION);
        return ERR_CPSUI_GETLASTERROR;
    }
    std::vector<HPROPSHEETPAGE> pages;
    CollectPages(top, pages);
    if (pages.empty()) {
        OutputDebugStringA("common property sheet: no group added a page\n");
        DestroyGroup(top, false);
        SetLastError(ERROR_INVALID_DATA);
        return ERR_CPSUI_GETLASTERROR;
    }

    std::u16string caption = Caption(header);
    PROPSHEETHEADERW sheet{};
    sheet.dwSize = sizeof(sheet);
    sheet.dwFlags = (header.Flags & PSUIHDRF_NOAPPLYNOW) ? PSH_NOAPPLYNOW : 0;
    sheet.hwndParent = hWndOwner;
    sheet.hInstance = header.hInst;
    sheet.pszCaption = caption.c_str();
    sheet.nPages = UINT(pages.size());
    sheet.phpage = pages.data();
    host.showing = true;
    INT_PTR shown = PropertySheetW(&sheet);
    DWORD error = GetLastError();

    DestroyGroup(top, shown >= 1);
    if (pResult) *pResult = DWORD(top.info.Result);
    if (shown < 0) {
        SetLastError(error);
        return ERR_CPSUI_GETLASTERROR;
    }
    return LONG(shown);
}
