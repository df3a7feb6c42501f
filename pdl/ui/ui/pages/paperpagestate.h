// The paper and quality page: the second page of the printing-preferences
// sheet. It chooses the paper (the driver's papers and the user's saved
// custom sizes), the paper type, the source and the feed orientation, and
// keeps them consistent with two-sided printing. The basic page shares its
// state's two flags: whether the paper type and the source may be chosen.
//
// Its radio buttons are plain ones: the page sets their marks.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "ui/ui/controlgroups.h"
#include "ui/ui/listcontrols.h"
#include "ui/ui/threadpages.h"

// The page's dialog procedure: WM_INITDIALOG keeps the sheet's context (the
// lParam of the page's record) in the page's user word.
INT_PTR CALLBACK PaperQualityPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// A saved custom size as the paper list shows it: its name followed by its
// size in its own unit, "(W.w × H.h mm)" or "(W.ww × H.hh in)", with a
// decimal comma when `decimalComma` is set. `unitText` is the unit's name.
std::u16string CustomPaperListText(LPCWSTR name, INT16 widthDots, INT16 heightDots, INT32 unit, LPCWSTR unitText,
                                   bool decimalComma);

// The paper that replaces one two-sided printing (`duplex`) forbids: the
// last paper chosen on the page when it is one and prints with `duplex`,
// else the country's paper.
short TwoSidedFallbackPaper(short lastPaper, short duplex, short countryPaper);

class PaperPageState : public ThreadPageState {
public:
    // This thread's state, made on first use.
    static PaperPageState& Instance();

    void SetMediaEnabled(bool on) { mediaEnabled_ = on; }
    bool IsMediaEnabled() const { return mediaEnabled_; }
    void SetSourceEnabled(bool on) { sourceEnabled_ = on; }
    bool IsSourceEnabled() const { return sourceEnabled_; }

    // Makes the page and the settings agree: a paper two-sided printing
    // forbids is replaced, a paper the list lacks becomes the country's
    // default, and the source, paper type and feed orientation follow.
    void SyncPaperSize(UiContext* context);

    INT_PTR Handle(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Initialise(HWND page, UiContext* context);
    void SetLabels(HWND page, UiContext* context);
    void Bind(HWND page);
    void FillPapers(UiContext* context);
    bool SourceForced(UiContext* context, short paper, short media) const;
    void ShowSource(UiContext* context, bool forced);
    void ShowFeed(UiContext* context);
    void MarkUntitled(UiContext* context);
    void Changed();

    void OnCommand(UiContext* context, int id, int code);
    INT_PTR OnNotify(UiContext* context, NMHDR* header);
    void OnPaperChosen(UiContext* context);
    void OnMediaChosen(UiContext* context);
    void OnSourceChosen(UiContext* context);
    void OnFeed(UiContext* context, int id);
    void OnRestoreDefaults(UiContext* context);
    void OnCustomPaper(UiContext* context);
    void OnDrawItem(UiContext* context, const DRAWITEMSTRUCT* item);
    void OnHelp(UiContext* context, const HELPINFO* help);
    void OnTooltipText(UiContext* context, NMTTDISPINFOW* info);

    bool mediaEnabled_ = true;
    bool sourceEnabled_ = true;
    bool bound_ = false;
    HWND page_ = nullptr;
    ComboBoxControl papers_, media_, sources_;
    RadioGroup feed_;
    CheckGroup feedShort_, feedLong_;
    HWND mediaTip_ = nullptr, sourceTip_ = nullptr, feedTip_ = nullptr;
    // The text a tooltip shows, kept while it shows.
    std::u16string tipText_;
};
