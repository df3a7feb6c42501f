// CreateActCtxW, AddRefActCtx and ReleaseActCtx: an activation context is
// made from a manifest and lives while it has references.
//
// The manifest comes from a module's RT_MANIFEST resource
// (ACTCTX_FLAG_RESOURCE_NAME_VALID with lpResourceName, an id or a name):
// the module hModule with ACTCTX_FLAG_HMODULE_VALID, or else the module file
// lpSource names, read as data for the call. Without a resource name,
// lpSource is a manifest file. cbSize must cover cbSize, dwFlags and
// lpSource, and every field a flag says is valid; the other fields are not
// read. A null record, an unknown flag, a field beyond cbSize, a missing
// source, or a module given without a resource name fail with
// ERROR_INVALID_PARAMETER; a missing file or resource with the loader's
// error (ERROR_FILE_NOT_FOUND, ERROR_RESOURCE_TYPE_NOT_FOUND,
// ERROR_RESOURCE_NAME_NOT_FOUND ...); a manifest that is not well formed,
// or names an assembly the machine does not have, with
// ERROR_SXS_CANT_GEN_ACTCTX and a line in the debug log saying why.
// ACTCTX_FLAG_SET_PROCESS_DEFAULT and ACTCTX_FLAG_SOURCE_IS_ASSEMBLYREF are
// not supported (ERROR_NOT_SUPPORTED). The language, processor, directory
// and application-name fields change nothing: the layer has one assembly of
// each name. Failure answers INVALID_HANDLE_VALUE.
//
// A new context has one reference; AddRefActCtx adds one and ReleaseActCtx
// takes one away, the last freeing it. Both ignore null,
// INVALID_HANDLE_VALUE and handles that name no live context.
#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "kernel32/actctx.h"
#include "machine/unicode.h"

namespace w32 {

namespace {

constexpr DWORD kKnownFlags = 0xFF;
constexpr DWORD kUnsupportedFlags = ACTCTX_FLAG_SET_PROCESS_DEFAULT | ACTCTX_FLAG_SOURCE_IS_ASSEMBLYREF;
// A manifest file larger than this is no manifest.
constexpr DWORD kLargestManifest = 1u << 20;

std::mutex& ContextsLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// Never destroyed: threads may release their contexts while the process ends.
std::set<ActivationContext*>& LiveContexts() {
    static auto* contexts = new std::set<ActivationContext*>;
    return *contexts;
}

HANDLE Fail(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

void Log(const std::string& line) { OutputDebugStringA(("activation context: " + line + "\n").c_str()); }

std::string Describe(LPCWSTR name) {
    if (!name) return "(none)";
    if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
    return ToUtf8(name);
}

// Whether the flag's field lies within the caller's record.
bool FieldFits(const ACTCTXW& record, size_t end) { return record.cbSize >= end; }

#define TAM_FIELD_END(field) (offsetof(ACTCTXW, field) + sizeof(ACTCTXW::field))

bool FlaggedFieldsFit(const ACTCTXW& r) {
    struct FlagField {
        DWORD flag;
        size_t end;
    };
    const FlagField fields[] = {
        {ACTCTX_FLAG_PROCESSOR_ARCHITECTURE_VALID, TAM_FIELD_END(wProcessorArchitecture)},
        {ACTCTX_FLAG_LANGID_VALID, TAM_FIELD_END(wLangId)},
        {ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID, TAM_FIELD_END(lpAssemblyDirectory)},
        {ACTCTX_FLAG_RESOURCE_NAME_VALID, TAM_FIELD_END(lpResourceName)},
        {ACTCTX_FLAG_APPLICATION_NAME_VALID, TAM_FIELD_END(lpApplicationName)},
        {ACTCTX_FLAG_HMODULE_VALID, TAM_FIELD_END(hModule)},
    };
    if (!FieldFits(r, TAM_FIELD_END(lpSource))) return false;
    for (const FlagField& f : fields)
        if ((r.dwFlags & f.flag) && !FieldFits(r, f.end)) return false;
    return true;
}

// The bytes of a module's manifest resource; false with the last error.
bool ReadManifestResource(HMODULE module, LPCWSTR name, std::vector<BYTE>& out) {
    HRSRC found = FindResourceW(module, name, RT_MANIFEST);
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    const auto* data = static_cast<const BYTE*>(loaded ? LockResource(loaded) : nullptr);
    if (!data) return false;
    out.assign(data, data + SizeofResource(module, found));
    return true;
}

bool ReadManifestFile(LPCWSTR path, std::vector<BYTE>& out) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(file, nullptr);
    bool read = false;
    if (size == INVALID_FILE_SIZE || size > kLargestManifest) {
        SetLastError(ERROR_SXS_CANT_GEN_ACTCTX);
        Log(ToUtf8(path) + ": too large for a manifest");
    } else {
        out.resize(size);
        DWORD got = 0;
        read = (size == 0 || ReadFile(file, out.data(), size, &got, nullptr)) && got == size;
    }
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return read;
}

}  // namespace

ActivationContext* AcquireActivationContext(HANDLE handle) {
    auto* context = static_cast<ActivationContext*>(handle);
    std::lock_guard lock(ContextsLock());
    if (!LiveContexts().count(context)) return nullptr;
    ++context->references;
    return context;
}

void ReleaseActivationContext(ActivationContext* context) {
    if (!context) return;
    {
        std::lock_guard lock(ContextsLock());
        if (!LiveContexts().count(context) || --context->references > 0) return;
        LiveContexts().erase(context);
    }
    delete context;
}

}  // namespace w32

