// The shell's link object (CLSID_ShellLink): IShellLinkW holds a shortcut's
// target, arguments, working folder, description, icon and show command;
// IPersistFile saves it to a .lnk file in the documented format
// (lnkformat.h) and loads one back. shell32's DllGetClassObject serves it to
// CoCreateInstance.
#include <objbase.h>
#include <shobjidl.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "shell32/lnkformat.h"

namespace {

using w32::shell::ShellLinkData;

// Copies a text into a caller's buffer of cch characters, cut to fit.
HRESULT CopyText(const std::u16string& text, LPWSTR buffer, int cch) {
    // cch counts characters including the terminator, so it must be at least 1.
    if (!buffer || cch <= 0) return E_INVALIDARG;
    // Cut to cch-1 so that the terminator fits: "abcdef" with cch 4 yields "abc".
    const size_t length = std::min(text.size(), size_t(cch - 1));
    std::memcpy(buffer, text.data(), length * sizeof(WCHAR));
    buffer[length] = 0;
    return S_OK;
}

// A null text fails and changes nothing. An empty text is stored and marks the link dirty.
HRESULT SetText(std::u16string& field, LPCWSTR text, bool& dirty) {
    if (!text) return E_INVALIDARG;
    field = text;
    dirty = true;
    return S_OK;
}

// A reference-counted object holding one ShellLinkData. The setters change link_ and set dirty_;
// Load replaces link_ with a decoded file, and Save encodes it. file_ is the name used when Save
// gets no name.
class ShellLink final : public IShellLinkW, public IPersistFile {
public:
    // IUnknown, shared by both interfaces.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // IUnknown is answered through the IShellLinkW base, so every query for it returns the
        // same pointer.
        if (riid == IID_IUnknown || riid == IID_IShellLinkW) {
            *ppv = static_cast<IShellLinkW*>(this);
        } else if (riid == IID_IPersistFile || riid == IID_IPersist) {
            *ppv = static_cast<IPersistFile*>(this);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        // Each successful query adds a reference that the caller must release.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --references_;
        // left is copied before the delete, because the members are gone afterwards. The private
        // destructor makes Release the only way to free the object.
        if (left == 0) delete this;
        return left;
    }

