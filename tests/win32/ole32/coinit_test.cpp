// CoInitializeEx and OleInitialize count per thread: S_OK, then S_FALSE in
// the same model, RPC_E_CHANGED_MODE (not counted) in the other, and
// CoUninitialize undoes one call at a time.
#include <gtest/gtest.h>
#include <ole2.h>

#include <thread>
#include "support/case_names.h"

namespace {

struct InitStep {
    DWORD model;  // COINIT_* for CoInitializeEx, or kUninit
    HRESULT expected;
};
constexpr DWORD kUninit = 0xFFFFFFFF;

struct InitCase {
    const char* name;
    std::vector<InitStep> steps;
};
void PrintTo(const InitCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

const InitCase kInits[] = {
    {"AgainInTheSameModel",
     {{COINIT_APARTMENTTHREADED, S_OK},
      {COINIT_APARTMENTTHREADED, S_FALSE},
      {kUninit, S_OK},
      {kUninit, S_OK},
      {COINIT_APARTMENTTHREADED, S_OK}}},
    {"OptionsDoNotChangeTheModel",
     {{COINIT_MULTITHREADED, S_OK},
      {COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE | COINIT_SPEED_OVER_MEMORY, S_FALSE}}},
    // The refused call is not counted: one CoUninitialize ends it.
    {"OtherModelIsRefused",
     {{COINIT_APARTMENTTHREADED, S_OK},
      {COINIT_MULTITHREADED, RPC_E_CHANGED_MODE},
      {kUninit, S_OK},
      {COINIT_MULTITHREADED, S_OK}}},
    {"UnknownFlags", {{0x10, E_INVALIDARG}, {COINIT_MULTITHREADED, S_OK}}},
    {"UninitialiseWithoutInitialise", {{kUninit, S_OK}, {kUninit, S_OK}, {COINIT_APARTMENTTHREADED, S_OK}}},
};

class CoInit : public testing::TestWithParam<InitCase> {};

// Run on a thread of its own, so that the test's thread starts uninitialised.
TEST_P(CoInit, CountsPerThread) {
    std::thread([&] {
        int step = 0;
        for (const InitStep& s : GetParam().steps) {
            if (s.model == kUninit)
                CoUninitialize();
            else
                EXPECT_EQ(CoInitializeEx(nullptr, s.model), s.expected) << "step " << step;
            ++step;
        }
    }).join();
}

INSTANTIATE_TEST_SUITE_P(All, CoInit, testing::ValuesIn(kInits),
                         [](const auto& info) { return std::string(info.param.name); });

// Each thread has its own model and count.
TEST(CoInitThreads, ThreadsAreIndependent) {
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    std::thread([] {
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        CoUninitialize();
    }).join();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
}

TEST(CoInitThreads, ReservedPointerIsRefused) {
    int reserved = 0;
    EXPECT_EQ(CoInitializeEx(&reserved, COINIT_APARTMENTTHREADED), E_INVALIDARG);
    EXPECT_EQ(CoInitialize(&reserved), E_INVALIDARG);
    EXPECT_EQ(OleInitialize(&reserved), E_INVALIDARG);
    // Nothing was counted.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

// OleInitialize is COM in the apartment model: S_FALSE after CoInitialize,
// refused on a multithreaded thread; OleUninitialize gives its COM call back.
TEST(OleInit, RidesOnTheApartmentModel) {
    std::thread([] {
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_EQ(OleInitialize(nullptr), RPC_E_CHANGED_MODE);
        OleUninitialize();  // nothing to undo: COM stays
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    }).join();
    std::thread([] {
        EXPECT_EQ(OleInitialize(nullptr), S_OK);
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
        OleUninitialize();
        OleUninitialize();
        CoUninitialize();
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    }).join();
}

}  // namespace
