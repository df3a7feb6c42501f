// The custom paper size dialog, opened by the paper page: the user names,
// saves, chooses and deletes paper sizes of their own in millimetres or
// inches, and the one chosen becomes the document's paper (dmPaperSize,
// dmPaperWidth and dmPaperLength). The sizes live in the custom-size store.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "ui/ui/listcontrols.h"
#include "ui/ui/numedit.h"
#include "ui/ui/settingsstore.h"
#include "ui/ui/spincontrol.h"
#include "ui/ui/threadpages.h"

// The dialog procedure: WM_INITDIALOG's lParam is the sheet's context, kept
// as the dialog's window data. The dialog ends with 1 after OK, 0 after
// Cancel or a failed start.
INT_PTR CALLBACK CustomPaperDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

class CustomPaperDialogState : public ThreadPageState {
public:
    // This thread's state, made on first use.
    static CustomPaperDialogState& Instance();

    INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool Initialise(HWND dialog, UiContext* context);
    void SetTexts(UiContext* context);
    void SetUnit(UiContext* context, INT32 unit);
    void FillNames();
    void LoadCurrent(UiContext* context);
    void ShowSize();
    void UseRecord(UiContext* context, const CustomPaperRecord& record);
    std::u16string NameText() const;
    void SetNameText(const std::u16string& name);

    void OnCommand(UiContext* context, int id, int code);
    void OnSizeKillFocus(UiContext* context, int id);
    void OnNameTyped(UiContext* context);
    void OnNameChosen(UiContext* context);
    bool OnSave(UiContext* context);
    void OnDelete(UiContext* context);
    void OnSpin(UiContext* context, const NMUPDOWN* change);
    void OnReset(UiContext* context);
    void OnCancel(UiContext* context);
    void OnHelp(UiContext* context, const HELPINFO* help);

    HWND dialog_ = nullptr;
    PaperSizeEdit width_, height_;
    FloatSpin widthSpin_, heightSpin_;
    ComboBoxControl names_;
    DialogControl save_, delete_;
    INT32 unit_ = 1;
    CustomPaperRecord current_{};
    std::vector<SavedCustomSize> sizes_;
    short savedPaper_ = 0, savedWidth_ = 0, savedLength_ = 0;
    bool deleted_ = false;
};
