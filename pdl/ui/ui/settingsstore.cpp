// The settings stores over the settings file, the counted store handles and
// the custom paper lookup.
#include "ui/ui/settingsstore.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <shlobj.h>
#include <string>
#include <vector>

#include "ui/ui/contextdevmode.h"
#include "ui/ui/devmode.h"
#include "ui/ui/devmodemerge.h"
#include "ui/ui/papertable.h"
#include "ui/ui/resdll.h"
#include "ui/ui/userfilepath.h"

namespace {

struct CfgFileFree {
    void operator()(CfgFile* file) const { CfgFile_Free(file); }
};
using FilePtr = std::unique_ptr<CfgFile, CfgFileFree>;

const WCHAR kParamObject[] = u"UIParam";
const WCHAR kCurrentObject[] = u"cursetting";

bool NameFits(LPCWSTR name) { return name && lstrlenW(name) <= SETTINGS_NAME_CHARS; }

// The settings file as far as it can be read: a damaged file gives the
// entries read whole before the damage. Such a tree holds less than the
// file, which is kept aside before the tree is written over it.
struct SettingsTree {
    FilePtr file;
    BOOL damaged = FALSE;
    explicit operator bool() const { return file != nullptr; }
    CfgFile* get() const { return file.get(); }
};

SettingsTree LoadSettingsFile(LPCWSTR path) {
    SettingsTree tree;
    tree.file.reset(CfgFile_LoadReadable(path, &tree.damaged));
    return tree;
}

SettingsTree LoadSettingsFile() {
    WCHAR path[MAX_PATH];
    if (!GetSettingsFilePath(path)) return {};
    return LoadSettingsFile(path);
}

// The copy of a settings file kept beside it before a tree that holds less
// than the file is written over it.
std::u16string AsidePath(LPCWSTR path) { return std::u16string(path) + u".bad"; }

// Writes the tree back. A tree read from a damaged file is written only once
// the file as it was is kept beside it, so that nothing it held is lost.
bool SaveSettingsFile(const SettingsTree& tree) {
    if (tree.damaged) {
        const std::u16string aside = AsidePath(tree.file->path);
        if (aside.size() >= MAX_PATH || !CopyFileW(tree.file->path, aside.c_str(), FALSE)) return false;
    }
    return CfgFile_Save(tree.get()) != FALSE;
}

// "cfgobj\UIParam\<container>", or none.
CfgObject* FindContainer(CfgFile* file, LPCWSTR container) {
    CfgObject* param = CfgObject_FindChild(file->root.get(), kParamObject, TRUE);
    return param ? CfgObject_FindChild(param, container, TRUE) : nullptr;
}

// Replaces the entry `name` of `container` with `size` bytes of `record`,
// appended at the end of the list.
bool PutRecord(CfgObject* container, LPCWSTR name, const void* record, INT size) {
    CfgObject_RemoveChild(container, name, TRUE);
    return CfgObject_AddChild(container, name, "binary", record, size) != nullptr;
}

// Repairs a watermark or paper record as the private part's own are: the
// record is checked inside a private part of defaults.
void RepairWatermark(WatermarkRecord* mark) {
    auto scratch = std::make_unique<PrivateDevmode>();
    SetPrivateDevmodeDefaults(scratch.get(), nullptr);
    scratch->WatermarkData = *mark;
    ValidatePrivateDevmode(scratch.get());
    *mark = scratch->WatermarkData;
}

// A saved size keeps its code through the repair: the store gives each saved
// size a code of its own (CustomSizeStore::LoadSizes).
void RepairCustomPaper(CustomPaperRecord* paper) {
    auto scratch = std::make_unique<PrivateDevmode>();
    SetPrivateDevmodeDefaults(scratch.get(), nullptr);
    scratch->CustomPaperSize[0] = *paper;
    ValidatePrivateDevmode(scratch.get());
    const INT32 code = paper->paperCode;
    *paper = scratch->CustomPaperSize[0];
    paper->paperCode = code;
}

// The settings a favourite record gives `context`: the stored bytes as they
// stand, private part first, then checked as a whole devmode of this driver
// is (ValidateUiDevmode), with the context's device name, the fields every
// devmode of this driver holds, a TrueType option the driver knows, and a
// paper the driver knows with its size and form name (a custom size keeps the
// size and form name stored with it). The result is written into `image`
// (private part first).
void CheckFavorite(const BYTE* record, const UiContext* context, BYTE* image) {
    auto checked = std::make_unique<UiContext>();
    checked->priv = &checked->devmode.priv;
    checked->pub = &checked->devmode.pub;
    LoadDevmodeIntoContext(checked.get(), record);
    DEVMODEW& pub = checked->devmode.pub;
    ValidateUiDevmode(&checked->devmode);
    lstrcpynW(pub.dmDeviceName, context->pub->dmDeviceName, CCHDEVICENAME);
    pub.dmFields |= UI_DEVMODE_FIELDS;
    if (pub.dmTTOption < DMTT_BITMAP || pub.dmTTOption > DMTT_DOWNLOAD_OUTLINE) pub.dmTTOption = DMTT_BITMAP;
    SetDevmodePaper(&pub, pub.dmPaperSize, &pub, &checked->devmode.priv);
    StoreContextDevmode(checked.get(), image);
}

// Moves a file of which nothing can be read aside, so that a new one can take
// its place.
bool SetAside(LPCWSTR path) {
    const std::u16string aside = AsidePath(path);
    return aside.size() < MAX_PATH && MoveFileExW(path, aside.c_str(), MOVEFILE_REPLACE_EXISTING);
}

// Every store operation loads, changes and rewrites the whole file; they run
// one at a time, in this process and across the machine's processes, so that
// two sheets or programs saving at once do not drop each other's change.
std::mutex& FileLock() {
    static std::mutex lock;
    return lock;
}

class FileGuard {
public:
    FileGuard() : local_(FileLock()) {
        machine_ = CreateMutexW(nullptr, FALSE, SETTINGS_FILE_MUTEX);
        if (!machine_) return;
        const DWORD wait = WaitForSingleObject(machine_, INFINITE);
        // A program that ended while it held the lock left a whole file: its
        // writes replace the file at once.
        held_ = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
    }
    ~FileGuard() {
        if (held_) ReleaseMutex(machine_);
        if (machine_) CloseHandle(machine_);
    }
    FileGuard(const FileGuard&) = delete;
    FileGuard& operator=(const FileGuard&) = delete;

private:
    std::lock_guard<std::mutex> local_;
    HANDLE machine_ = nullptr;
    bool held_ = false;
};

std::mutex& StoreMapLock() {
    static std::mutex lock;
    return lock;
}
std::map<SettingsStore*, INT>& StoreMap() {
    static std::map<SettingsStore*, INT> counts;
    return counts;
}

}  // namespace

