// The colour dialog (template DLG_COLOR of comdlg32.rc): the basic colours
// (COLOR_BOX1, a grid of 48), the 16 custom colours (COLOR_CUSTOM1), and,
// once opened further with "Define Custom Colors >>" (COLOR_MIX) or from
// the start with CC_FULLOPEN, the part that mixes a colour: the hue and
// saturation field (COLOR_RAINBOW), the luminosity bar (COLOR_LUMSCROLL),
// the colour shown (COLOR_CURRENT), the edits Hue, Sat, Lum (0..239,
// 0..240, 0..240) and Red, Green, Blue (0..255), and "Add to Custom Colors"
// (COLOR_ADD).
//
// The colour is one at a time, whichever control set it last: a basic or
// custom cell chosen, a point of the field or the bar, a number typed (a
// number past its range is taken at the range's end and shown so). Add to
// Custom Colors puts the colour into the custom cell chosen last (the first
// at the start) and moves on to the next cell. The dialog starts from the
// colour the caller gave with CC_RGBINIT (its cell chosen when it is a basic
// or custom colour), else black. CC_PREVENTFULLOPEN greys Define Custom
// Colors; CC_SHOWHELP shows Help (pshHelp), which sends the owner the
// message registered as HELPMSGSTRING with the CHOOSECOLORW. OK ends the
// dialog with the colour and the custom cells as they are.
#include <colordlg.h>
#include <dlgs.h>

#include <algorithm>
#include <string>

#include "comdlg32/colorcontrols.h"
#include "comdlg32/colordialog.h"
#include "comdlg32/colorspace.h"
#include "comdlg32/commondialogs.h"

