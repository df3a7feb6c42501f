// The texts of the basic page's two notes, shown as tooltips over their
// icons: why the two-sided buttons are locked (note 1447) and why reverse
// order is (note 1448).
#pragma once
#include <windows.h>

#include <string>

#include "ui/ui/uicontext.h"

// The N-up value of the booklet layout, which keeps pages one-sided here.
constexpr INT16 kBookletNup = 22;

// Note 1447: the media type's reason (a media other than plain paper), the
// paper's (a paper the printer prints on one side only), the booklet
// layout's and reverse order's, each that applies, one to a line.
std::u16string DuplexNoteText(const UiContext* context);
// Note 1448: two-sided printing keeps reverse order off.
std::u16string ReverseNoteText(const UiContext* context);
