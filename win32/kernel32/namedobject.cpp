/*
 * Keeps the process's table of named events, mutexes and semaphores and turns a Create or Open
 * call into a handle. A name is checked by NameInSpace and keyed by the machine's folder plus the
 * name, then looked up under NamesLock. A live object found there gets a new handle; otherwise
 * `make` builds one, whose state is its own or, on a machine with a drive, the shared file's
 * mapping. The table holds weak pointers, and OnLastHandleClosed drops the entry with the last
 * handle.
 */
#include "kernel32/namedobject.h"

#include <map>
#include <mutex>

#include "kernel32/sharedobjects.h"
#include "machine/machine.h"

namespace w32 {

namespace {

// Allocated once and never deleted, so the lock stays usable while static objects are destroyed.
std::mutex& NamesLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// The process's objects by machine and name.
std::map<std::u16string, std::weak_ptr<NamedObject>>& Names() {
    static auto* names = new std::map<std::u16string, std::weak_ptr<NamedObject>>;
    return *names;
}

// Only ASCII A-Z in `text` is folded, so `prefix` must be lower case: "GLOBAL\x" matches
// u"global\\".
bool StartsWithFolded(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The name in the name space, or an error code.
DWORD NameInSpace(LPCWSTR name, std::u16string& result) {
    std::u16string_view text(name);
    // The length counts any "Global\" or "Local\" prefix too.
    if (text.size() > MAX_PATH) return ERROR_FILENAME_EXCED_RANGE;
    for (std::u16string_view prefix : {u"global\\", u"local\\"}) {
        if (StartsWithFolded(text, prefix)) {
            text.remove_prefix(prefix.size());
            // The loop strips one prefix at most: "Global\Local\x" keeps "Local\x", which then
            // fails on its backslash with ERROR_PATH_NOT_FOUND.
            if (text.empty()) return ERROR_INVALID_NAME;
            break;
        }
    }
    // No other folder of the object name space exists.
    if (text.find(u'\\') != std::u16string_view::npos) return ERROR_PATH_NOT_FOUND;
    result.assign(text);
    return ERROR_SUCCESS;
}

// The process's key of a name of the current machine.
std::u16string TableKey(const Machine& machine, const std::u16string& name) {
    // The '\0' keeps the folder apart from the name, so the same name on two machines gives two
    // keys.
    return machine.Folder().u16string() + u'\0' + name;
}

// A live object of this process under `key`, or null. Called with the names' lock held.
std::shared_ptr<NamedObject> Known(const std::u16string& key) {
    auto it = Names().find(key);
    // An entry whose object has died gives null here; the caller then makes a new object and
    // overwrites the entry.
    return it == Names().end() ? nullptr : it->second.lock();
}

HANDLE Fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

HANDLE Insert(std::shared_ptr<NamedObject> object, DWORD lastError) {
    HANDLE handle = InsertHandle(std::move(object));
    SetLastError(lastError);
    return handle;
}

}  // namespace

NamedObject::NamedObject() = default;

NamedObject::~NamedObject() = default;

// Another process that uses the machine may open the object and change it
// any time (it may be starting to): while one does, a wait for the object
// waits for it.
bool NamedObject::WaitsForOtherProcess() const { return presence_ && presence_->OthersPresent(); }

void NamedObject::OnLastHandleClosed() {
    if (key_.empty()) return;
    std::lock_guard lock(NamesLock());
    auto it = Names().find(key_);
    // Erases only its own entry, since a newer object under the same key may have replaced an
    // expired one.
    if (it != Names().end() && it->second.lock().get() == this) Names().erase(it);
}

HANDLE CreateNamedObject(LPCWSTR name, SyncType type, const std::function<std::shared_ptr<NamedObject>()>& make,
                         const std::function<void(SyncState&)>& layOut, bool* created) {
    // Set to false later only when an existing object is reused or the shared file was already
    // there.
    if (created) *created = true;
    // An unnamed object bypasses the table and keeps an empty key_, so OnLastHandleClosed ignores
    // it.
    if (!name || !*name) {
        auto object = make();
        object->State().type = type;
        layOut(object->State());
        return Insert(std::move(object), ERROR_SUCCESS);
    }
    std::u16string inSpace;
    if (DWORD error = NameInSpace(name, inSpace)) return Fail(error);
    Machine& machine = Machine::Current();
    const std::u16string key = TableKey(machine, inSpace);
    std::lock_guard lock(NamesLock());
    if (auto existing = Known(key)) {
        if (existing->State().type != type) return Fail(ERROR_INVALID_HANDLE);
        if (created) *created = false;
        return Insert(std::move(existing), ERROR_ALREADY_EXISTS);
    }
    auto object = make();
    bool made = true;
    // `made` tells whether the shared file was new; if another process made it first, the caller
    // gets ERROR_ALREADY_EXISTS.
    if (machine.HasDrive()) {
        if (DWORD error = SharedObjectFile::Open(machine.Folder(), inSpace, type, &layOut, object->shared_, made))
            return Fail(error);
        object->state_ = &object->shared_->State();
        object->presence_ = machine.Presence();
    } else {
        object->State().type = type;
        layOut(object->State());
    }
    object->key_ = key;
    Names()[key] = object;
    if (created) *created = made;
    return Insert(std::move(object), made ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
}

HANDLE OpenNamedObject(LPCWSTR name, SyncType type, const std::function<std::shared_ptr<NamedObject>()>& make) {
    if (!name) return Fail(ERROR_INVALID_PARAMETER);
    std::u16string inSpace;
    if (DWORD error = NameInSpace(name, inSpace)) return Fail(error);
    Machine& machine = Machine::Current();
    const std::u16string key = TableKey(machine, inSpace);
    std::lock_guard lock(NamesLock());
    if (auto existing = Known(key)) {
        if (existing->State().type != type) return Fail(ERROR_INVALID_HANDLE);
        // Unlike CreateNamedObject, a successful open does not set the last error.
        return InsertHandle(std::move(existing));
    }
    // Without a drive, the process's table is the whole name space, so a miss there means no such
    // object.
    if (!machine.HasDrive()) return Fail(ERROR_FILE_NOT_FOUND);
    auto object = make();
    bool made = false;
    // Opening passes no layout, since it must find an object that already exists.
    if (DWORD error = SharedObjectFile::Open(machine.Folder(), inSpace, type, nullptr, object->shared_, made))
        return Fail(error);
    object->state_ = &object->shared_->State();
    object->presence_ = machine.Presence();
    object->key_ = key;
    Names()[key] = object;
    return InsertHandle(std::move(object));
}

}  // namespace w32
