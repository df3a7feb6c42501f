// The basic page: the first page of the printing-preferences sheet. It edits
// the copies, collation, reverse order, the resolution, the economy switch
// and two-sided printing, and keeps the user's favourites: named copies of
// all the document settings in the favourites store.
//
// Its radio buttons and check boxes are plain ones: a click does not change
// their mark; the page sets every mark itself and decides from the mark
// shown whether a click changes anything. Every change tells the sheet
// (PSM_CHANGED) and, nearly always, makes the settings' name the untitled
// name (string 5005).
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <commctrl.h>

#include <memory>
#include <string>

#include "ui/ui/controlgroups.h"
#include "ui/ui/listcontrols.h"
#include "ui/ui/settingsstore.h"
#include "ui/ui/snapshot.h"
#include "ui/ui/spincontrol.h"
#include "ui/ui/threadpages.h"

// The page's dialog procedure: WM_INITDIALOG keeps the sheet's context (the
// lParam of the page's record) in the page's user word.
INT_PTR CALLBACK BasicPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

class BasicPageState : public BasicPageStateHooks {
public:
    // This thread's state, made on first use.
    static BasicPageState& Instance();

    // Whether the two-sided buttons may be used; the paper and layout pages
    // write it too.
    void SetDuplexAllowed(bool allowed) { duplexAllowed_ = allowed; }
    bool IsDuplexAllowed() const { return duplexAllowed_; }

    SettingsChangeTracker* GetChangeTracker() override { return tracker_.get(); }
    // The page shows the context's settings again.
    void RefreshFromContext(UiContext* context) override;

    INT_PTR Handle(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Initialise(HWND page, UiContext* context);
    void SetLabels(HWND page, UiContext* context);
    void Bind(HWND page);
    void LoadControls(UiContext* context);
    void ShowDuplexPicture(UiContext* context);
    void ShowDuplexState(bool allowed);
    void ShowReverseState(UiContext* context);
    void MarkUntitled(UiContext* context);
    void Changed();
    bool ComputeDuplexAllowed(UiContext* context) const;

    void OnCommand(UiContext* context, int id, int code);
    INT_PTR OnNotify(UiContext* context, NMHDR* header);
    void OnCopiesKillFocus(UiContext* context);
    void OnSpin(UiContext* context, const NMUPDOWN* change);
    void OnCheckBox(UiContext* context, int id);
    void OnReverse(UiContext* context);
    void OnResolution(UiContext* context, int id);
    void OnOneSided(UiContext* context);
    void OnTwoSided(UiContext* context, int id);
    void OnRestoreDefaults(UiContext* context);
    INT_PTR OnKillActive(UiContext* context);
    void OnSetActive(UiContext* context);
    void OnDrawItem(UiContext* context, const DRAWITEMSTRUCT* item);
    void OnHelp(UiContext* context, const HELPINFO* help);
    void OnShowWindow(UiContext* context);
    void OnTooltipText(UiContext* context, NMTTDISPINFOW* info);

    // The favourites (basicfavorites.cpp).
    void FillFavorites(UiContext* context);
    void SelectFavorite(UiContext* context);
    void OnFavoriteTyped(UiContext* context);
    void OnFavoriteChosen(UiContext* context);
    void OnFavoriteKillFocus(UiContext* context);
    void OnFavoriteCloseUp(UiContext* context);
    void OnFavoriteSelEndCancel(UiContext* context);
    void OnSave(UiContext* context);
    void OnDelete(UiContext* context);
    std::u16string FavoriteText() const;
    void SetFavoriteText(const std::u16string& text);

    HWND page_ = nullptr;
    IntEdit copiesEdit_;
    IntSpin copiesSpin_;
    ComboBoxControl favorites_;
    RadioGroup duplexGroup_;
    CheckGroup oneSided_, longEdge_, shortEdge_;
    RadioGroup resolutionGroup_;
    CheckGroup dpi600_, dpi1200_;
    CheckGroup collate_, reverse_, economy_;
    DialogControl save_, delete_;
    std::unique_ptr<SettingsChangeTracker> tracker_;
    std::u16string rememberedName_;
    bool selecting_ = false;
    bool duplexAllowed_ = true;
    HWND duplexTip_ = nullptr;
    HWND reverseTip_ = nullptr;
    // The text a tooltip shows, kept while it shows.
    std::u16string tipText_;
    StoreRef store_;
};
