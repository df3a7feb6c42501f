// The layout page: the third page of the printing-preferences sheet. It sets
// how many pages go on a sheet (or a booklet), their order and frame, the
// orientation, the scale, toner saving with its density and the half turn,
// and shows a preview of the sheet that follows every choice.
//
// Its radio buttons and check boxes are automatic ones: a click marks them
// before the page hears of it. Every change tells the sheet (PSM_CHANGED);
// most make the settings' name the untitled name.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ui/ui/controlgroups.h"
#include "ui/ui/listcontrols.h"
#include "ui/ui/numedit.h"
#include "ui/ui/threadpages.h"

// The page's dialog procedure: WM_INITDIALOG keeps the sheet's context (the
// lParam of the page's record) in the page's user word.
INT_PTR CALLBACK LayoutPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Enables or disables the scale edit; while it is disabled it shows 100 and
// the note beside it tells why.
void EnableScaleEdit(HWND page, BOOL enable);

class LayoutPageState : public ThreadPageState {
public:
    // This thread's state, made on first use.
    static LayoutPageState& Instance();

    // The controls that depend on the number of pages per sheet: order and
    // frame only with several pages, the scale only with one.
    void UpdateScaleControls(HWND page, int nup);

    INT_PTR Handle(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Initialise(HWND page, UiContext* context);
    void SetLabels(HWND page, UiContext* context);
    void Bind(HWND page);
    void FillOrders(UiContext* context, int nup);
    void SelectOrder(UiContext* context);
    void LoadControls(UiContext* context);
    void MarkUntitled(UiContext* context);
    void Changed();
    void RedrawPreview();
    void SelectNup(int nup);

    void OnCommand(UiContext* context, int id, int code);
    INT_PTR OnNotify(UiContext* context, NMHDR* header);
    void OnNupChosen(UiContext* context);
    void OnOrderChosen(UiContext* context);
    void OnBorderChosen(UiContext* context);
    void OnOrientation(UiContext* context, int id);
    void OnScaleChange(UiContext* context);
    void OnScaleKillFocus(UiContext* context);
    void OnTonerSaving(UiContext* context);
    void OnHalfTurn(UiContext* context);
    void OnDensityChosen(UiContext* context);
    void OnRestoreDefaults(UiContext* context);
    INT_PTR OnKillActive(UiContext* context);
    void OnSetActive(UiContext* context);
    void OnDrawItem(UiContext* context, const DRAWITEMSTRUCT* item);
    void OnHelp(UiContext* context, const HELPINFO* help);
    void OnShowWindow(UiContext* context);

    HWND page_ = nullptr;
    IntEdit scaleEdit_;
    ComboBoxControl nup_, order_, border_, density_;
    RadioGroup orientation_;
    CheckGroup portrait_, landscape_;
    CheckGroup tonerSaving_, halfTurn_;
    HWND scaleTip_ = nullptr;
    // The text the tooltip shows, kept while it shows.
    std::u16string tipText_;
};
