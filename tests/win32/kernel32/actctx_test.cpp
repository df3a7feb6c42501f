// Activation contexts: made from a module's manifest resource or from a
// manifest file, activated on a thread's stack in nesting order, and the
// assemblies the active one binds code to (the common controls' version).
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <string>

#include "kernel32/actctx.h"
#include "modules/testres.h"
#include "support/case_names.h"
#include "support/module_install.h"
#include "win32/kernel32/file_helpers.h"

namespace tam::test {
namespace {

// SetUp installs the manifest resource module at this path. kManifestFile is written only by the
// File case.
constexpr char16_t kLanguageModule[] = u"C:\\Program Files\\Korvan\\Tamtestenus.dll";
constexpr char16_t kManifestFile[] = u"C:\\Program Files\\Korvan\\app.manifest";
constexpr char16_t kCommonControls[] = u"Microsoft.Windows.Common-Controls";

// Every test starts with the manifest module installed and loaded. TearDown frees it before the
// base fixture tears down.
class ActivationContextTest : public FileTest {
protected:
    void SetUp() override {
        FileTest::SetUp();
        InstallModule(machine(), "TamTestManifests.res", kLanguageModule);
        module_ = LoadLibraryW(kLanguageModule);
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        FileTest::TearDown();
    }

    // Builds a full-size record naming resource id in the module at source. Callers then change
    // the size, flags or module to shape each case.
    static ACTCTXW FromResource(LPCWSTR source, int id) {
        ACTCTXW record{};
        record.cbSize = sizeof(record);
        record.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        record.lpSource = source;
        record.lpResourceName = MAKEINTRESOURCEW(id);
        return record;
    }
    // Makes a context from one of the loaded module's manifest resources. On failure it returns
    // INVALID_HANDLE_VALUE.
    HANDLE Create(int id) {
        ACTCTXW record = FromResource(kLanguageModule, id);
        return CreateActCtxW(&record);
    }

