// The framework's string: CString, a reference-counted string of WCHAR.
//
// Copies share one buffer until one of them changes (copy on write); a
// string never shares a buffer a caller is writing through GetBuffer. Every
// position and count is in WCHAR units. Positions out of range do what the
// framework does: Find with a start past the end answers -1, Mid, Left and
// Right clamp their counts to the string, Insert and Delete clamp their
// index; GetAt and SetAt with a position outside the string throw a
// CInvalidArgException*. A string that cannot get its memory throws a
// CMemoryException* (see afx.h).
#pragma once
#include <windows.h>

#include <cstdarg>

class CString {
public:
    CString() noexcept;
    CString(const CString& other) noexcept;
    CString(CString&& other) noexcept;
    // A string, or with MAKEINTRESOURCE(id) the string-table entry id from
    // the current resource module (empty when it is missing).
    CString(LPCWSTR text);
    CString(LPCWSTR text, int length);
    CString(WCHAR ch, int repeat = 1);
    // Narrow text in the ANSI code page.
    CString(LPCSTR text);
    ~CString();

    CString& operator=(const CString& other) noexcept;
    CString& operator=(CString&& other) noexcept;
    CString& operator=(LPCWSTR text);
    CString& operator=(LPCSTR text);
    CString& operator=(WCHAR ch);

    // Length and contents.
    int GetLength() const noexcept;
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    void Empty() noexcept;
    LPCWSTR GetString() const noexcept { return m_pszData; }
    operator LPCWSTR() const noexcept { return m_pszData; }
    WCHAR GetAt(int index) const;
    void SetAt(int index, WCHAR ch);
    WCHAR operator[](int index) const { return GetAt(index); }

    // Writing in place: GetBuffer gives a buffer of at least minLength
    // characters (and the terminator) holding the text; ReleaseBuffer ends
    // the write and sets the length (-1: up to the first NUL).
    LPWSTR GetBuffer();
    LPWSTR GetBuffer(int minLength);
    LPWSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);
    void Preallocate(int length);
    void FreeExtra();

    // Joining.
    CString& operator+=(const CString& text);
    CString& operator+=(LPCWSTR text);
    CString& operator+=(WCHAR ch);
    void Append(LPCWSTR text);
    void Append(LPCWSTR text, int length);
    void AppendChar(WCHAR ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCWSTR b);
    friend CString operator+(LPCWSTR a, const CString& b);
    friend CString operator+(const CString& a, WCHAR b);
    friend CString operator+(WCHAR a, const CString& b);

    // Comparing: ordinal, or without regard to case (as lstrcmpiW).
    int Compare(LPCWSTR text) const;
    int CompareNoCase(LPCWSTR text) const;

    // Searching; -1 when nothing is found.
    int Find(WCHAR ch, int start = 0) const;
    int Find(LPCWSTR sub, int start = 0) const;
    int ReverseFind(WCHAR ch) const;
    int FindOneOf(LPCWSTR characters) const;

    // Parts.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(LPCWSTR characters) const;
    CString SpanExcluding(LPCWSTR characters) const;
    // The next token after `start` among the delimiters; at the end an
    // empty string and start -1.
    CString Tokenize(LPCWSTR delimiters, int& start) const;

    // Changing.
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(WCHAR target);
    CString& Trim(LPCWSTR targets);
    CString& TrimLeft();
    CString& TrimLeft(WCHAR target);
    CString& TrimLeft(LPCWSTR targets);
    CString& TrimRight();
    CString& TrimRight(WCHAR target);
    CString& TrimRight(LPCWSTR targets);
    // Replaces every occurrence, left to right without overlap; the count.
    int Replace(WCHAR oldChar, WCHAR newChar);
    int Replace(LPCWSTR oldText, LPCWSTR newText);
    int Remove(WCHAR ch);
    int Insert(int index, WCHAR ch);
    int Insert(int index, LPCWSTR text);
    int Delete(int index, int count = 1);

    // Formatting with the C runtime's rules (%s is a wide string, %S a
    // narrow one); the format may be a string-table id.
    void Format(LPCWSTR format, ...);
    void Format(UINT formatId, ...);
    void FormatV(LPCWSTR format, va_list args);
    void AppendFormat(LPCWSTR format, ...);
    void AppendFormatV(LPCWSTR format, va_list args);
    // Formatting with FormatMessageW's inserts ("%1!d!", "%2").
    void FormatMessage(LPCWSTR format, ...);
    void FormatMessage(UINT formatId, ...);
    void FormatMessageV(LPCWSTR format, va_list* args);

    // The string-table entry id from the current resource module (or the
    // module given). FALSE, and the string unchanged, when the entry is
    // missing or empty.
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE instance, UINT id);

    // The header of a string's buffer (its reference count, length and
    // capacity), just before the characters.
    struct Data;

private:
    Data* GetData() const noexcept;
    void Release() noexcept;
    void Assign(LPCWSTR text, int length);
    LPWSTR PrepareWrite(int length);  // unshared, room for `length`, contents kept
    void SetLength(int length);

    LPWSTR m_pszData;
};

typedef CString CStringW;

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCWSTR b);
bool operator==(LPCWSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCWSTR b);
bool operator!=(LPCWSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCWSTR b);
bool operator>(const CString& a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator>=(const CString& a, const CString& b);
