// CString's searching, parts and changes, with the framework's rules for
// positions: a start past the end finds nothing, counts are clamped to the
// string, an index for Insert and Delete is clamped into it. White space
// for Trim is Unicode's (the ASCII blanks and controls, no-break and
// ideographic spaces, the typographic spaces and line separators).
#include <afx.h>

#include <algorithm>
#include <string_view>

namespace {

bool IsSpace(WCHAR c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// A null or empty set matches nothing; the set's terminator is never matched because the loop
// stops on it.
bool InSet(WCHAR c, LPCWSTR set) {
    for (; set && *set; ++set) {
        if (*set == c) return true;
    }
    return false;
}

int Length(LPCWSTR text) { return text ? lstrlenW(text) : 0; }

}  // namespace

// A start at or past the end gives -1, even for a start equal to the length.
int CString::Find(WCHAR ch, int start) const {
    const int length = GetLength();
    if (start < 0 || start >= length) return -1;
    for (int i = start; i < length; ++i) {
        if (m_pszData[i] == ch) return i;
    }
    return -1;
}

// Unlike the character search, a start equal to the length is allowed, so an empty sub is found
// there: "abc" searched for L"" from 3 gives 3. The view is bounded by the length, so a match
// never runs into the terminator.
int CString::Find(LPCWSTR sub, int start) const {
    const int length = GetLength();
    if (!sub || start < 0 || start > length) return -1;
    const std::u16string_view text(m_pszData, size_t(length));
    const size_t at = text.find(sub, size_t(start));
    return at == std::u16string_view::npos ? -1 : int(at);
}

int CString::ReverseFind(WCHAR ch) const {
    for (int i = GetLength() - 1; i >= 0; --i) {
        if (m_pszData[i] == ch) return i;
    }
    return -1;
}

int CString::FindOneOf(LPCWSTR characters) const {
    for (int i = 0; i < GetLength(); ++i) {
        if (InSet(m_pszData[i], characters)) return i;
    }
    return -1;
}

// A negative first counts as 0, so the count is the whole rest of the string.
CString CString::Mid(int first) const { return Mid(first, GetLength() - (first < 0 ? 0 : first)); }

// Clamped, e.g. "hello".Mid(1, 10) takes count 4 and gives "ello"; the whole string is returned as
// a copy sharing the buffer.
CString CString::Mid(int first, int count) const {
    const int length = GetLength();
    if (first < 0) first = 0;
    if (count < 0) count = 0;
    if (first >= length) return CString();
    if (count > length - first) count = length - first;
    if (first == 0 && count == length) return *this;
    return CString(m_pszData + first, count);
}

CString CString::Left(int count) const {
    if (count >= GetLength()) return *this;
    return CString(m_pszData, count < 0 ? 0 : count);
}

// E.g. "hello".Right(2) starts at 5 - 2 = 3 and gives "lo"; a negative count gives an empty
// string.
CString CString::Right(int count) const {
    const int length = GetLength();
    if (count >= length) return *this;
    if (count < 0) count = 0;
    return CString(m_pszData + length - count, count);
}

// The leading run of characters in the set; a null set gives an empty string.
CString CString::SpanIncluding(LPCWSTR characters) const {
    int n = 0;
    while (n < GetLength() && InSet(m_pszData[n], characters)) ++n;
    return Left(n);
}

CString CString::SpanExcluding(LPCWSTR characters) const {
    int n = 0;
    while (n < GetLength() && !InSet(m_pszData[n], characters)) ++n;
    return Left(n);
}

// Delimiter runs are skipped, and start moves one past the delimiter that ended the token, or to
// -1 when nothing is left. For "a,,b" and L",": "a" with start 2, then "b" with start 5, then
// empty with start -1.
CString CString::Tokenize(LPCWSTR delimiters, int& start) const {
    if (start < 0) AfxThrowInvalidArgException();
    const int length = GetLength();
    if (!delimiters || !*delimiters) {
        // Nothing divides the text: the rest of it is the one token.
        CString rest = start < length ? Mid(start) : CString();
        start = -1;
        return rest;
    }
    int from = start;
    while (from < length && InSet(m_pszData[from], delimiters)) ++from;
    if (from >= length) {
        start = -1;
        return CString();
    }
    int until = from;
    while (until < length && !InSet(m_pszData[until], delimiters)) ++until;
    start = until + 1;
    return Mid(from, until - from);
}

// GetBuffer unshares before the in-place conversion; the length stays as it is.
CString& CString::MakeUpper() {
    if (GetLength()) CharUpperBuffW(GetBuffer(), DWORD(GetLength()));
    return *this;
}

CString& CString::MakeLower() {
    if (GetLength()) CharLowerBuffW(GetBuffer(), DWORD(GetLength()));
    return *this;
}

// Reverses UTF-16 code units in place after GetBuffer unshares the buffer.
CString& CString::MakeReverse() {
    if (GetLength() > 1) {
        LPWSTR buffer = GetBuffer();
        std::reverse(buffer, buffer + GetLength());
    }
    return *this;
}

// Reassigns only when something was trimmed, so an untouched string keeps its shared buffer.
CString& CString::TrimRight() {
    int end = GetLength();
    while (end > 0 && IsSpace(m_pszData[end - 1])) --end;
    if (end < GetLength()) *this = Left(end);
    return *this;
}

CString& CString::TrimRight(WCHAR target) {
    const WCHAR set[] = {target, 0};
    return TrimRight(set);
}

CString& CString::TrimRight(LPCWSTR targets) {
    int end = GetLength();
    while (end > 0 && InSet(m_pszData[end - 1], targets)) --end;
    if (end < GetLength()) *this = Left(end);
    return *this;
}

CString& CString::TrimLeft() {
    int begin = 0;
    while (begin < GetLength() && IsSpace(m_pszData[begin])) ++begin;
    if (begin) *this = Mid(begin);
    return *this;
}

CString& CString::TrimLeft(WCHAR target) {
    const WCHAR set[] = {target, 0};
    return TrimLeft(set);
}

CString& CString::TrimLeft(LPCWSTR targets) {
    int begin = 0;
    while (begin < GetLength() && InSet(m_pszData[begin], targets)) ++begin;
    if (begin) *this = Mid(begin);
    return *this;
}

// Right first, then left: an all-blank string is emptied by TrimRight and TrimLeft finds nothing.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(WCHAR target) { return TrimRight(target).TrimLeft(target); }
CString& CString::Trim(LPCWSTR targets) { return TrimRight(targets).TrimLeft(targets); }

// GetBuffer runs only before the first change, so a string with no match keeps its shared buffer.
int CString::Replace(WCHAR oldChar, WCHAR newChar) {
    if (oldChar == newChar) return 0;
    int count = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_pszData[i] == oldChar) {
            if (!count) GetBuffer();  // unshared before the first change
            m_pszData[i] = newChar;
            ++count;
        }
    }
    return count;
}