namespace w32 {

namespace {

// The controls of the part that mixes a colour, shown once the dialog opens
// fully.
constexpr int kMixingControls[] = {COLOR_RAINBOW, COLOR_LUMSCROLL, COLOR_CURRENT, COLOR_SOLID, COLOR_HUE,
                                   COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE, COLOR_ADD,
                                   COLOR_HUEACCEL, COLOR_SATACCEL, COLOR_LUMACCEL, COLOR_REDACCEL,
                                   COLOR_GREENACCEL, COLOR_BLUEACCEL};

const COLORREF kBasic[kBasicColourCount] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(96, 64, 96),    RGB(255, 255, 255),
};

struct ColorDialog {
    ColorDialogRequest* request = nullptr;
    Hls hls;
    bool updating = false;  // the dialog is setting its own controls
    int nextCustom = 0;
    UINT helpMessage = 0;
};

ColorDialog* DialogOf(HWND dialog) { return reinterpret_cast<ColorDialog*>(GetWindowLongPtrW(dialog, DWLP_USER)); }

// Shows the colour in every control but `source`, the one it came from.
void ShowColour(HWND dialog, ColorDialog& d, int source) {
    d.updating = true;
    const COLORREF c = d.request->colour;
    const struct {
        int id;
        int value;
    } numbers[] = {{COLOR_HUE, d.hls.hue},       {COLOR_SAT, d.hls.saturation}, {COLOR_LUM, d.hls.luminosity},
                   {COLOR_RED, GetRValue(c)},    {COLOR_GREEN, GetGValue(c)},   {COLOR_BLUE, GetBValue(c)}};
    for (const auto& n : numbers)
        if (n.id != source) SetDlgItemInt(dialog, n.id, UINT(n.value), FALSE);
    const LPARAM satLum = MAKELPARAM(d.hls.saturation, d.hls.luminosity);
    SendDlgItemMessageW(dialog, COLOR_RAINBOW, kPickerSetHls, WPARAM(d.hls.hue), satLum);
    SendDlgItemMessageW(dialog, COLOR_LUMSCROLL, kPickerSetHls, WPARAM(d.hls.hue), satLum);
    SendDlgItemMessageW(dialog, COLOR_CURRENT, kGridSetCell, 0, LPARAM(c));
    if (source != COLOR_BOX1) SendDlgItemMessageW(dialog, COLOR_BOX1, kGridSetSelection, WPARAM(-1), 0);
    if (source != COLOR_CUSTOM1) SendDlgItemMessageW(dialog, COLOR_CUSTOM1, kGridSetSelection, WPARAM(-1), 0);
    d.updating = false;
}

void SetColour(HWND dialog, ColorDialog& d, COLORREF colour, int source) {
    d.request->colour = colour & 0x00FFFFFF;
    d.hls = ToHls(d.request->colour);
    ShowColour(dialog, d, source);
}

void SetHls(HWND dialog, ColorDialog& d, Hls hls, int source) {
    d.hls = hls;
    d.request->colour = FromHls(hls);
    ShowColour(dialog, d, source);
}

// A number typed in one of the edits, taken within its range.
void NumberTyped(HWND dialog, ColorDialog& d, int id) {
    BOOL read = FALSE;
    const int typed = int(GetDlgItemInt(dialog, id, &read, FALSE));
    const int top = id == COLOR_HUE ? kHlsMax - 1 : (id == COLOR_SAT || id == COLOR_LUM) ? kHlsMax : kRgbMax;
    const int value = std::clamp(read ? typed : 0, 0, top);
    if (read && value != typed) {
        d.updating = true;
        SetDlgItemInt(dialog, id, UINT(value), FALSE);
        d.updating = false;
    }
    const COLORREF c = d.request->colour;
    switch (id) {
        case COLOR_RED: SetColour(dialog, d, RGB(value, GetGValue(c), GetBValue(c)), id); break;
        case COLOR_GREEN: SetColour(dialog, d, RGB(GetRValue(c), value, GetBValue(c)), id); break;
        case COLOR_BLUE: SetColour(dialog, d, RGB(GetRValue(c), GetGValue(c), value), id); break;
        case COLOR_HUE: SetHls(dialog, d, Hls{value, d.hls.saturation, d.hls.luminosity}, id); break;
        case COLOR_SAT: SetHls(dialog, d, Hls{d.hls.hue, value, d.hls.luminosity}, id); break;
        case COLOR_LUM: SetHls(dialog, d, Hls{d.hls.hue, d.hls.saturation, value}, id); break;
        default: break;
    }
}

// Opens the part that mixes a colour (or, `open` false, hides it by cutting
// the dialog at the right of Define Custom Colors).
void OpenFully(HWND dialog, bool open) {
    for (int id : kMixingControls) {
        if (HWND control = GetDlgItem(dialog, id)) {
            ShowWindow(control, open ? SW_SHOWNA : SW_HIDE);
            EnableWindow(control, open);
        }
    }
    auto rightOf = [dialog](int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, id), &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        return r.right;
    };
    RECT margin{0, 0, 4, 0}, client{};
    MapDialogRect(dialog, &margin);
    GetClientRect(dialog, &client);
    RECT frame{0, 0, (open ? rightOf(COLOR_LUMSCROLL) : rightOf(COLOR_MIX)) + margin.right, client.bottom};
    AdjustWindowRectEx(&frame, DWORD(GetWindowLongW(dialog, GWL_STYLE)), FALSE,
                       DWORD(GetWindowLongW(dialog, GWL_EXSTYLE)));
    SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (open) EnableWindow(GetDlgItem(dialog, COLOR_MIX), FALSE);
}

int IndexOf(const COLORREF* colours, int count, COLORREF colour) {
    for (int i = 0; i < count; ++i)
        if (colours[i] == colour) return i;
    return -1;
}

BOOL Init(HWND dialog, ColorDialog* d) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(d));
    ColorDialogRequest& request = *d->request;
    SendDlgItemMessageW(dialog, COLOR_BOX1, kGridSetCells, kBasicColourCount, reinterpret_cast<LPARAM>(kBasic));
    SendDlgItemMessageW(dialog, COLOR_CUSTOM1, kGridSetCells, request.custom.size(),
                        reinterpret_cast<LPARAM>(request.custom.data()));
    const COLORREF one = 0;
    SendDlgItemMessageW(dialog, COLOR_CURRENT, kGridSetCells, 1, reinterpret_cast<LPARAM>(&one));
    for (int id : {COLOR_HUE, COLOR_SAT, COLOR_LUM, COLOR_RED, COLOR_GREEN, COLOR_BLUE})
        SendDlgItemMessageW(dialog, id, EM_LIMITTEXT, 3, 0);
    d->helpMessage = SetUpHelpButton(dialog, request.flags & CC_SHOWHELP);
    if (request.flags & CC_PREVENTFULLOPEN) EnableWindow(GetDlgItem(dialog, COLOR_MIX), FALSE);
    OpenFully(dialog, request.flags & CC_FULLOPEN);

    SetColour(dialog, *d, request.colour, 0);
    const int basic = IndexOf(kBasic, kBasicColourCount, request.colour);
    const int custom = IndexOf(request.custom.data(), int(request.custom.size()), request.colour);
    HWND focus = GetDlgItem(dialog, COLOR_BOX1);
    if (basic >= 0) {
        SendDlgItemMessageW(dialog, COLOR_BOX1, kGridSetSelection, WPARAM(basic), 0);
    } else if (custom >= 0) {
        SendDlgItemMessageW(dialog, COLOR_CUSTOM1, kGridSetSelection, WPARAM(custom), 0);
        focus = GetDlgItem(dialog, COLOR_CUSTOM1);
        d->nextCustom = custom;
    }
    CentreDialog(dialog, request.owner);
    SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);
    return FALSE;  // the focus is set
}

