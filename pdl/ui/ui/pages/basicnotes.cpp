// The basic page's note texts (basicnotes.h).
#include "ui/ui/pages/basicnotes.h"

#include "ui/res/uires.h"
#include "ui/ui/constraintchecker.h"
#include "ui/ui/resstrings.h"

namespace {

void Append(std::u16string& text, HMODULE dll, UINT id) {
    if (!text.empty()) text += LoadUiText(dll, IDS_NOTE_SEPARATOR);
    text += LoadUiText(dll, id);
}

}  // namespace

std::u16string DuplexNoteText(const UiContext* context) {
    std::u16string text;
    if (!context || !context->pub || !context->priv) return text;
    HMODULE dll = context->languageDll;
    // The paper's reason comes from the checker's own table, so that the
    // note names exactly the papers the two-sided buttons are locked for.
    ConstraintChecker checker(const_cast<UiContext*>(context));
    const bool paperOneSided = checker.DuplexConflict(context->pub->dmPaperSize, DMDUP_VERTICAL) != -1;
    if (context->pub->dmMediaType != DMMEDIA_STANDARD) Append(text, dll, IDS_NOTE_MEDIA_ONE_SIDED);
    if (paperOneSided) Append(text, dll, IDS_NOTE_PAPER_ONE_SIDED);
    if (context->priv->MultipleUp == kBookletNup) Append(text, dll, IDS_NOTE_BOOKLET_ONE_SIDED);
    if (context->priv->OppositeSide) Append(text, dll, IDS_NOTE_REVERSE_ONE_SIDED);
    return text;
}

std::u16string ReverseNoteText(const UiContext* context) {
    if (!context || !context->pub || context->pub->dmDuplex == DMDUP_SIMPLEX) return {};
    return LoadUiText(context->languageDll, IDS_NOTE_TWO_SIDED_NO_REVERSE);
}