    // IShellLinkW.
    STDMETHODIMP GetPath(LPWSTR pszFile, int cch, WIN32_FIND_DATAW* pfd, DWORD) override {
        // A bad buffer fails before pfd is touched.
        if (HRESULT result = CopyText(link_.target, pszFile, cch); FAILED(result)) return result;
        if (pfd) {
            std::memset(pfd, 0, sizeof(*pfd));
            pfd->dwFileAttributes = link_.fileAttributes;
            pfd->ftCreationTime = link_.creation;
            pfd->ftLastAccessTime = link_.access;
            pfd->ftLastWriteTime = link_.write;
            pfd->nFileSizeLow = link_.fileSize;
            // The name after the last backslash, or the whole target when there is none:
            // "C:\dir\a.txt" gives "a.txt".
            const size_t slash = link_.target.rfind(u'\\');
            const std::u16string name = link_.target.substr(slash == std::u16string::npos ? 0 : slash + 1);
            CopyText(name, pfd->cFileName, MAX_PATH);
        }
        // The path is still copied, as an empty string, when S_FALSE reports no target.
        return link_.target.empty() ? S_FALSE : S_OK;
    }
    STDMETHODIMP GetIDList(PIDLIST_ABSOLUTE* ppidl) override {
        if (!ppidl) return E_INVALIDARG;
        *ppidl = link_.target.empty() ? nullptr : ILCreateFromPathW(link_.target.c_str());
        return *ppidl ? S_OK : S_FALSE;
    }
    STDMETHODIMP SetIDList(PCIDLIST_ABSOLUTE pidl) override {
        WCHAR path[MAX_PATH];
        // Only lists that SHGetPathFromIDListW turns into a path are accepted. The path is then
        // stored as SetPath stores it.
        if (!SHGetPathFromIDListW(pidl, path)) return E_INVALIDARG;
        return SetPath(path);
    }
    STDMETHODIMP GetDescription(LPWSTR pszName, int cch) override { return CopyText(link_.description, pszName, cch); }
    STDMETHODIMP SetDescription(LPCWSTR pszName) override { return SetText(link_.description, pszName, dirty_); }
    STDMETHODIMP GetWorkingDirectory(LPWSTR pszDir, int cch) override {
        return CopyText(link_.workingDirectory, pszDir, cch);
    }
    STDMETHODIMP SetWorkingDirectory(LPCWSTR pszDir) override {
        return SetText(link_.workingDirectory, pszDir, dirty_);
    }
    STDMETHODIMP GetArguments(LPWSTR pszArgs, int cch) override { return CopyText(link_.arguments, pszArgs, cch); }
    STDMETHODIMP SetArguments(LPCWSTR pszArgs) override { return SetText(link_.arguments, pszArgs, dirty_); }
    STDMETHODIMP GetHotkey(WORD* pwHotkey) override {
        if (!pwHotkey) return E_INVALIDARG;
        *pwHotkey = link_.hotkey;
        return S_OK;
    }
    STDMETHODIMP SetHotkey(WORD wHotkey) override {
        link_.hotkey = wHotkey;
        dirty_ = true;
        return S_OK;
    }
    STDMETHODIMP GetShowCmd(int* piShowCmd) override {
        if (!piShowCmd) return E_INVALIDARG;
        *piShowCmd = link_.showCommand;
        return S_OK;
    }
    STDMETHODIMP SetShowCmd(int iShowCmd) override {
        link_.showCommand = iShowCmd;
        dirty_ = true;
        return S_OK;
    }
    STDMETHODIMP GetIconLocation(LPWSTR pszIconPath, int cch, int* piIcon) override {
        // The index is written before the path is copied, so a bad buffer still sets *piIcon.
        if (!piIcon) return E_INVALIDARG;
        *piIcon = link_.iconIndex;
        return CopyText(link_.iconLocation, pszIconPath, cch);
    }
    STDMETHODIMP SetIconLocation(LPCWSTR pszIconPath, int iIcon) override {
        link_.iconIndex = iIcon;
        // A null path is taken as empty. That clears the icon location, so Save then writes no
        // icon string.
        return SetText(link_.iconLocation, pszIconPath ? pszIconPath : u"", dirty_);
    }
    STDMETHODIMP SetRelativePath(LPCWSTR pszPathRel, DWORD) override {
        return SetText(link_.relativePath, pszPathRel, dirty_);
    }
    // Finding a moved target is not done: the link is taken as it is.
    STDMETHODIMP Resolve(HWND, DWORD) override { return S_OK; }
    // Stored as given, with no check that the target exists.
    STDMETHODIMP SetPath(LPCWSTR pszFile) override { return SetText(link_.target, pszFile, dirty_); }

