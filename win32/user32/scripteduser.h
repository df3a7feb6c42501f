// The scripted user: a person at the machine's keyboard and mouse, for
// tests and tools.
//
// While a ScriptedUser exists it is active (the last one made, when there
// are several). It finds windows, acts on them through the keyboard and the
// mouse (SendInput), so that the program's message filters and
// IsDialogMessageW see every key and click as a person's, pumps the calling
// thread's messages, and answers the modal dialogs and message boxes the
// program opens. Every action pumps the calling thread's messages until
// nothing is left to do, each run as the thread's loop runs it
// (ThreadMessageLoop).
//
// Finding fails with null and a message naming what was looked for, given
// to the reporter (a test passes one that fails the test) and kept in
// LastFailure(). Acting answers false and keeps the reason in
// LastFailure(): a click is refused on a window that is hidden, disabled
// (or in a disabled window), or whose centre another window covers.
//
// Modal dialogs. A modal loop (DialogBoxParamW, MessageBoxW) calls
// ModalDialogStarted on the dialog's thread once the dialog has had
// WM_INITDIALOG and is shown, just before its loop runs, and ModalLoopIdle
// each time its queue is empty, before it waits. ModalDialogStarted runs
// the first registered answer that fits the dialog (by caption, by template
// id, or for a message box by caption or text) and drops it. ModalLoopIdle
// answers false when the scripted user is active and nothing arrives for
// the dialog for a time-out on the machine clock (5 s for a dialog nobody
// answered, 60 s for one that was answered but stays open) while the thread
// has no timer pending, or in any case after 10 minutes of the machine
// clock without an answer: the loop then ends the dialog with -1 and the
// last error ERROR_CANCELLED, writing a line naming the dialog to the debug
// log, and the scripted user reports the dialog and lists it in
// UnansweredDialogs(), so that nothing waits for an answer that cannot come.
// With no scripted user active nothing is done when a dialog starts, and an
// idle loop waits for its messages as on Windows.
#pragma once
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace w32 {

void ModalDialogStarted(HWND dialog);
bool ModalLoopIdle(HWND dialog);
// The debug-log line of a modal loop that ends a dialog nobody answered:
// the dialog's title, and that it ended with -1.
void LogUnansweredDialog(HWND dialog);
// The dialog manager made a modal dialog from the template of this name
// (an integer resource id, or a string).
void NoteDialogTemplate(HWND dialog, LPCWSTR templateName);

// A program's own message loop that filters what it takes (a framework's
// pre-translation of keys, say) names how it runs a message for as long as
// it runs: the messages the scripted user pumps on the loop's thread then
// go through the same filter, as a person's keys and clicks would. The
// innermost loop of the thread counts; without one a message for a dialog
// goes through IsDialogMessageW, others are translated and dispatched.
class ThreadMessageLoop {
public:
    using Runner = std::function<void(MSG& msg)>;
    explicit ThreadMessageLoop(Runner runner);
    ~ThreadMessageLoop();
    ThreadMessageLoop(const ThreadMessageLoop&) = delete;
    ThreadMessageLoop& operator=(const ThreadMessageLoop&) = delete;

private:
    Runner runner_;
    ThreadMessageLoop* outer_ = nullptr;
    friend void RunAsTheThreadsLoop(MSG& msg);
};
// Runs one message as the calling thread's loop does.
void RunAsTheThreadsLoop(MSG& msg);

// Keys held with a key press.
enum KeyModifier : UINT { kNoModifier = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

class ScriptedUser {
public:
    using Reporter = std::function<void(const std::string&)>;
    // Drives a dialog: runs on the dialog's thread when it starts.
    using DialogAnswer = std::function<void(ScriptedUser& user, HWND dialog)>;

    // Without a reporter, failures go to the debug log.
    explicit ScriptedUser(Reporter reporter = nullptr);
    ~ScriptedUser();
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // The active scripted user, or null.
    static ScriptedUser* Active();

    // Finding. A control by id among the window's descendants; a window of
    // the class and with the text (either empty: any) among the window's
    // descendants, or the process's top-level windows for a null window
    // (a '&' of the text, a mnemonic's mark, may be left out); a visible
    // top-level window of the process by its caption.
    HWND Control(HWND parent, int id);
    HWND Find(HWND parent, std::u16string_view className, std::u16string_view text);
    HWND TopLevel(std::u16string_view caption);

    // Acting, with the left button at the centre of the window (or at a
    // point of its client area).
    bool Click(HWND hwnd);
    bool DoubleClick(HWND hwnd);
    bool ClickAt(HWND hwnd, POINT client);
    // Holds the left button down at a point of the window's client area for
    // `milliseconds` of the machine clock, pumping meanwhile (so that the
    // window's timers run), then lets it go.
    bool HoldAt(HWND hwnd, POINT client, DWORD milliseconds);
    // Presses the left button at one point of the window's client area,
    // moves the pointer to the other (which may lie outside the window, but
    // on the screen) in a few steps, and lets the button go there.
    bool Drag(HWND hwnd, POINT from, POINT to);
    // A drag taken step by step, so that a test looks between the steps:
    // PressAt presses the left button at a point of the window's client
    // area; MoveThrough moves the pointer through points given in the
    // window's client coordinates (outside the window too, but on the
    // screen), pumping at each; Release lets the button go where the
    // pointer is. Moving without a press is hovering by.
    bool PressAt(HWND hwnd, POINT client);
    bool MoveThrough(HWND hwnd, const std::vector<POINT>& clientPoints);
    bool Release();
    // Presses the up arrow (the right one with UDS_HORZ) or the down arrow
    // of an up-down control: a click, or held for `milliseconds`.
    bool PressSpinArrow(HWND upDown, bool up, DWORD milliseconds = 0);
    // Gives the window the focus with a click unless it (or a window in it)
    // has it already, then types the text key by key; a character the
    // keyboard layout lacks is typed as KEYEVENTF_UNICODE.
    bool Type(HWND hwnd, std::u16string_view text);
    // A key press (down and up) with the modifiers held around it.
    bool Press(UINT virtualKey, UINT modifiers = kNoModifier);
    // Chooses the item of this text in a list box or combo box as a person
    // does: a combo box's list is dropped with a click on its arrow and the
    // item clicked; the list is scrolled to an item out of sight first.
    bool Choose(HWND listOrCombo, std::u16string_view item);
    // Chooses the tab of this text (its '&' may be left out) as a person
    // does, with a click on the tab's rectangle (TCM_GETITEMRECT), in the
    // window if it is a tab control, else in the first tab control among its
    // descendants (a property sheet's); false when no tab has the text, or
    // when the click did not select it (the page shown refused to be left).
    bool ChooseTab(HWND window, std::u16string_view text);
    // Clicks a check box (or radio button) until its check is `checked`.
    bool Tick(HWND button, bool checked);
    // Rests the pointer at the centre of the window (or at a point of its
    // client area) for `milliseconds` of the machine clock, pumping the
    // messages meanwhile, as a person waiting for a tooltip; false when the
    // point is not on the window (hidden, off the screen, covered).
    bool Hover(HWND hwnd, DWORD milliseconds);
    bool HoverAt(HWND hwnd, POINT client, DWORD milliseconds);
    // The text of the tooltip the process shows now (a visible window of
    // the class "tooltips_class32"), empty when none shows.
    std::u16string ShownTooltip();
    // A list view's item as a person reaches it: scrolled into sight, then
    // clicked (or double-clicked) on the sub-item's text (sub-item 0: the
    // item's label) with the modifiers held; TickItem clicks the item's
    // check box until its check is `checked`.
    bool ClickItem(HWND listView, int item, int subItem = 0, UINT modifiers = kNoModifier);
    bool DoubleClickItem(HWND listView, int item, int subItem = 0);
    bool TickItem(HWND listView, int item, bool checked);
    // Saves what the window shows as a PNG file of the host.
    bool SavePng(HWND hwnd, const std::u16string& path);

    // Pumping the calling thread's messages: until none is left, or until
    // the predicate holds (false when `timeout` milliseconds of the machine
    // clock pass first).
    void PumpUntilIdle();
    bool PumpUntil(const std::function<bool()>& done, DWORD timeout);

    // Answers for the next modal dialog with this caption or template id:
    // a procedure that drives it, or a click on the button with this id.
    void AnswerDialog(std::u16string caption, DialogAnswer answer);
    void AnswerDialog(std::u16string caption, int buttonId);
    void AnswerDialogTemplate(int templateId, DialogAnswer answer);
    void AnswerDialogTemplate(int templateId, int buttonId);
    // Answers the next message box whose caption or text is this one with
    // the button of this id (IDOK, IDCANCEL, IDYES, IDNO ...).
    void AnswerMessageBox(std::u16string captionOrText, int buttonId);
    // Answers every message box that no answer above fits, for as long as
    // the scripted user lives (a tool that reads whatever a program says);
    // a null answer ends it.
    void AnswerEveryMessageBox(DialogAnswer answer);

    const std::string& LastFailure() const { return lastFailure_; }
    // The captions of the modal dialogs ended because nobody answered them.
    std::vector<std::u16string> UnansweredDialogs() const;

private:
    struct Answer {
        std::u16string caption;  // empty: by template id
        int templateId = 0;
        bool messageBox = false;
        DialogAnswer answer;
        std::string what;  // for the report when it goes unused
    };
    struct RunningDialog {
        HWND hwnd = nullptr;
        bool answered = false;
        ULONGLONG started = 0;
    };

    friend void ModalDialogStarted(HWND dialog);
    friend bool ModalLoopIdle(HWND dialog);

    void Fail(std::string message, bool report);
    bool CanClickAt(HWND hwnd, POINT screen) { return CanPointAt(hwnd, screen, true); }
    bool CanPointAt(HWND hwnd, POINT screen, bool click);
    bool HoverScreen(HWND hwnd, POINT screen, DWORD milliseconds);
    bool ClickScreen(HWND hwnd, POINT screen, int clicks);
    bool OnScreen(HWND hwnd, POINT screen);
    bool ClickListItem(HWND list, int index);
    bool ClickWithKeys(HWND hwnd, POINT screen, int clicks, UINT modifiers);
    // A point of the list view's item to click, in client coordinates.
    bool ListViewItemPoint(HWND listView, int item, int subItem, bool checkBox, POINT& point);
    void Started(HWND dialog);
    bool Idle(HWND dialog);
    void Register(Answer answer);

    Reporter reporter_;
    ScriptedUser* previous_ = nullptr;
    std::string lastFailure_;
    mutable std::mutex lock_;  // guards the answers and the dialogs
    std::vector<Answer> answers_;
    DialogAnswer everyMessageBox_;
    std::vector<RunningDialog> running_;
    std::vector<std::u16string> unanswered_;
};

}  // namespace w32
