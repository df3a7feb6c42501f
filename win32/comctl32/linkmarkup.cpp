// The link control's markup (linkmarkup.h): <a href="..." id="...">text</a>.
#include "comctl32/linkmarkup.h"

#include <optional>
#include <vector>

namespace w32 {

namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; }

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsNameChar(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-' || c == u'_'; }

// Whether `markup` holds `word` (lower case) at `at`, whatever its case.
bool HasAt(std::u16string_view markup, size_t at, std::u16string_view word) {
    if (at + word.size() > markup.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        if (Lower(markup[at + i]) != word[i]) return false;
    }
    return true;
}

// Where the next "</a>" and the next quote of each kind lie from each
// position (npos for none), found in one pass so that reading stays in
// proportion to the markup's length whatever it holds.
struct Landmarks {
    std::vector<size_t> closing, doubleQuote, singleQuote;

    explicit Landmarks(std::u16string_view markup)
        : closing(markup.size() + 1, std::u16string_view::npos),
          doubleQuote(markup.size() + 1, std::u16string_view::npos),
          singleQuote(markup.size() + 1, std::u16string_view::npos) {
        // Walks backwards so that each entry holds the nearest match at or after its position. The
        // extra entry at markup.size() stays npos, so a lookup just past the end, such as a tag
        // ending at the last character, finds none. For example, with the markup x"y, doubleQuote
        // is {1, 1, npos, npos}.
        for (size_t i = markup.size(); i-- > 0;) {
            // HasAt ignores case, so "</A>" also closes a link.
            closing[i] = HasAt(markup, i, u"</a>") ? i : closing[i + 1];
            doubleQuote[i] = markup[i] == u'"' ? i : doubleQuote[i + 1];
            singleQuote[i] = markup[i] == u'\'' ? i : singleQuote[i + 1];
        }
    }
};

struct OpeningTag {
    size_t end = 0;  // just after its '>'
    std::u16string id;
    std::u16string url;
};

// The opening tag at `at` ("<a" followed by a space or '>'), if well formed.
std::optional<OpeningTag> ReadOpeningTag(std::u16string_view markup, const Landmarks& marks, size_t at) {
    if (!HasAt(markup, at, u"<a")) return std::nullopt;
    size_t i = at + 2;
    // "<ab" or a lone "<a" at the end is no tag, so it stays plain text.
    if (i >= markup.size() || !(markup[i] == u'>' || IsSpace(markup[i]))) return std::nullopt;
    OpeningTag tag;
    for (;;) {
        while (i < markup.size() && IsSpace(markup[i])) ++i;
        if (i >= markup.size()) return std::nullopt;
        if (markup[i] == u'>') {
            tag.end = i + 1;
            return tag;
        }
        const size_t nameStart = i;
        while (i < markup.size() && IsNameChar(markup[i])) ++i;
        // An attribute must start with a letter, '-' or '_'. Anything else, such as '/', rejects
        // the whole tag.
        if (i == nameStart) return std::nullopt;
        std::u16string name;
        for (size_t k = nameStart; k < i; ++k) name.push_back(Lower(markup[k]));
        while (i < markup.size() && IsSpace(markup[i])) ++i;
        if (i >= markup.size() || markup[i] != u'=') return std::nullopt;
        ++i;
        while (i < markup.size() && IsSpace(markup[i])) ++i;
        if (i >= markup.size() || (markup[i] != u'"' && markup[i] != u'\'')) return std::nullopt;
        const bool single = markup[i++] == u'\'';
        // The value runs from just after the opening quote to the next quote of the same kind. It
        // may hold '>' or the other quote; with no closing quote the tag is rejected.
        const size_t close = single ? marks.singleQuote[i] : marks.doubleQuote[i];
        if (close == std::u16string_view::npos) return std::nullopt;
        std::u16string value(markup.substr(i, close - i));
        // Other attributes are read and dropped. A repeated href or id keeps its last value.
        if (name == u"href") tag.url = std::move(value);
        else if (name == u"id") tag.id = std::move(value);
        i = close + 1;
    }
}

// Appends text as shown: with prefixes, "&&" is '&' and a lone '&' goes.
void AppendText(std::u16string& out, std::u16string_view text, bool prefixes) {
    // For example, with prefixes, "a&&b&c" becomes "a&bc". Without prefixes the text is copied
    // unchanged.
    for (size_t i = 0; i < text.size(); ++i) {
        if (!prefixes || text[i] != u'&') {
            out.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            out.push_back(u'&');
            ++i;
        }
    }
}

}  // namespace

LinkMarkup ParseLinkMarkup(std::u16string_view markup, bool prefixes) {
    LinkMarkup out;
    const Landmarks marks(markup);
    size_t plainStart = 0;
    size_t i = 0;
    while (i < markup.size()) {
        if (markup[i] == u'<') {
            std::optional<OpeningTag> tag = ReadOpeningTag(markup, marks, i);
            // A tag with no "</a>" after it makes no link. The loop then steps one character on,
            // so its '<' and attributes are shown as plain text.
            const size_t close = tag ? marks.closing[tag->end] : std::u16string_view::npos;
            if (close != std::u16string_view::npos) {
                AppendText(out.text, markup.substr(plainStart, i - plainStart), prefixes);
                MarkedLink link;
                // begin and end are offsets into out.text after prefix handling, not into the
                // markup.
                link.begin = out.text.size();
                // A link's text runs to the first "</a>", so an "<a ...>" inside it shows as plain
                // text.
                AppendText(out.text, markup.substr(tag->end, close - tag->end), prefixes);
                link.end = out.text.size();
                link.id = std::move(tag->id);
                link.url = std::move(tag->url);
                out.links.push_back(std::move(link));
                // The 4 is the length of "</a>". Plain text resumes just after it.
                i = plainStart = close + 4;
                continue;
            }
        }
        ++i;
    }
    // Takes whatever follows the last link, or the whole markup when it has no links.
    AppendText(out.text, markup.substr(plainStart), prefixes);
    return out;
}

}  // namespace w32