HANDLE WINAPI CreateActCtxW(PCACTCTXW pActCtx) {
    using namespace w32;
    if (!pActCtx || (pActCtx->dwFlags & ~kKnownFlags) || !FlaggedFieldsFit(*pActCtx))
        return Fail(ERROR_INVALID_PARAMETER);
    const ACTCTXW& r = *pActCtx;
    if (r.dwFlags & kUnsupportedFlags) {
        Log("flags " + std::to_string(r.dwFlags & kUnsupportedFlags) + " are not supported");
        return Fail(ERROR_NOT_SUPPORTED);
    }
    const bool fromModule = r.dwFlags & (ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID);
    const bool givenModule = r.dwFlags & ACTCTX_FLAG_HMODULE_VALID;
    if (fromModule && (!(r.dwFlags & ACTCTX_FLAG_RESOURCE_NAME_VALID) || !r.lpResourceName))
        return Fail(ERROR_INVALID_PARAMETER);
    if (!givenModule && (!r.lpSource || !*r.lpSource)) return Fail(ERROR_INVALID_PARAMETER);

    std::vector<BYTE> manifest;
    std::string source;
    if (fromModule) {
        HMODULE module = r.hModule;
        if (!givenModule) {
            module = LoadLibraryExW(r.lpSource, nullptr, LOAD_LIBRARY_AS_DATAFILE);
            if (!module) return Fail(GetLastError());
        }
        const bool read = ReadManifestResource(module, r.lpResourceName, manifest);
        const DWORD error = GetLastError();
        if (!givenModule) FreeLibrary(module);
        if (!read) return Fail(error);
        source = (givenModule ? std::string("a module's") : ToUtf8(r.lpSource) + ":") + " manifest resource " +
                 Describe(r.lpResourceName);
    } else {
        if (!ReadManifestFile(r.lpSource, manifest)) return Fail(GetLastError());
        source = ToUtf8(r.lpSource);
    }

    auto context = new ActivationContext;
    std::string problem;
    if (!ReadManifest(manifest.data(), manifest.size(), context->dependencies, problem)) {
        delete context;
        Log(source + ": " + problem);
        return Fail(ERROR_SXS_CANT_GEN_ACTCTX);
    }
    for (const AssemblyReference& dependency : context->dependencies) {
        if (IsInstalledAssembly(dependency)) continue;
        Log(source + ": the assembly " + ToUtf8(dependency.name) + " version " + ToUtf8(dependency.version) +
            " is not on the machine");
        delete context;
        return Fail(ERROR_SXS_CANT_GEN_ACTCTX);
    }
    {
        std::lock_guard lock(ContextsLock());
        LiveContexts().insert(context);
    }
    return context;
}

void WINAPI AddRefActCtx(HANDLE hActCtx) {
    // The acquired reference is the one added.
    w32::AcquireActivationContext(hActCtx);
}

void WINAPI ReleaseActCtx(HANDLE hActCtx) {
    using namespace w32;
    ActivationContext* context = AcquireActivationContext(hActCtx);
    if (!context) return;
    // Once for the acquisition, once for the caller's reference.
    ReleaseActivationContext(context);
    ReleaseActivationContext(context);
}
