// Answering a message box from a test on the thread that shows it.
//
// AnswerMessageBox runs a call that shows a box and answers the box from a
// thread timer's procedure, which runs inside the box's own loop once the
// box waits for a person. A second timer ends a box that is still there
// later with kUnansweredBox, so that a box that ignores its answer fails
// the test instead of hanging it. The helpers post what a person does, so
// that the box's loop takes it in order.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <utility>

#include "user32/messagebox.h"

namespace tam::test {

constexpr int kUnansweredBox = 999;

using BoxAnswer = std::function<void(HWND box)>;

namespace box_detail {

struct Timers {
    BoxAnswer answer;
    UINT_PTR answerId = 0;
    UINT_PTR endId = 0;
};

inline Timers& ThreadTimers() {
    thread_local Timers timers;
    return timers;
}

inline BOOL CALLBACK FindBox(HWND window, LPARAM param) {
    if (!w32::IsMessageBox(window)) return TRUE;
    *reinterpret_cast<HWND*>(param) = window;
    return FALSE;
}

// The message box of the calling thread, or null.
inline HWND ThreadBox() {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    return box;
}

inline void CALLBACK EndUnanswered(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    ThreadTimers().endId = 0;
    if (HWND box = ThreadBox()) EndDialog(box, kUnansweredBox);
}

inline void CALLBACK AnswerNow(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    Timers& timers = ThreadTimers();
    timers.answerId = 0;
    HWND box = ThreadBox();
    if (!box) {
        ADD_FAILURE() << "no message box on the thread";
        return;
    }
    timers.endId = SetTimer(nullptr, 0, 5000, EndUnanswered);
    BoxAnswer answer = std::move(timers.answer);
    timers.answer = nullptr;
    if (answer) answer(box);
}

}  // namespace box_detail

// Runs `call`, answering the box it shows with `answer`; `call`'s result.
inline int AnswerMessageBox(BoxAnswer answer, const std::function<int()>& call) {
    box_detail::Timers& timers = box_detail::ThreadTimers();
    timers.answer = std::move(answer);
    timers.answerId = SetTimer(nullptr, 0, 10, box_detail::AnswerNow);
    const int result = call();
    for (UINT_PTR* id : {&timers.answerId, &timers.endId}) {
        if (*id) KillTimer(nullptr, *id);
        *id = 0;
    }
    timers.answer = nullptr;
    return result;
}

// A click on the box's button of this id.
inline void ClickBoxButton(HWND box, int id) { PostMessageW(GetDlgItem(box, id), BM_CLICK, 0, 0); }

// A key pressed in the box (on its focused button).
inline void PressBoxKey(HWND box, WPARAM key) {
    HWND focus = GetFocus();
    PostMessageW(focus && IsChild(box, focus) ? focus : box, WM_KEYDOWN, key, 1);
}

// The Close box: its WM_CLOSE posts the box's IDCANCEL, after what the
// answer posted before.
inline void CloseBox(HWND box) { SendMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }

inline std::u16string WindowTextOf(HWND window) {
    std::u16string text(size_t(GetWindowTextLengthW(window)), u'\0');
    GetWindowTextW(window, text.data(), int(text.size()) + 1);
    return text;
}

}  // namespace tam::test