    HMODULE module_ = nullptr;
};

// --- Making a context ---------------------------------------------------------

enum class Source { Handle, Path, File };

// One way of making a context and what must follow. controls is null where creation fails, because
// it is then never read.
struct CreateCase {
    const char* name;
    Source source;
    int resource;
    DWORD error;                  // 0: made
    const char16_t* controls;     // the common controls' version bound inside it
};
// Prints only the case name, so gtest shows the case instead of dumping the struct's bytes.
void PrintTo(const CreateCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// ManifestWithoutDependencies binds nothing, so its expected version is empty. The File case uses
// resource 0 because it reads a file, not a resource.
const CreateCase kCreate[] = {
    {"ModuleHandleAndResource", Source::Handle, IDM_COMMON_CONTROLS_6, 0, u"6.0.0.0"},
    {"ModulePathAndResource", Source::Path, IDM_COMMON_CONTROLS_6, 0, u"6.0.0.0"},
    {"ManifestWithoutDependencies", Source::Path, IDM_NO_DEPENDENCY, 0, u""},
    {"ManifestFile", Source::File, 0, 0, u"6.0.0.0"},
    {"AssemblyTheMachineLacks", Source::Handle, IDM_UNKNOWN_ASSEMBLY, ERROR_SXS_CANT_GEN_ACTCTX, nullptr},
    {"ManifestNotWellFormed", Source::Path, IDM_BROKEN, ERROR_SXS_CANT_GEN_ACTCTX, nullptr},
    {"MissingResource", Source::Handle, 9, ERROR_RESOURCE_NAME_NOT_FOUND, nullptr},
};

class CreateFromManifest : public ActivationContextTest, public testing::WithParamInterface<CreateCase> {};

TEST_P(CreateFromManifest, MakesTheContextOrFailsWithTheReason) {
    const CreateCase& c = GetParam();
    ACTCTXW record = FromResource(kLanguageModule, c.resource);
    // The module handle takes the place of the path, so lpSource is cleared and
    // ACTCTX_FLAG_HMODULE_VALID is added.
    if (c.source == Source::Handle) {
        record.dwFlags |= ACTCTX_FLAG_HMODULE_VALID;
        record.lpSource = nullptr;
        record.hModule = module_;
    } else if (c.source == Source::File) {
        // Writes a manifest that depends on common controls 6.0.0.0. The flags are then cleared,
        // so lpSource is read as a manifest path and the resource name is ignored.
        PutHostFile(kManifestFile,
                    "<assembly xmlns='urn:schemas-microsoft-com:asm.v1' manifestVersion='1.0'><dependency>"
                    "<dependentAssembly><assemblyIdentity type='win32' name='Microsoft.Windows.Common-Controls' "
                    "version='6.0.0.0' publicKeyToken='6595b64144ccf1df'/></dependentAssembly></dependency>"
                    "</assembly>");
        record.dwFlags = 0;
        record.lpSource = kManifestFile;
    }
    // A marker value, so the error check proves that CreateActCtxW itself set the last error.
    SetLastError(0xdeadbeef);
    HANDLE context = CreateActCtxW(&record);
    if (c.error) {
        EXPECT_EQ(context, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
        return;
    }
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << GetLastError();
    ASSERT_NE(context, nullptr);
    // Making a context does not activate it. Nothing is bound until ActivateActCtx.
    EXPECT_EQ(w32::ActiveAssemblyVersion(kCommonControls), u"");
    ULONG_PTR cookie = 0;
    ASSERT_TRUE(ActivateActCtx(context, &cookie));
    // Each activation yields a nonzero cookie, which names its frame.
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(w32::ActiveAssemblyVersion(kCommonControls), c.controls);
    // Popping the only frame restores the empty binding.
    EXPECT_TRUE(DeactivateActCtx(0, cookie));
    EXPECT_EQ(w32::ActiveAssemblyVersion(kCommonControls), u"");
    ReleaseActCtx(context);
}

// Names each instance after its case, so test filters can select cases by name.
INSTANTIATE_TEST_SUITE_P(All, CreateFromManifest, testing::ValuesIn(kCreate),
                         [](const testing::TestParamInfo<CreateCase>& info) { return info.param.name; });

TEST_F(ActivationContextTest, BadRecordsAreRefused) {
    struct BadCase {
        const char* name;
        ULONG size;
        DWORD flags;
        const char16_t* source;
        int resource;
        DWORD error;
    };
    // beforeModule ends the record just before hModule, so hModule and every field after it fall
    // outside cbSize.
    const ULONG full = sizeof(ACTCTXW);
    const ULONG beforeModule = offsetof(ACTCTXW, hModule);
    // Each case breaks one rule: a size that leaves out a field a flag names, an unknown flag bit,
    // a missing resource name or source, a path that does not exist, or a request to set the
    // process default.
    const BadCase cases[] = {
        {"size 0", 0, ACTCTX_FLAG_RESOURCE_NAME_VALID, kLanguageModule, 2, ERROR_INVALID_PARAMETER},
        {"module beyond the size", beforeModule, ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID,
         nullptr, 2, ERROR_INVALID_PARAMETER},
        {"resource name beyond the size", offsetof(ACTCTXW, lpResourceName), ACTCTX_FLAG_RESOURCE_NAME_VALID,
         kLanguageModule, 2, ERROR_INVALID_PARAMETER},
        {"unknown flag", full, ACTCTX_FLAG_RESOURCE_NAME_VALID | 0x100, kLanguageModule, 2, ERROR_INVALID_PARAMETER},
        {"no resource name", full, ACTCTX_FLAG_RESOURCE_NAME_VALID, kLanguageModule, 0, ERROR_INVALID_PARAMETER},
        {"module without a resource name", full, ACTCTX_FLAG_HMODULE_VALID, nullptr, 2, ERROR_INVALID_PARAMETER},
        {"no source", full, ACTCTX_FLAG_RESOURCE_NAME_VALID, nullptr, 2, ERROR_INVALID_PARAMETER},
        {"missing module", full, ACTCTX_FLAG_RESOURCE_NAME_VALID, u"C:\\Program Files\\Korvan\\None.dll", 2,
         ERROR_MOD_NOT_FOUND},
        {"missing manifest file", full, 0, u"C:\\Program Files\\Korvan\\none.manifest", 0, ERROR_FILE_NOT_FOUND},
        {"process default", full, ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_SET_PROCESS_DEFAULT,
         kLanguageModule, 2, ERROR_NOT_SUPPORTED},
    };
    for (const BadCase& c : cases) {
        ACTCTXW record = FromResource(c.source, c.resource);
        record.cbSize = c.size;
        record.dwFlags = c.flags;
        // hModule is set in every case, but it is read only where both the flag and the size cover
        // it.
        record.hModule = module_;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CreateActCtxW(&record), INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    SetLastError(0xdeadbeef);
    // A null record is refused the same way.
    EXPECT_EQ(CreateActCtxW(nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    // A record that ends before the fields no flag names is read.
    ACTCTXW shorter = FromResource(kLanguageModule, IDM_COMMON_CONTROLS_6);
    // beforeModule still covers lpSource and lpResourceName, which is all that
    // ACTCTX_FLAG_RESOURCE_NAME_VALID needs, so the record is accepted.
    shorter.cbSize = beforeModule;
    HANDLE context = CreateActCtxW(&shorter);
    EXPECT_NE(context, INVALID_HANDLE_VALUE);
    ReleaseActCtx(context);
}

// --- The thread's stack ---------------------------------------------------------

TEST_F(ActivationContextTest, ContextsNestAndTheInnermostBinds) {
    HANDLE controls6 = Create(IDM_COMMON_CONTROLS_6);
    HANDLE plain = Create(IDM_NO_DEPENDENCY);
    ASSERT_NE(controls6, INVALID_HANDLE_VALUE);
    ASSERT_NE(plain, INVALID_HANDLE_VALUE);
    // Returns the thread's active context for comparison only. It releases the reference the call
    // returns with, and null means no context or an empty frame.
    auto current = [] {
        HANDLE handle = INVALID_HANDLE_VALUE;
        EXPECT_TRUE(GetCurrentActCtx(&handle));
        if (handle) ReleaseActCtx(handle);
        return handle;
    };
    EXPECT_EQ(current(), nullptr);

    // The common controls' context, the plain one inside it, the empty frame inside that.
    ULONG_PTR outer = 0, middle = 0, inner = 0;
    ASSERT_TRUE(ActivateActCtx(controls6, &outer));
    ASSERT_TRUE(ActivateActCtx(plain, &middle));
    // Activating null pushes an empty frame, which hides both outer contexts so nothing is bound.
    ASSERT_TRUE(ActivateActCtx(nullptr, &inner));
    // Each activation gets a cookie of its own.
    EXPECT_NE(outer, middle);
    EXPECT_NE(middle, inner);
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(w32::ActiveAssemblyVersion(kCommonControls), u"");

    // Another thread has a stack of its own.
    struct Seen {
        HANDLE handle = INVALID_HANDLE_VALUE;
    } seen;
    // The captureless lambda converts to a thread routine. The new thread reads its own active
    // context into seen, which must be null because frames belong to the thread that pushed them.
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID p) -> DWORD {
            GetCurrentActCtx(&static_cast<Seen*>(p)->handle);
            return 0;
        },
        &seen, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    // Waiting for the thread to end ensures seen has been written before it is checked.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(seen.handle, nullptr);

    // Frames are popped innermost first, and each reveals the one below: plain binds nothing, then
    // controls6 binds 6.0.0.0.
    EXPECT_TRUE(DeactivateActCtx(0, inner));
    EXPECT_EQ(current(), plain);
    EXPECT_EQ(w32::ActiveAssemblyVersion(kCommonControls), u"");
    EXPECT_TRUE(DeactivateActCtx(0, middle));
    EXPECT_EQ(current(), controls6);
    EXPECT_EQ(w32::ActiveAssemblyVersion(kCommonControls), u"6.0.0.0");
    EXPECT_TRUE(DeactivateActCtx(0, outer));
    EXPECT_EQ(current(), nullptr);
    ReleaseActCtx(controls6);
    ReleaseActCtx(plain);
}

TEST_F(ActivationContextTest, DeactivationOutOfOrderFailsUnlessForced) {
    HANDLE controls6 = Create(IDM_COMMON_CONTROLS_6);
    HANDLE plain = Create(IDM_NO_DEPENDENCY);
    ULONG_PTR outer = 0, inner = 0;
    ASSERT_TRUE(ActivateActCtx(controls6, &outer));
    ASSERT_TRUE(ActivateActCtx(plain, &inner));

    struct WrongCase {
        DWORD flags;
        ULONG_PTR cookie;
        DWORD error;
    };
    // Wrong attempts: the outer cookie while the inner frame is on top, a cookie no frame has
    // (refused even when forced), and a flags value the call does not know.
    const WrongCase wrong[] = {
        {0, outer, ERROR_SXS_EARLY_DEACTIVATION},
        {0, inner + 1000, ERROR_SXS_INVALID_DEACTIVATION},
        {DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION, inner + 1000, ERROR_SXS_INVALID_DEACTIVATION},
        {2, inner, ERROR_INVALID_PARAMETER},
    };
    for (const WrongCase& c : wrong) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DeactivateActCtx(c.flags, c.cookie)) << c.cookie;
        EXPECT_EQ(GetLastError(), c.error) << c.cookie;
        // The stack is as it was.
        HANDLE now = nullptr;
        // After each refusal plain must still be on top.
        GetCurrentActCtx(&now);
        EXPECT_EQ(now, plain);
        ReleaseActCtx(now);
    }

    // Forced, the outer frame goes with everything above it.
    EXPECT_TRUE(DeactivateActCtx(DEACTIVATE_ACTCTX_FLAG_FORCE_EARLY_DEACTIVATION, outer));
    // Forcing the outer cookie pops both frames, so the thread is left with no context.
    HANDLE now = INVALID_HANDLE_VALUE;
    EXPECT_TRUE(GetCurrentActCtx(&now));
    EXPECT_EQ(now, nullptr);
    SetLastError(0xdeadbeef);
    // inner's frame went with the outer one, so its cookie no longer names a frame.
    EXPECT_FALSE(DeactivateActCtx(0, inner));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SXS_INVALID_DEACTIVATION));
    ReleaseActCtx(controls6);
    ReleaseActCtx(plain);
}

TEST_F(ActivationContextTest, ActiveContextOutlivesItsCreatorsReference) {
    // Create's reference and the one from AddRef are both released, so only the activation keeps
    // the context alive.
    HANDLE context = Create(IDM_COMMON_CONTROLS_6);
    ASSERT_NE(context, INVALID_HANDLE_VALUE);
    ULONG_PTR cookie = 0;
    ASSERT_TRUE(ActivateActCtx(context, &cookie));
    AddRefActCtx(context);
    ReleaseActCtx(context);
    ReleaseActCtx(context);
    // The stack still holds it.
    EXPECT_EQ(w32::ActiveAssemblyVersion(kCommonControls), u"6.0.0.0");
    EXPECT_TRUE(DeactivateActCtx(0, cookie));
    // Gone with its last reference: no longer a handle to activate.
    SetLastError(0xdeadbeef);
    // Once the frame is popped nothing holds the context, and its handle is refused with
    // ERROR_INVALID_HANDLE.
    EXPECT_FALSE(ActivateActCtx(context, &cookie));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(ActivateActCtx(INVALID_HANDLE_VALUE, &cookie));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    HANDLE another = Create(IDM_NO_DEPENDENCY);
    SetLastError(0xdeadbeef);
    // A good context is still refused without a cookie pointer, and GetCurrentActCtx is refused
    // without an out pointer.
    EXPECT_FALSE(ActivateActCtx(another, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(GetCurrentActCtx(nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    ReleaseActCtx(another);
    // Releasing what is no context changes nothing.
    ReleaseActCtx(nullptr);
    ReleaseActCtx(INVALID_HANDLE_VALUE);
}

}  // namespace
}  // namespace tam::test
