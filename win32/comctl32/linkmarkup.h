// The markup of a link control's text: the text a person sees and the
// links in it.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace w32 {

struct MarkedLink {
    size_t begin = 0;  // the link's text in LinkMarkup::text: [begin, end)
    size_t end = 0;
    std::u16string id;   // id="..."
    std::u16string url;  // href="..."
};

struct LinkMarkup {
    std::u16string text;
    std::vector<MarkedLink> links;
};

// Reads `<a attributes>text</a>` as a link. The tag names and attribute
// names are matched without regard to case; attributes are name="value"
// or name='value', href and id are kept and others ignored. A link's text
// runs to the first "</a>" after its tag, and is taken as it is (a tag in
// it is text). What is no link is text as written: an opening tag that is
// malformed (an attribute without a quoted value, no '>') or has no "</a>"
// after it, and a "</a>" without an opening tag. With `prefixes`, "&&" in
// the text is '&' and a lone '&' is dropped, as a mnemonic's mark.
LinkMarkup ParseLinkMarkup(std::u16string_view markup, bool prefixes);

}  // namespace w32