// Matches are found left to right without overlap in the unchanged string, e.g. "aaa" with "aa"
// replaced by "b" becomes "ba" and returns 1. An empty old text changes nothing; a null new text
// removes the matches.
int CString::Replace(LPCWSTR oldText, LPCWSTR newText) {
    const int oldLength = Length(oldText);
    if (oldLength == 0) return 0;
    const int newLength = Length(newText);
    CString result;
    int count = 0, at = 0, copied = 0;
    while ((at = Find(oldText, at)) >= 0) {
        result.Append(m_pszData + copied, at - copied);
        result.Append(newText ? newText : u"", newLength);
        at += oldLength;
        copied = at;
        ++count;
    }
    if (count) {
        result.Append(m_pszData + copied, GetLength() - copied);
        *this = std::move(result);
    }
    return count;
}

// Counting first means a string without ch is neither unshared nor rewritten; std::remove packs
// the kept characters to the front and ReleaseBuffer cuts the length to kept.
int CString::Remove(WCHAR ch) {
    const int length = GetLength();
    int kept = 0;
    for (int i = 0; i < length; ++i) {
        if (m_pszData[i] != ch) ++kept;
    }
    if (kept == length) return 0;
    LPWSTR buffer = GetBuffer();
    std::remove(buffer, buffer + length, ch);
    ReleaseBuffer(kept);
    return length - kept;
}

int CString::Insert(int index, WCHAR ch) {
    const WCHAR text[] = {ch, 0};
    return Insert(index, text);
}

// The index is clamped and the new length returned, e.g. "abc".Insert(10, L"d") inserts at 3 and
// returns 4.
int CString::Insert(int index, LPCWSTR text) {
    const int length = GetLength();
    index = std::clamp(index, 0, length);
    const int count = Length(text);
    if (count) *this = Left(index) + CString(text, count) + Mid(index);
    return GetLength();
}

// E.g. "hello".Delete(3, 10) clamps the count to 2, leaving "hel" and returning 3; a count of zero
// or less, or an index past the end, changes nothing.
int CString::Delete(int index, int count) {
    const int length = GetLength();
    if (index < 0) index = 0;
    if (count <= 0 || index >= length) return length;
    if (count > length - index) count = length - index;
    *this = Left(index) + Mid(index + count);
    return GetLength();
}
