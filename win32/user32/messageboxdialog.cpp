// The message box as a modal dialog of the class "#32770".
//
// The box is made from a DLGTEMPLATE built in memory and run by
// DialogBoxIndirectParamW, so the dialog manager's modal loop, the owner's
// disabling and the keyboard interface (IsDialogMessageW) are the ones every
// dialog has. Its font is the message box font (the template's point size
// 0x7FFF); its procedure lays the box out when it gets WM_INITDIALOG (sizes
// in pixels, measured with DrawTextW), centres it on the screen and gives
// the default button (MB_DEFBUTTON1..4, the first when the set has fewer)
// the focus. With MB_RTLREADING the box reads from right to left: its texts
// have WS_EX_RTLREADING, the message is aligned at the right (as with
// MB_RIGHT), the icon stands at the right of the text and the buttons run
// from the right, as in a mirrored window.
//
// A button ends the box with its id, except Help, which sends WM_HELP to
// the box; the box hands the HELPINFO, with MSGBOXPARAMSW's context id, to
// the callback, or else sends it to the owner. Esc and the Close box send
// IDCANCEL, which ends the box with IDCANCEL when it has a Cancel button and
// with IDOK when it has an OK button; a box with neither (Yes/No,
// Abort/Retry/Ignore) has its Close greyed and Esc does nothing.
#include <algorithm>

#include "user32/messagebox.h"
#include "user32/nonclient.h"

