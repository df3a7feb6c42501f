// The process status functions over the machine's processes: the ids of
// the processes that run, a process's first module and its program's name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/machine_fixture.h"
#include "support/machine_peer.h"

namespace {

constexpr char16_t kListedProgram[] = u"C:\\Program Files\\Korvan\\zovtool.exe";

class ProcessStatus : public tam::test::MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        tam::test::InstallPeerProgram(kListedProgram);
    }

    // Every id, asking again with a larger buffer while it comes back full.
    static std::vector<DWORD> AllIds() {
        std::vector<DWORD> ids(4);
        for (;;) {
            DWORD filled = 0;
            EXPECT_TRUE(EnumProcesses(ids.data(), DWORD(ids.size() * sizeof(DWORD)), &filled));
            if (filled < ids.size() * sizeof(DWORD)) {
                ids.resize(filled / sizeof(DWORD));
                return ids;
            }
            ids.resize(ids.size() * 2);
        }
    }
    static bool Lists(const std::vector<DWORD>& ids, DWORD id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

// The idle and system processes, this process and a program the machine
// started are listed, each once; once the program has ended it is not.
TEST_F(ProcessStatus, ListsTheProcessesThatRun) {
    DWORD ended = 0;
    {
        tam::test::StartedProgram program(kListedProgram, u"sleep");
        ASSERT_TRUE(program.Started()) << program.Error();
        ended = program.Id();
        std::vector<DWORD> ids = AllIds();
        for (DWORD id : {DWORD(0), DWORD(4), GetCurrentProcessId(), program.Id()}) EXPECT_TRUE(Lists(ids, id)) << id;
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    }
    EXPECT_FALSE(Lists(AllIds(), ended));
}

// A buffer too small for every id is filled and is no error: the bytes
// filled equal the bytes given, which tells the caller to ask again.
TEST_F(ProcessStatus, ABufferTooSmallIsFilledWithoutAnError) {
    tam::test::StartedProgram program(kListedProgram, u"sleep");
    ASSERT_TRUE(program.Started());
    const std::vector<DWORD> all = AllIds();
    DWORD two[2] = {0xDEAD, 0xDEAD};
    DWORD filled = 0;
    SetLastError(0);
    ASSERT_TRUE(EnumProcesses(two, sizeof(two), &filled));
    EXPECT_EQ(filled, DWORD(sizeof(two)));
    EXPECT_TRUE(Lists(all, two[0]) && Lists(all, two[1]));
    EXPECT_NE(two[0], two[1]);

    DWORD none = 0;
    filled = 1;
    ASSERT_TRUE(EnumProcesses(&none, 0, &filled));
    EXPECT_EQ(filled, 0u);
    EXPECT_FALSE(EnumProcesses(two, sizeof(two), nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOACCESS));
}

// Another process shows one module, its program, whose base name is the
// image's file name and whose file name is the image's path; a name longer
// than the buffer is cut to it.
TEST_F(ProcessStatus, NamesAnotherProcessByItsProgram) {
    tam::test::StartedProgram program(kListedProgram, u"sleep");
    ASSERT_TRUE(program.Started());
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, program.Id());
    ASSERT_NE(process, nullptr);
    HMODULE first = nullptr;
    DWORD needed = 0;
    ASSERT_TRUE(EnumProcessModules(process, &first, sizeof(first), &needed));
    EXPECT_EQ(needed, DWORD(sizeof(HMODULE)));
    EXPECT_NE(first, nullptr);

    WCHAR name[1024];
    EXPECT_EQ(GetModuleBaseNameW(process, first, name, 1024), 11u);
    EXPECT_EQ(std::u16string(name), u"zovtool.exe");
    EXPECT_EQ(GetModuleBaseNameW(process, nullptr, name, 1024), 11u);
    WCHAR path[MAX_PATH];
    EXPECT_EQ(GetModuleFileNameExW(process, first, path, MAX_PATH), DWORD(std::size(kListedProgram) - 1));
    EXPECT_EQ(std::u16string(path), kListedProgram);

    WCHAR cut[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(GetModuleBaseNameW(process, first, cut, 4), 4u);
    EXPECT_EQ(std::u16string(cut, 5), u"zovtx");
    CloseHandle(process);
}

// The peer put on the machine under the name of a package's program, in
// the package's folder and in a sibling product's, runs as that program:
// each process is listed with its own path until it is ended, and ending
// one leaves the other running.
TEST_F(ProcessStatus, ProgramsOfOneNameInTwoFoldersAreToldApartByTheirPaths) {
    const std::u16string ours = u"C:\\Program Files\\Korvan\\T4x\\Scan\\KorvanPushMonitor.exe";
    const std::u16string sibling = u"C:\\Program Files\\Korvan\\T5x\\Scan\\KorvanPushMonitor.exe";
    tam::test::InstallPeerProgram(ours);
    tam::test::InstallPeerProgram(sibling);
    tam::test::StartedProgram first(ours, u"sleep");
    tam::test::StartedProgram second(sibling, u"sleep");
    ASSERT_TRUE(first.Started() && second.Started());
    auto pathOf = [](DWORD id) {
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id);
        if (!process) return std::u16string(u"<not open>");
        HMODULE program = nullptr;
        DWORD needed = 0;
        WCHAR path[MAX_PATH] = {};
        if (!EnumProcessModules(process, &program, sizeof(program), &needed) ||
            !GetModuleFileNameExW(process, program, path, MAX_PATH))
            path[0] = 0;
        CloseHandle(process);
        return std::u16string(path);
    };
    EXPECT_EQ(pathOf(first.Id()), ours);
    EXPECT_EQ(pathOf(second.Id()), sibling);

    HANDLE ending = OpenProcess(PROCESS_TERMINATE | PROCESS_VM_READ, FALSE, first.Id());
    ASSERT_NE(ending, nullptr);
    EXPECT_TRUE(TerminateProcess(ending, 0));
    CloseHandle(ending);
    ASSERT_EQ(WaitForSingleObject(first.Process(), 10000), WAIT_OBJECT_0);
    const std::vector<DWORD> ids = AllIds();
    EXPECT_FALSE(Lists(ids, first.Id()));
    EXPECT_TRUE(Lists(ids, second.Id()));
    EXPECT_EQ(WaitForSingleObject(second.Process(), 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(pathOf(second.Id()), sibling);
}

// The caller sees its own modules, its program first.
TEST_F(ProcessStatus, TheCallerListsItsOwnModulesProgramFirst) {
    HMODULE modules[64];
    DWORD needed = 0;
    ASSERT_TRUE(EnumProcessModules(GetCurrentProcess(), modules, sizeof(modules), &needed));
    ASSERT_GE(needed, DWORD(sizeof(HMODULE)));
    EXPECT_EQ(modules[0], GetModuleHandleW(nullptr));
    WCHAR own[MAX_PATH], listed[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    EXPECT_EQ(GetModuleFileNameExW(GetCurrentProcess(), modules[0], listed, MAX_PATH), length);
    EXPECT_EQ(std::u16string(listed), std::u16string(own));
}

struct ModuleRightsCase {
    const char* name;
    DWORD access;
    BOOL listed;
};
void PrintTo(const ModuleRightsCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const ModuleRightsCase kModuleRights[] = {
    {"QueryAndRead", PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, TRUE},
    {"QueryAlone", PROCESS_QUERY_INFORMATION, FALSE},
    {"ReadAlone", PROCESS_VM_READ, FALSE},
    {"LimitedQueryAndRead", PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE},
};

class ModuleRights : public ProcessStatus, public testing::WithParamInterface<ModuleRightsCase> {};

// The modules and names of a process need both the query and the read
// rights; without them the calls fail with ERROR_ACCESS_DENIED.
TEST_P(ModuleRights, AreGivenOnlyWithQueryAndReadRights) {
    tam::test::StartedProgram program(kListedProgram, u"sleep");
    ASSERT_TRUE(program.Started());
    HANDLE process = OpenProcess(GetParam().access, FALSE, program.Id());
    ASSERT_NE(process, nullptr);
    HMODULE first = nullptr;
    DWORD needed = 0;
    WCHAR name[64] = {};
    SetLastError(0);
    EXPECT_EQ(EnumProcessModules(process, &first, sizeof(first), &needed), GetParam().listed);
    EXPECT_EQ(GetModuleBaseNameW(process, nullptr, name, 64), GetParam().listed ? 11u : 0u);
    EXPECT_EQ(GetLastError(), GetParam().listed ? DWORD(0) : DWORD(ERROR_ACCESS_DENIED));
    CloseHandle(process);
}

INSTANTIATE_TEST_SUITE_P(Rights, ModuleRights, testing::ValuesIn(kModuleRights),
                         [](const auto& info) { return std::string(info.param.name); });

// A process that has ended has no modules left to read.
TEST_F(ProcessStatus, AnEndedProcessHasNoModules) {
    tam::test::StartedProgram program(kListedProgram, u"sleep");
    ASSERT_TRUE(program.Started());
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, program.Id());
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(TerminateProcess(program.Process(), 0));
    ASSERT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    HMODULE first = nullptr;
    DWORD needed = 0;
    EXPECT_FALSE(EnumProcessModules(process, &first, sizeof(first), &needed));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PARTIAL_COPY));
    CloseHandle(process);
}


// What another program may leave under a process id in the machine's table.
enum class Damage { Pipe, Folder, Truncated, Garbage };

struct DamagedRecordCase {
    const char* name;
    Damage damage;
    bool held;  // locked as the record of a live process is
};
void PrintTo(const DamagedRecordCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
const DamagedRecordCase kDamagedRecords[] = {
    {"PipeOfThatName", Damage::Pipe, false},
    {"FolderOfThatName", Damage::Folder, false},
    {"TruncatedAndHeld", Damage::Truncated, true},
    {"GarbageAndHeld", Damage::Garbage, true},
    {"TruncatedOfAnEndedProcess", Damage::Truncated, false},
};

class DamagedRecord : public ProcessStatus, public testing::WithParamInterface<DamagedRecordCase> {};

// A damaged entry of the table neither hangs nor crashes a process that
// lists the processes, opens the id or opens the machine: the id cannot be
// opened, and the machine and this process's own entry work on.
TEST_P(DamagedRecord, IsNoProcessAndHangsNothing) {
    constexpr DWORD kId = 2147480001;
    const auto path = machineFolder() / "processes" / std::to_string(kId);
    int held = -1;
    switch (GetParam().damage) {
        case Damage::Pipe: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
        case Damage::Folder: ASSERT_TRUE(std::filesystem::create_directory(path)); break;
        case Damage::Truncated: std::ofstream(path, std::ios::binary) << "TAMPROC1\x03"; break;
        case Damage::Garbage: std::ofstream(path, std::ios::binary) << std::string(200, '\xA5'); break;
    }
    if (GetParam().held) {
        held = open(path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(held, 0);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        ASSERT_EQ(fcntl(held, F_OFD_SETLK, &lock), 0);
    }

    const std::vector<DWORD> ids = AllIds();
    EXPECT_TRUE(Lists(ids, GetCurrentProcessId()));
    SetLastError(0);
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, kId), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));

    Reopen();
    EXPECT_TRUE(Lists(AllIds(), GetCurrentProcessId()));
    EXPECT_EQ(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, kId), nullptr);
    tam::test::StartedProgram program(kListedProgram, u"sleep");
    ASSERT_TRUE(program.Started()) << program.Error();
    EXPECT_TRUE(Lists(AllIds(), program.Id()));
    if (held >= 0) close(held);
}

INSTANTIATE_TEST_SUITE_P(Entries, DamagedRecord, testing::ValuesIn(kDamagedRecords),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