BOOL GetSettingsFilePath(LPWSTR buffer) { return GetUserDriverFilePath(u"settings.dat", buffer, TRUE); }

INT SettingsStore::SaveRecord(LPCWSTR name, const void* record, INT size) {
    if (!NameFits(name) || !record || size <= 0) return 0;
    FileGuard guard;
    SettingsTree file = LoadSettingsFile();
    if (!file) return 0;
    CfgObject* container = FindContainer(file.get(), container_);
    if (!container || !PutRecord(container, name, record, size)) return 0;
    return SaveSettingsFile(file) ? 1 : 0;
}

INT SettingsStore::LoadRecord(LPCWSTR name, void* out, INT size) {
    if (!NameFits(name) || !out || size <= 0) return 0;
    FileGuard guard;
    SettingsTree file = LoadSettingsFile();
    if (!file) return 0;
    CfgObject* container = FindContainer(file.get(), container_);
    CfgObject* entry = container ? CfgObject_FindChild(container, name, TRUE) : nullptr;
    if (!entry || entry->len != size) return 0;
    std::memcpy(out, entry->data.data(), static_cast<size_t>(size));
    return 1;
}

INT SettingsStore::DeleteRecord(LPCWSTR name) {
    if (!NameFits(name)) return 0;
    FileGuard guard;
    SettingsTree file = LoadSettingsFile();
    if (!file) return 0;
    CfgObject* container = FindContainer(file.get(), container_);
    if (!container || !CfgObject_RemoveChild(container, name, TRUE)) return 0;
    return SaveSettingsFile(file) ? 1 : 0;
}

INT SettingsStore::ListRecordNames(SettingsName* names, INT count) {
    FileGuard guard;
    SettingsTree file = LoadSettingsFile();
    if (!file) return 0;
    CfgObject* container = FindContainer(file.get(), container_);
    if (!container) return 0;
    if (!names) return container->childobjs;
    return CfgObject_ListChildNames(container, names, count);
}

