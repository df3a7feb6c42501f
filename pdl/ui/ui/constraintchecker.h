// Which combinations of paper, two-sided printing, layout and media the
// printer cannot print, and the warning boxes the pages show for them. A
// page builds a checker on the stack from its sheet's context whenever a
// paper, duplex, layout or watermark choice changes.
//
// Each of the driver's 28 papers has a row, its place in the paper table:
// whether its feed and source are restricted (envelopes, the postcard and
// the small papers) and which duplex values it allows (Letter, A4, Legal,
// 245, Folio and 243 print on both sides, the others on one side only). A
// paper or media code outside 0..511, like any code the tables lack, has
// no row.
#pragma once
#include <windows.h>

#include "ui/ui/objectbase.h"
#include "ui/ui/uicontext.h"

class ConstraintChecker : public ObjectBase {
public:
    explicit ConstraintChecker(UiContext* context) : context_(context) {}

    // The paper's row, or -1.
    static int PaperRow(int paper);
    // The media type's row (1, 257, 258, 2, 259, 263), or -1.
    static int MediaRow(int mediaType);

    // 2 when several pages go on a sheet, ORed with 8 for a negative image.
    int LayoutFlags() const;
    // 1 when the paper's feed or source is restricted; else -1.
    int IsRestrictedPaper(int paper) const;
    // The DEVMODE's paper when it cannot print with this duplex value; else -1.
    int DuplexConflictForCurrentPaper(int duplex) const;
    // The duplex value when the paper's row forbids it; for a paper without
    // a row, 1 when a custom size is to print on both sides; else -1. A
    // duplex value of 5 counts as 3, any value but 2 and 3 as one-sided.
    int DuplexConflict(int paper, int duplex) const;

    // Warning boxes with texts of the sheet's language DLL; none without one.
    void ShowPaperConflict(HWND window) const;
    void ShowMediaConflict(HWND window, int mediaType) const;
    void ShowLayoutConflict(HWND window) const;
    // Kind 1 or 2: the watermark with a layout that forbids it.
    void ShowOptionConflict(HWND window, int kind) const;
    // The same, with the language DLL of the context the page keeps in its
    // window word 8.
    static void ShowOptionConflictFromPage(HWND page, int kind);

private:
    static void ShowWarning(HMODULE languageDll, HWND window, UINT textId);

    UiContext* context_;
};
