// Reading a page's template to its end: the header (DLGTEMPLATE, or
// DLGTEMPLATEEX with version 1 and signature 0xFFFF), the menu, class and
// title fields (0x0000, 0xFFFF and an ordinal, or a NUL-terminated string),
// the font with DS_SETFONT, then each item on a DWORD boundary with its
// class, title and creation bytes (a WORD count, then the bytes). Every read
// is checked against the limit; the copy holds exactly the template.
#include "comctl32/pagetemplate.h"

#include <cstring>

namespace w32 {

namespace {

class Reader {
public:
    Reader(const BYTE* data, size_t limit) : data_(data), limit_(limit) {}

    bool Word(WORD& value) {
        if (at_ + 2 > limit_) return false;
        std::memcpy(&value, data_ + at_, 2);
        at_ += 2;
        return true;
    }
    bool Skip(size_t bytes) {
        if (at_ + bytes > limit_) return false;
        at_ += bytes;
        return true;
    }
    bool AlignDword() { return Skip((4 - at_ % 4) % 4); }
    // A name-or-ordinal field; `text` gets the string when there is one.
    bool NameOrOrdinal(std::u16string* text = nullptr) {
        WORD first;
        if (!Word(first)) return false;
        if (first == 0) return true;
        if (first == 0xFFFF) return Skip(2);
        return String(first, text);
    }
    bool String(std::u16string* text) {
        WORD first;
        return Word(first) && (first == 0 || String(first, text));
    }
    size_t At() const { return at_; }

private:
    bool String(WORD first, std::u16string* text) {
        if (text) text->push_back(char16_t(first));
        for (WORD c; Word(c) && c;)
            if (text) text->push_back(char16_t(c));
        // The loop ends at the terminator, or at the limit without one.
        WORD last;
        std::memcpy(&last, data_ + at_ - 2, 2);
        return last == 0;
    }

    const BYTE* data_;
    size_t limit_;
    size_t at_ = 0;
};

}  // namespace

bool ReadPageTemplate(const void* data, size_t limit, PageTemplate& out) {
    if (!data) return false;
    const auto* bytes = static_cast<const BYTE*>(data);
    Reader r(bytes, limit);
    WORD version = 0, signature = 0;
    const bool extended = limit >= 4 && (std::memcpy(&version, bytes, 2), std::memcpy(&signature, bytes + 2, 2),
                                         version == 1 && signature == 0xFFFF);
    // Offsets of the style, the item count and the size within the header.
    const size_t styleAt = extended ? 12 : 0;
    const size_t exStyleAt = extended ? 8 : 4;
    const size_t countAt = extended ? 16 : 8;
    const size_t sizeAt = extended ? 22 : 14;
    const size_t headerBytes = extended ? 26 : 18;
    if (!r.Skip(headerBytes)) return false;
    DWORD style;
    WORD count;
    std::memcpy(&style, bytes + styleAt, 4);
    std::memcpy(&count, bytes + countAt, 2);
    std::memcpy(&out.cx, bytes + sizeAt, 2);
    std::memcpy(&out.cy, bytes + sizeAt + 2, 2);
    out.caption.clear();
    if (!r.NameOrOrdinal() || !r.NameOrOrdinal() || !r.String(&out.caption)) return false;
    if (style & DS_SETFONT) {
        if (!r.Skip(extended ? 6 : 2) || !r.String(nullptr)) return false;
    }
    for (WORD i = 0; i < count; ++i) {
        WORD extra;
        if (!r.AlignDword() || !r.Skip(extended ? 24 : 18) || !r.NameOrOrdinal() || !r.NameOrOrdinal() ||
            !r.Word(extra) || !r.Skip(extra))
            return false;
    }

    const size_t size = r.At();
    out.bytes.assign((size + 3) / 4, 0);
    auto* copy = reinterpret_cast<BYTE*>(out.bytes.data());
    std::memcpy(copy, bytes, size);
    DWORD exStyle;
    std::memcpy(&exStyle, copy + exStyleAt, 4);
    style &= ~DWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED | DS_MODALFRAME |
                    WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    style |= WS_CHILD | DS_CONTROL | DS_3DLOOK;
    exStyle &= ~DWORD(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_APPWINDOW);
    exStyle |= WS_EX_CONTROLPARENT;
    std::memcpy(copy + styleAt, &style, 4);
    std::memcpy(copy + exStyleAt, &exStyle, 4);
    return true;
}

}  // namespace w32