INT SettingsStore::EnsureObjects(BOOL withWatermarks) {
    FileGuard guard;
    WCHAR path[MAX_PATH];
    if (!GetSettingsFilePath(path)) return 0;
    SettingsTree file = LoadSettingsFile(path);
    // A file of which nothing can be read is kept aside and a new default
    // file takes its place. A damaged one keeps every entry that can be
    // read, and is kept aside when those are written back.
    if (!file && GetLastError() == ERROR_INVALID_DATA && SetAside(path)) file = LoadSettingsFile(path);
    if (!file) return 0;
    CfgObject* root = file.get()->root.get();
    // A file without its version gets it back, in its place before the
    // entries, which stay; the file as it was is kept aside.
    if (!CfgObject_FindChild(root, u"version", TRUE)) {
        static const char kVersion[] = "1.001";
        if (!CfgObject_AddChild(root, u"version", "string", kVersion, sizeof(kVersion))) return 0;
        std::rotate(root->children.begin(), root->children.end() - 1, root->children.end());
        file.damaged = TRUE;
    }
    auto ensure = [](CfgObject* parent, LPCWSTR name) -> CfgObject* {
        if (!parent) return nullptr;
        CfgObject* found = CfgObject_FindChild(parent, name, TRUE);
        return found ? found : CfgObject_AddChild(parent, name, "null", nullptr, 0);
    };
    CfgObject* param = ensure(root, kParamObject);
    bool all = ensure(param, u"savesetting") && ensure(param, kCurrentObject) && ensure(param, u"cuspapersetting");
    if (withWatermarks) all = ensure(param, u"watermarksetting") && all;
    if (!SaveSettingsFile(file)) return 0;
    return all ? 1 : 0;
}

// Favourites.

INT UiParamStore::Save(LPCWSTR name, const void* context, INT) {
    std::vector<BYTE> record(FAVORITE_RECORD_SIZE, 0);
    if (!StoreContextDevmode(static_cast<const UiContext*>(context), record.data())) return 0;
    return SaveRecord(name, record.data(), FAVORITE_RECORD_SIZE);
}

INT UiParamStore::Delete(LPCWSTR name) { return DeleteRecord(name); }

INT UiParamStore::Load(LPCWSTR name, void* context, INT) {
    auto* target = static_cast<UiContext*>(context);
    if (!target || !target->priv || !target->pub) return 0;
    std::vector<BYTE> record(FAVORITE_RECORD_SIZE);
    if (!LoadRecord(name, record.data(), FAVORITE_RECORD_SIZE)) return 0;
    std::vector<BYTE> image(CONTEXT_DEVMODE_IMAGE_SIZE);
    CheckFavorite(record.data(), target, image.data());
    return LoadDevmodeIntoContext(target, image.data()) ? 1 : 0;
}

INT UiParamStore::SaveCurrent(LPCWSTR name, const void* context) {
    if (!NameFits(name)) return 0;
    std::vector<BYTE> record(FAVORITE_RECORD_SIZE, 0);
    if (!StoreContextDevmode(static_cast<const UiContext*>(context), record.data())) return 0;
    FileGuard guard;
    SettingsTree file = LoadSettingsFile();
    if (!file) return 0;
    CfgObject* current = FindContainer(file.get(), kCurrentObject);
    if (!current) return 0;
    // One current entry: the one before goes.
    if (!current->children.empty()) {
        current->children.pop_back();
        current->childobjs = static_cast<INT32>(current->children.size());
    }
    if (!CfgObject_AddChild(current, name, "binary", record.data(), FAVORITE_RECORD_SIZE)) return 0;
    return SaveSettingsFile(file) ? 1 : 0;
}

INT UiParamStore::ListNames(SettingsName* names, INT count) { return ListRecordNames(names, count); }
INT UiParamStore::EnsureFile() { return EnsureObjects(FALSE); }

// Watermarks.

INT WatermarkStore::Save(LPCWSTR name, const void* record, INT size) { return SaveRecord(name, record, size); }
INT WatermarkStore::Delete(LPCWSTR name) { return DeleteRecord(name); }

INT WatermarkStore::Load(LPCWSTR name, void* record, INT size) {
    if (!LoadRecord(name, record, size)) return 0;
    if (size == sizeof(WatermarkRecord)) RepairWatermark(static_cast<WatermarkRecord*>(record));
    return 1;
}

INT WatermarkStore::ListNames(SettingsName* names, INT count) { return ListRecordNames(names, count); }
INT WatermarkStore::EnsureFile() { return EnsureObjects(TRUE); }

// Custom paper sizes.

INT CustomSizeStore::Save(LPCWSTR name, const void* record, INT size) {
    if (size != sizeof(CustomPaperRecord)) return 0;
    return SaveRecord(name, record, size);
}

INT CustomSizeStore::Delete(LPCWSTR name) { return DeleteRecord(name); }

