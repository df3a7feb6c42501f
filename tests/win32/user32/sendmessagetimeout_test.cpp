// SendMessageTimeoutW: a window of another thread answers within the time
// on the machine's clock, or the sender goes on without the answer; with
// SMTO_ABORTIFHUNG a thread that stopped looking at its messages gets none.
#include <atomic>

#include "win32/user32/window_fixture.h"

namespace tam::test {
namespace {

// A worker owns a window and looks at its messages only once released.
class SendWithTimeout : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        TheHook() = [this](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_USER) return std::nullopt;
            ++answered;
            return LRESULT(wParam * 2);
        };
        ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        worker = StartThread(
            [this] {
                workerId = GetCurrentThreadId();
                remote = Make(WS_POPUP);
                SetEvent(ready);
                WaitForSingleObject(release, INFINITE);
                MSG m;
                while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
                return DWORD(0);
            },
            0, nullptr);
        ASSERT_NE(worker, nullptr);
        ASSERT_EQ(WaitForSingleObject(ready, INFINITE), WAIT_OBJECT_0);
    }
    void TearDown() override {
        if (worker) {
            SetEvent(release);
            PostThreadMessageW(workerId, WM_QUIT, 0, 0);
            WaitForSingleObject(worker, INFINITE);
            CloseHandle(worker);
        }
        for (HANDLE h : {ready, release})
            if (h) CloseHandle(h);
        WindowTest::TearDown();
    }
    // Lets the worker pump and waits until it has run what was sent to it.
    void ReleaseAndSettle() {
        SetEvent(release);
        EXPECT_EQ(SendMessageW(remote, WM_NULL, 0, 0), 0);
    }
    HANDLE ready = nullptr, release = nullptr, worker = nullptr;
    std::atomic<DWORD> workerId{0};
    std::atomic<int> answered{0};
    HWND remote = nullptr;
};

TEST_F(SendWithTimeout, AResponsiveThreadAnswers) {
    SetEvent(release);
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(remote, WM_USER, 21, 0, SMTO_ABORTIFHUNG, 1000, &result), 0);
    EXPECT_EQ(result, DWORD_PTR(42));
    EXPECT_EQ(answered.load(), 1);
}

TEST_F(SendWithTimeout, ABusyThreadTimesOutAndRunsTheMessageLater) {
    const ULONGLONG before = GetTickCount64();
    DWORD_PTR result = 99;
    SetLastError(0);
    EXPECT_EQ(SendMessageTimeoutW(remote, WM_USER, 1, 0, SMTO_ABORTIFHUNG, 2000, &result), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
    EXPECT_EQ(result, DWORD_PTR(0));
    EXPECT_GE(GetTickCount64() - before, 2000u);
    EXPECT_EQ(answered.load(), 0);
    ReleaseAndSettle();
    EXPECT_EQ(answered.load(), 1);
}

TEST_F(SendWithTimeout, AHungThreadGetsNothingAtOnce) {
    Sleep(6000);  // the worker has not looked at its messages for longer than 5 seconds
    const ULONGLONG before = GetTickCount64();
    SetLastError(0);
    EXPECT_EQ(SendMessageTimeoutW(remote, WM_USER, 1, 0, SMTO_ABORTIFHUNG, 10000, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
    EXPECT_EQ(GetTickCount64(), before);
    ReleaseAndSettle();
    EXPECT_EQ(answered.load(), 0);

    // Once it pumps again it responds.
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(remote, WM_USER, 5, 0, SMTO_ABORTIFHUNG, 1000, &result), 0);
    EXPECT_EQ(result, DWORD_PTR(10));
}

TEST_F(SendWithTimeout, AWindowOfTheCallingThreadAnswersDirectly) {
    HWND own = Make(WS_POPUP);
    DWORD_PTR result = 0;
    EXPECT_NE(SendMessageTimeoutW(own, WM_USER, 4, 0, SMTO_ABORTIFHUNG, 0, &result), 0);
    EXPECT_EQ(result, DWORD_PTR(8));
    DestroyWindow(own);
    SetLastError(0);
    EXPECT_EQ(SendMessageTimeoutW(own, WM_USER, 4, 0, SMTO_NORMAL, 100, &result), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    SetEvent(release);
}

TEST_F(SendWithTimeout, FlagsItDoesNotKeepAreRefused) {
    SetEvent(release);
    for (UINT flag : {UINT(SMTO_NOTIMEOUTIFNOTHUNG), UINT(SMTO_ERRORONEXIT)}) {
        SetLastError(0);
        EXPECT_EQ(SendMessageTimeoutW(remote, WM_USER, 1, 0, flag, 1000, nullptr), 0) << flag;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_SUPPORTED)) << flag;
    }
    ReleaseAndSettle();
    EXPECT_EQ(answered.load(), 0);
}

}  // namespace
}  // namespace tam::test