    // IPersistFile.
    STDMETHODIMP GetClassID(CLSID* pClassID) override {
        if (!pClassID) return E_POINTER;
        *pClassID = CLSID_ShellLink;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP Load(LPCOLESTR pszFileName, DWORD) override {
        if (!pszFileName) return E_INVALIDARG;
        // Other readers may share the file; writers may not.
        HANDLE file = CreateFileW(pszFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
        std::vector<BYTE> bytes;
        BYTE chunk[4096];
        DWORD read = 0;
        bool ok = true;
        // The loop ends when ReadFile fails or when a read returns 0 bytes at the end of the file.
        while ((ok = ReadFile(file, chunk, sizeof(chunk), &read, nullptr) != FALSE) && read > 0) {
            bytes.insert(bytes.end(), chunk, chunk + read);
            // A file larger than 1 MiB fails the load without being decoded.
            if (bytes.size() > (1u << 20)) ok = false;  // no link is that large
            if (!ok) break;
        }
        CloseHandle(file);
        ShellLinkData link;
        // A failed read or decode leaves link_, file_ and dirty_ as they were.
        if (!ok || !w32::shell::DecodeShellLink(bytes, link)) return E_FAIL;
        link_ = std::move(link);
        file_ = pszFileName;
        dirty_ = false;
        return S_OK;
    }
    STDMETHODIMP Save(LPCOLESTR pszFileName, BOOL fRemember) override {
        // A null name means the remembered file; with none remembered the call fails.
        const std::u16string path = pszFileName ? std::u16string(pszFileName) : file_;
        if (path.empty()) return E_INVALIDARG;
        // The target's attributes, times and size, as they are now.
        WIN32_FILE_ATTRIBUTE_DATA data{};
        // Works on a copy, so link_ changes only after the write succeeds.
        ShellLinkData link = link_;
        // If the target cannot be queried, the attributes and times already held are kept. Only
        // the low 32 bits of the size are stored.
        if (!link.target.empty() && GetFileAttributesExW(link.target.c_str(), GetFileExInfoStandard, &data)) {
            link.fileAttributes = data.dwFileAttributes;
            link.creation = data.ftCreationTime;
            link.access = data.ftLastAccessTime;
            link.write = data.ftLastWriteTime;
            link.fileSize = data.nFileSizeLow;
        }
        const std::vector<BYTE> bytes = w32::shell::EncodeShellLink(link);
        // CREATE_ALWAYS truncates an existing file, and no sharing is allowed while writing.
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
        DWORD written = 0;
        const BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        // The error is taken before CloseHandle can overwrite it.
        const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
        CloseHandle(file);
        if (!ok) return HRESULT_FROM_WIN32(error);
        if (written != bytes.size()) return STG_E_MEDIUMFULL;
        // On success the refreshed attributes, times and size become the link's own.
        link_ = link;
        // Saving a copy under another name with fRemember false keeps the current file and the
        // dirty state.
        if (fRemember || !pszFileName) {
            file_ = path;
            dirty_ = false;
        }
        return S_OK;
    }
    STDMETHODIMP SaveCompleted(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP GetCurFile(LPOLESTR* ppszFileName) override {
        if (!ppszFileName) return E_POINTER;
        // With no file, the default pattern "*.lnk" is returned along with S_FALSE. The caller
        // frees the string with CoTaskMemFree.
        const std::u16string name = file_.empty() ? u"*.lnk" : file_;
        *ppszFileName = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(WCHAR)));
        if (!*ppszFileName) return E_OUTOFMEMORY;
        std::memcpy(*ppszFileName, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
        return file_.empty() ? S_FALSE : S_OK;
    }

private:
    ~ShellLink() = default;
    // Starts at 1 for the creator's reference, which CreateInstance releases after its query.
    std::atomic<ULONG> references_{1};
    ShellLinkData link_;
    std::u16string file_;
    bool dirty_ = false;
};

class ShellLinkFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The factory lives as long as the module.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    // The counts are constants because the factory is a global that is never deleted.
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (pUnkOuter) return CLASS_E_NOAGGREGATION;
        // If the query succeeds, the caller holds the one remaining reference. If it fails,
        // Release drops the count to 0 and deletes the object.
        auto* link = new ShellLink;
        const HRESULT result = link->QueryInterface(riid, ppv);
        link->Release();
        return result;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

ShellLinkFactory gFactory;

}  // namespace

// The shell's classes for CoGetClassObject: the link object.
extern "C" __attribute__((visibility("default"))) HRESULT WINAPI DllGetClassObject(REFCLSID rclsid, REFIID riid,
                                                                                    LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // Only the link class is served.
    if (!(rclsid == CLSID_ShellLink)) return CLASS_E_CLASSNOTAVAILABLE;
    // No AddRef is needed, since the factory's counts are constant.
    return gFactory.QueryInterface(riid, ppv);
}