INT CustomSizeStore::Load(LPCWSTR name, void* record, INT size) {
    if (size < static_cast<INT>(sizeof(CustomPaperRecord))) return 0;
    if (!LoadRecord(name, record, sizeof(CustomPaperRecord))) return 0;
    RepairCustomPaper(static_cast<CustomPaperRecord*>(record));
    return 1;
}

INT CustomSizeStore::ListNames(SettingsName* names, INT count) { return ListRecordNames(names, count); }

INT CustomSizeStore::LoadSizes(std::vector<SavedCustomSize>* sizes) {
    if (!sizes) return 0;
    sizes->clear();
    FileGuard guard;
    SettingsTree file = LoadSettingsFile();
    if (!file) return 0;
    CfgObject* container = FindContainer(file.get(), container_);
    if (!container || container->children.empty()) return 0;
    const INT32 count = static_cast<INT32>(container->children.size());
    std::vector<SettingsName> names(static_cast<size_t>(count));
    CfgObject_ListChildNames(container, names.data(), count);

    // The entries that hold a record, and the codes they keep.
    std::vector<CfgObject*> entries;
    std::vector<SavedCustomSize> found;
    bool taken[CUSTOM_PAPER_COUNT] = {};
    std::vector<bool> keeps;
    for (INT32 i = 0; i < count; ++i) {
        CfgObject* entry = container->children[static_cast<size_t>(i)].get();
        if (entry->len != static_cast<INT32>(sizeof(CustomPaperRecord))) continue;
        SavedCustomSize size{};
        lstrcpynW(size.name, names[static_cast<size_t>(i)], ARRAYSIZE(size.name));
        std::memcpy(&size.record, entry->data.data(), sizeof(CustomPaperRecord));
        RepairCustomPaper(&size.record);
        const INT32 code = size.record.paperCode;
        const bool keep = IsCustomPaperCode(code) && !taken[code - CUSTOM_PAPER_FIRST];
        if (keep) taken[code - CUSTOM_PAPER_FIRST] = true;
        entries.push_back(entry);
        found.push_back(size);
        keeps.push_back(keep);
    }
    // The others take the lowest free codes, in list order.
    bool changed = false;
    INT free = 0;
    for (size_t i = 0; i < found.size(); ++i) {
        if (!keeps[i]) {
            while (free < CUSTOM_PAPER_COUNT && taken[free]) ++free;
            if (free == CUSTOM_PAPER_COUNT) continue;
            taken[free] = true;
            found[i].record.paperCode = CUSTOM_PAPER_FIRST + free;
            std::memcpy(entries[i]->data.data() + offsetof(CustomPaperRecord, paperCode), &found[i].record.paperCode,
                        sizeof(found[i].record.paperCode));
            changed = true;
        }
        sizes->push_back(found[i]);
    }
    if (changed) SaveSettingsFile(file);
    return static_cast<INT>(sizes->size());
}
INT CustomSizeStore::EnsureFile() { return EnsureObjects(TRUE); }

// Counted handles.

StoreRef::StoreRef(SettingsStore* store) : store_(store) {
    if (!store_) return;
    std::lock_guard<std::mutex> guard(StoreMapLock());
    ++StoreMap()[store_];
}

StoreRef& StoreRef::operator=(const StoreRef& other) {
    if (store_ == other.store_) return *this;
    Release();
    store_ = other.store_;
    if (store_) {
        std::lock_guard<std::mutex> guard(StoreMapLock());
        ++StoreMap()[store_];
    }
    return *this;
}

void StoreRef::Release() {
    if (!store_) return;
    SettingsStore* doomed = nullptr;
    {
        std::lock_guard<std::mutex> guard(StoreMapLock());
        auto it = StoreMap().find(store_);
        if (it != StoreMap().end() && --it->second <= 0) {
            StoreMap().erase(it);
            doomed = store_;
        }
    }
    store_ = nullptr;
    delete doomed;
}

INT StoreRef::CountOf(const SettingsStore* store) {
    std::lock_guard<std::mutex> guard(StoreMapLock());
    auto it = StoreMap().find(const_cast<SettingsStore*>(store));
    return it == StoreMap().end() ? 0 : it->second;
}

INT FindCustomPaperById(INT paperId, CustomPaperRecord* out) {
    if (!out) return 0;
    CustomSizeStore store;
    std::vector<SavedCustomSize> sizes;
    store.LoadSizes(&sizes);
    const INT16 wanted = static_cast<INT16>(paperId);
    for (const SavedCustomSize& size : sizes) {
        *out = size.record;
        if (size.record.paperCode == wanted) return 1;
    }
    return 0;
}