namespace w32 {

namespace {

constexpr WORD kMessageBoxFontSize = 0x7FFF;
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;
// The caption's title starts this far in from the window's edge and ends
// this far before the close button.
constexpr int kCaptionIndent = 8;
constexpr int kCaptionEnd = 4;

// A DLGTEMPLATE being written: WORDs, with items on DWORD boundaries.
class TemplateWriter {
public:
    void Word(WORD w) { words_.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const std::u16string& text) {
        for (char16_t c : text) Word(c);
        Word(0);
    }
    void Align() {
        if (words_.size() % 2) Word(0);
    }
    // The header; its item count is set when the items are known.
    void Header(DWORD style, DWORD exStyle, const std::u16string& title) {
        Dword(style);
        Dword(exStyle);
        Word(0);  // item count
        for (short v : {0, 0, 200, 60}) Word(WORD(v));
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text(title);
        Word(kMessageBoxFontSize);
        Text(u"MS Shell Dlg");
    }
    void Item(DWORD style, DWORD exStyle, WORD id, WORD atom, const std::u16string& title = {}) {
        Align();
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(exStyle);
        for (short v : {0, 0, 10, 10}) Word(WORD(v));
        Word(id);
        Word(0xFFFF);
        Word(atom);
        Text(title);
        Word(0);  // no creation data
        ++words_[kCountIndex];
    }
    LPCDLGTEMPLATEW Data() const { return reinterpret_cast<LPCDLGTEMPLATEW>(words_.data()); }

private:
    static constexpr size_t kCountIndex = 4;  // after the style and the extended style
    std::vector<WORD> words_;
};

// The one the default button is, by MB_DEFBUTTON1..4.
size_t DefaultButtonIndex(UINT style, size_t count) {
    size_t index = (style & MB_DEFMASK) >> 8;
    return index < count ? index : 0;
}

bool Has(const std::vector<int>& buttons, int id) {
    return std::find(buttons.begin(), buttons.end(), id) != buttons.end();
}

void BuildTemplate(const MessageBoxRequest& request, TemplateWriter& out) {
    const UINT style = request.style;
    DWORD boxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK;
    DWORD boxExStyle = 0;
    if (style & MB_SYSTEMMODAL) boxStyle |= DS_SYSMODAL;
    if (style & (MB_TOPMOST | MB_SYSTEMMODAL)) boxExStyle |= WS_EX_TOPMOST;
    if (style & MB_RTLREADING) boxExStyle |= WS_EX_RTLREADING;
    out.Header(boxStyle, boxExStyle, u"");

    if (request.icon) out.Item(SS_ICON, 0, kMessageBoxIconId, kStaticAtom);
    // The caption and the message text are set by the procedure: in a template a text that
    // starts with 0xFFFF would read as a resource id.
    // Text read from right to left is aligned at the right, as MB_RIGHT aligns it.
    const bool alignRight = (style & (MB_RIGHT | MB_RTLREADING)) != 0;
    out.Item(WS_GROUP | SS_NOPREFIX | (alignRight ? SS_RIGHT : SS_LEFT),
             (style & MB_RTLREADING) ? WS_EX_RTLREADING : 0, WORD(kMessageBoxTextId), kStaticAtom);
    const std::vector<int> buttons = MessageBoxButtons(style);
    const size_t defaultIndex = DefaultButtonIndex(style, buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD buttonStyle = WS_TABSTOP | (i == 0 ? WS_GROUP : 0);
        buttonStyle |= i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        out.Item(buttonStyle, 0, WORD(buttons[i]), kButtonAtom, MessageBoxButtonText(buttons[i]));
    }
}

const MessageBoxRequest* RequestOf(HWND box) {
    return reinterpret_cast<const MessageBoxRequest*>(GetWindowLongPtrW(box, DWLP_USER));
}

// The client width the caption needs: its title from the window's edge,
// the space before the close button, the button and the frame beside it.
// A caption wider than three quarters of the screen is cut short instead.
int CaptionClientWidth(HWND box, HDC dc, const std::u16string& caption) {
    HGDIOBJ old = SelectObject(dc, CaptionFont());
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, caption.c_str(), int(caption.size()), &r, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, old);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(box, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(box, GWL_EXSTYLE)));
    const int window = std::min(kCaptionIndent + (r.right - r.left) + kCaptionEnd + GetSystemMetrics(SM_CXSIZE) +
                                    frame.right,
                                GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
    return window - (frame.right - frame.left);
}

void Move(HWND control, const RECT& r) {
    if (control) MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
}

void LayOut(HWND box, const MessageBoxRequest& request, const std::vector<int>& buttons) {
    std::vector<std::u16string> labels;
    for (int id : buttons) labels.push_back(MessageBoxButtonText(id));
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
    const DWORD textStyle = DWORD(GetWindowLongW(GetDlgItem(box, kMessageBoxTextId), GWL_STYLE));
    HDC dc = GetDC(box);
    const int captionWidth = CaptionClientWidth(box, dc, request.caption);
    const MessageBoxLayout layout =
        LayOutMessageBox(dc, font, request.text, request.icon != nullptr, labels, captionWidth,
                         (textStyle & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT : DT_LEFT,
                         (request.style & MB_RTLREADING) != 0);
    ReleaseDC(box, dc);

    if (request.icon) Move(GetDlgItem(box, kMessageBoxIconId), layout.icon);
    Move(GetDlgItem(box, kMessageBoxTextId), layout.text);
    for (size_t i = 0; i < buttons.size(); ++i) Move(GetDlgItem(box, buttons[i]), layout.buttons[i]);

    RECT window{0, 0, layout.client.cx, layout.client.cy};
    AdjustWindowRectEx(&window, DWORD(GetWindowLongW(box, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(box, GWL_EXSTYLE)));
    const int width = window.right - window.left, height = window.bottom - window.top;
    const int x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    const int y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    SetWindowPos(box, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL InitBox(HWND box, const MessageBoxRequest& request) {
    SetWindowLongPtrW(box, DWLP_USER, reinterpret_cast<LONG_PTR>(&request));
    SetWindowTextW(box, request.caption.c_str());
    SetDlgItemTextW(box, kMessageBoxTextId, request.text.c_str());
    if (request.icon) {
        SendDlgItemMessageW(box, kMessageBoxIconId, STM_SETICON, reinterpret_cast<WPARAM>(request.icon), 0);
    }
    const std::vector<int> buttons = MessageBoxButtons(request.style);
    LayOut(box, request, buttons);
    if (!Has(buttons, IDCANCEL) && !Has(buttons, IDOK)) {
        EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    }
    HWND focus = GetDlgItem(box, buttons[DefaultButtonIndex(request.style, buttons.size())]);
    SendMessageW(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
    return FALSE;  // the focus is set
}

void Help(HWND box, const MessageBoxRequest& request, HELPINFO info) {
    info.dwContextId = request.helpContext;
    if (request.helpCallback)
        request.helpCallback(&info);
    else if (request.owner && IsWindow(request.owner))
        SendMessageW(request.owner, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    (void)box;
}

void Choose(HWND box, const MessageBoxRequest& request, int id, HWND control) {
    const std::vector<int> buttons = MessageBoxButtons(request.style);
    if (id == IDHELP && Has(buttons, IDHELP)) {
        HELPINFO info{};
        info.cbSize = sizeof(info);
        info.iContextType = HELPINFO_WINDOW;
        info.iCtrlId = id;
        info.hItemHandle = control;
        // The layer keeps no cursor position: MousePos stays (0, 0).
        SendMessageW(box, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        return;
    }
    if (id == IDCANCEL && !Has(buttons, IDCANCEL)) {
        if (Has(buttons, IDOK)) EndDialog(box, IDOK);
        return;
    }
    if (Has(buttons, id)) EndDialog(box, id);
}

INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return InitBox(box, *reinterpret_cast<const MessageBoxRequest*>(lParam));
    const MessageBoxRequest* request = RequestOf(box);
    if (!request) return FALSE;
    switch (message) {
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED) return FALSE;
            Choose(box, *request, LOWORD(wParam), reinterpret_cast<HWND>(lParam));
            return TRUE;
        case WM_HELP:
            if (lParam) Help(box, *request, *reinterpret_cast<const HELPINFO*>(lParam));
            return TRUE;
        case WM_WINDOWPOSCHANGED:
            if ((request->style & MB_SETFOREGROUND) &&
                (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW)) {
                SetForegroundWindow(box);
            }
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace

std::vector<int> MessageBoxButtons(UINT style) {
    std::vector<int> buttons;
    switch (style & MB_TYPEMASK) {
        case MB_OK: buttons = {IDOK}; break;
        case MB_OKCANCEL: buttons = {IDOK, IDCANCEL}; break;
        case MB_ABORTRETRYIGNORE: buttons = {IDABORT, IDRETRY, IDIGNORE}; break;
        case MB_YESNOCANCEL: buttons = {IDYES, IDNO, IDCANCEL}; break;
        case MB_YESNO: buttons = {IDYES, IDNO}; break;
        case MB_RETRYCANCEL: buttons = {IDRETRY, IDCANCEL}; break;
        case MB_CANCELTRYCONTINUE: buttons = {IDCANCEL, IDTRYAGAIN, IDCONTINUE}; break;
        default: return {};
    }
    if (style & MB_HELP) buttons.push_back(IDHELP);
    return buttons;
}

const char16_t* MessageBoxButtonText(int id) {
    switch (id) {
        case IDOK: return u"OK";
        case IDCANCEL: return u"Cancel";
        case IDABORT: return u"&Abort";
        case IDRETRY: return u"&Retry";
        case IDIGNORE: return u"&Ignore";
        case IDYES: return u"&Yes";
        case IDNO: return u"&No";
        case IDHELP: return u"Help";
        case IDTRYAGAIN: return u"&Try Again";
        case IDCONTINUE: return u"&Continue";
        default: return u"";
    }
}

int RunMessageBoxDialog(const MessageBoxRequest& request) {
    TemplateWriter writer;
    BuildTemplate(request, writer);
    INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), writer.Data(), request.owner,
                                             MessageBoxProc, reinterpret_cast<LPARAM>(&request));
    return result > 0 ? int(result) : 0;
}

bool IsMessageBox(HWND window) {
    DWORD error = GetLastError();
    WCHAR name[8] = {};
    bool is = IsWindow(window) && GetClassNameW(window, name, 8) && std::u16string(name) == u"#32770" &&
              GetWindowLongPtrW(window, DWLP_DLGPROC) == reinterpret_cast<LONG_PTR>(MessageBoxProc);
    SetLastError(error);
    return is;
}

UINT MessageBoxStyle(HWND box) {
    if (!IsMessageBox(box)) return 0;
    const MessageBoxRequest* request = RequestOf(box);
    return request ? request->style : 0;
}

std::u16string MessageBoxText(HWND box) {
    if (!IsMessageBox(box)) return {};
    HWND text = GetDlgItem(box, kMessageBoxTextId);
    std::u16string out(size_t(GetWindowTextLengthW(text)), u'\0');
    GetWindowTextW(text, out.data(), int(out.size()) + 1);
    return out;
}

}  // namespace w32
