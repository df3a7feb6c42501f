// The option constraint checker (constraintchecker.h).
#include "ui/ui/constraintchecker.h"

#include <string>

#include "pcl6/intrface/custompaper.h"
#include "ui/ui/papertable.h"
#include "ui/ui/resdll.h"
#include "ui/ui/uimessagebox.h"

namespace {

// Paper and media codes with rows lie in 0..511.
constexpr int kCodeLimit = 512;

// Rows whose feed and source are fixed: the envelopes 37, 27, 28, 20 and
// 31, the postcard 43, paper 242 and the papers 276..280.
constexpr bool kRestrictedRow[PAPER_TABLE_COUNT] = {
    false, false, false, false, true,  true,  true,  true,  false, true, false, false, false, false,
    false, false, false, false, false, false, true,  true,  false, true, true,  true,  true,  true,
};

// Rows that print on both sides: Letter, A4, Legal, 245, Folio and 243.
constexpr bool kTwoSidedRow[PAPER_TABLE_COUNT] = {
    true,  true,  true,  false, false, false, false, false, false, false, false, true,  false, false,
    false, false, false, true,  true,  false, false, false, false, false, false, false, false, false,
};

constexpr int kMediaCodes[] = {1, 257, 258, 2, 259, 263};

struct MediaName {
    int mediaType;
    UINT nameId;
};
constexpr MediaName kMediaNames[] = {{1, 127}, {257, 388}, {258, 139}, {259, 4075}, {263, 334}, {2, 4076}, {264, 5099}};

constexpr UINT kConflictCaption = 5004;
constexpr UINT kPaperConflictText = 5041;
constexpr UINT kLayoutConflictText = 5032;
constexpr UINT kMediaConflictParts[] = {5001, 5003, 5002};
constexpr UINT kOptionConflictText[] = {2068, 2067};

// Characters of a loaded text.
constexpr int kTextChars = 1024;

// The duplex value as the table reads it: 1, 2 or 3.
int DuplexColumn(int duplex) {
    if (duplex == DMDUP_VERTICAL || duplex == DMDUP_HORIZONTAL) return duplex;
    if (duplex == 5) return DMDUP_HORIZONTAL;
    return DMDUP_SIMPLEX;
}

bool Allowed(int row, int duplex) { return DuplexColumn(duplex) == DMDUP_SIMPLEX || kTwoSidedRow[row]; }

std::u16string LoadText(HMODULE languageDll, UINT id) {
    WCHAR text[kTextChars];
    LoadUiString(languageDll, id, text, kTextChars);
    return text;
}

}  // namespace

int ConstraintChecker::PaperRow(int paper) {
    if (paper < 0 || paper >= kCodeLimit) return -1;
    for (int row = 0; row < PAPER_TABLE_COUNT; ++row) {
        if (g_PaperTable[row].code == paper) return row;
    }
    return -1;
}

int ConstraintChecker::MediaRow(int mediaType) {
    if (mediaType < 0 || mediaType >= kCodeLimit) return -1;
    for (int row = 0; row < int(sizeof(kMediaCodes) / sizeof(kMediaCodes[0])); ++row) {
        if (kMediaCodes[row] == mediaType) return row;
    }
    return -1;
}

int ConstraintChecker::LayoutFlags() const {
    if (!context_ || !context_->priv) return 0;
    int flags = context_->priv->MultipleUp >= 2 ? 2 : 0;
    if (context_->priv->Negative) flags |= 8;
    return flags;
}

int ConstraintChecker::IsRestrictedPaper(int paper) const {
    const int row = PaperRow(paper);
    return row >= 0 && kRestrictedRow[row] ? 1 : -1;
}

int ConstraintChecker::DuplexConflictForCurrentPaper(int duplex) const {
    if (!context_ || !context_->pub) return -1;
    const int paper = context_->pub->dmPaperSize;
    const int row = PaperRow(paper);
    return row >= 0 && !Allowed(row, duplex) ? paper : -1;
}

int ConstraintChecker::DuplexConflict(int paper, int duplex) const {
    const int row = PaperRow(paper);
    if (row >= 0) return Allowed(row, duplex) ? -1 : duplex;
    if (DuplexColumn(duplex) == DMDUP_SIMPLEX) return -1;
    return IsCustomPaperCode(paper) ? 1 : -1;
}

void ConstraintChecker::ShowWarning(HMODULE languageDll, HWND window, UINT textId) {
    if (!languageDll) return;
    UiMessageBox(window, LoadText(languageDll, textId).c_str(), LoadText(languageDll, kConflictCaption).c_str(),
                 MB_OK | MB_ICONWARNING);
}

void ConstraintChecker::ShowPaperConflict(HWND window) const {
    ShowWarning(context_ ? context_->languageDll : nullptr, window, kPaperConflictText);
}

void ConstraintChecker::ShowLayoutConflict(HWND window) const {
    ShowWarning(context_ ? context_->languageDll : nullptr, window, kLayoutConflictText);
}

void ConstraintChecker::ShowMediaConflict(HWND window, int mediaType) const {
    HMODULE languageDll = context_ ? context_->languageDll : nullptr;
    if (!languageDll) return;
    // A media type the table lacks is named by nothing: the rest still says
    // what conflicts.
    std::u16string text;
    for (const MediaName& media : kMediaNames) {
        if (media.mediaType == mediaType) text = LoadText(languageDll, media.nameId);
    }
    for (UINT part : kMediaConflictParts) text += LoadText(languageDll, part);
    UiMessageBox(window, text.c_str(), LoadText(languageDll, kConflictCaption).c_str(), MB_OK | MB_ICONWARNING);
}

void ConstraintChecker::ShowOptionConflict(HWND window, int kind) const {
    if (kind != 1 && kind != 2) return;
    ShowWarning(context_ ? context_->languageDll : nullptr, window, kOptionConflictText[kind - 1]);
}

void ConstraintChecker::ShowOptionConflictFromPage(HWND page, int kind) {
    auto* context = reinterpret_cast<UiContext*>(GetWindowLongPtrW(page, kContextWindowWord));
    ConstraintChecker(context).ShowOptionConflict(page, kind);
}