void GridChosen(HWND dialog, ColorDialog& d, int id) {
    const auto index = int(SendDlgItemMessageW(dialog, id, kGridGetSelection, 0, 0));
    if (index < 0) return;
    if (id == COLOR_CUSTOM1) d.nextCustom = index;
    SetColour(dialog, d, COLORREF(SendDlgItemMessageW(dialog, id, kGridGetCell, WPARAM(index), 0)), id);
}

void AddToCustom(HWND dialog, ColorDialog& d) {
    const int at = d.nextCustom;
    d.request->custom[size_t(at)] = d.request->colour;
    SendDlgItemMessageW(dialog, COLOR_CUSTOM1, kGridSetCell, WPARAM(at), LPARAM(d.request->colour));
    SendDlgItemMessageW(dialog, COLOR_CUSTOM1, kGridSetSelection, WPARAM(at), 0);
    SendDlgItemMessageW(dialog, COLOR_BOX1, kGridSetSelection, WPARAM(-1), 0);
    d.nextCustom = (at + 1) % int(d.request->custom.size());
}

INT_PTR CALLBACK ColorDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return Init(dialog, reinterpret_cast<ColorDialog*>(lParam));
    ColorDialog* d = DialogOf(dialog);
    if (!d || message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
        case IDOK:
            if (code == BN_CLICKED) EndDialog(dialog, IDOK);
            return TRUE;
        case IDCANCEL:
            if (code == BN_CLICKED) EndDialog(dialog, IDCANCEL);
            return TRUE;
        case pshHelp:
            if (code == BN_CLICKED) PressHelp(dialog, d->helpMessage, d->request->owner, d->request->record);
            return TRUE;
        case COLOR_MIX:
            if (code == BN_CLICKED) {
                OpenFully(dialog, true);
                SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, COLOR_RAINBOW)),
                             TRUE);
            }
            return TRUE;
        case COLOR_ADD:
            if (code == BN_CLICKED) AddToCustom(dialog, *d);
            return TRUE;
        case COLOR_BOX1:
        case COLOR_CUSTOM1:
            if (code == kGridSelChange) GridChosen(dialog, *d, id);
            return TRUE;
        case COLOR_RAINBOW:
        case COLOR_LUMSCROLL:
            if (code == kPickerChange) {
                const auto value = DWORD(SendDlgItemMessageW(dialog, id, kPickerGetHls, 0, 0));
                Hls hls = d->hls;
                if (id == COLOR_RAINBOW) {
                    hls.hue = int(value & 0xFF);
                    hls.saturation = int((value >> 8) & 0xFF);
                } else {
                    hls.luminosity = int((value >> 16) & 0xFF);
                }
                SetHls(dialog, *d, hls, id);
            }
            return TRUE;
        case COLOR_HUE:
        case COLOR_SAT:
        case COLOR_LUM:
        case COLOR_RED:
        case COLOR_GREEN:
        case COLOR_BLUE:
            if (code == EN_CHANGE && !d->updating) NumberTyped(dialog, *d, id);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

const COLORREF* BasicColours() { return kBasic; }

INT_PTR RunColorDialog(ColorDialogRequest& request) {
    const HINSTANCE module = CommonDialogsInstance();
    if (!RegisterColorControls(module)) return -1;
    ColorDialog dialog;
    dialog.request = &request;
    return DialogBoxParamW(module, MAKEINTRESOURCEW(DLG_COLOR), request.owner, ColorDialogProc,
                           reinterpret_cast<LPARAM>(&dialog));
}

}  // namespace w32
