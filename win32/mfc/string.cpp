// CString's storage: a counted buffer shared by copies until one of them
// writes (copy on write), with its length and capacity in front of the
// characters. The empty string is one shared, never-freed buffer. A buffer
// that cannot be had throws CMemoryException*.
#include <afx.h>

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// A header laid directly in front of the characters of one heap block; m_pszData points at the
// characters, so GetData steps back one header to reach the counts.
struct CString::Data {
    // Counts the CStrings sharing the buffer; the empty string's count is never touched, because
    // copy and Release test for NilChars before using it.
    std::atomic<int> refs;  // -1: the shared empty string
    int length;
    int capacity;  // characters, without the terminator
    WCHAR* Chars() { return reinterpret_cast<WCHAR*>(this + 1); }
};

namespace {

// The empty string: a header and a terminator, shared by every empty string.
struct NilString {
    CString::Data header;
    WCHAR terminator;
};
// The terminator must sit right after the header, so that NilChars() minus one header is
// gNil.header and GetData works on the empty string like any other.
static_assert(offsetof(NilString, terminator) == sizeof(CString::Data));
NilString gNil = {{{-1}, 0, 0}, 0};

LPWSTR NilChars() { return &gNil.terminator; }

// Keeps lengths well inside int: (2147483647 - 64) / 2 = 1073741791 characters; a longer request
// throws CMemoryException*.
constexpr int kMaxCapacity = (INT_MAX - 64) / int(sizeof(WCHAR));

// Returns a sole-owned, empty buffer with room for capacity characters plus the terminator;
// placement new constructs the header, atomic included, in the raw block.
CString::Data* Allocate(int capacity) {
    if (capacity < 0 || capacity > kMaxCapacity) AfxThrowMemoryException();
    void* block = std::malloc(sizeof(CString::Data) + (size_t(capacity) + 1) * sizeof(WCHAR));
    if (!block) AfxThrowMemoryException();
    auto* data = new (block) CString::Data;
    data->refs.store(1, std::memory_order_relaxed);
    data->length = 0;
    data->capacity = capacity;
    data->Chars()[0] = 0;
    return data;
}

// A null pointer counts as empty; a string longer than kMaxCapacity throws rather than wrapping
// when narrowed to int.
int Length(LPCWSTR text) {
    if (!text) return 0;
    size_t n = 0;
    while (text[n]) ++n;
    if (n > size_t(kMaxCapacity)) AfxThrowMemoryException();
    return int(n);
}

// A string of the first part followed by the second, for the operator+
// overloads: either part may be a CString, a C string or one character.
template <class First, class Second>
CString Joined(const First& a, const Second& b) {
    // For a CString first part the copy shares its buffer; the += then goes through PrepareWrite,
    // which gives result a buffer of its own.
    CString result(a);
    result += b;
    return result;
}

}  // namespace

CString::Data* CString::GetData() const noexcept { return reinterpret_cast<Data*>(m_pszData) - 1; }

// The empty string is checked first, so its count is never decremented; the last holder (fetch_sub
// returns 1) destroys and frees the block. Afterwards this string is empty, which is why Empty is
// just Release.
void CString::Release() noexcept {
    Data* data = GetData();
    if (m_pszData == NilChars()) return;
    if (data->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        data->~Data();
        std::free(data);
    }
    m_pszData = NilChars();
}

CString::CString() noexcept : m_pszData(NilChars()) {}

// Only the increment is needed: the source already holds a reference, so the buffer cannot go away
// during the copy.
CString::CString(const CString& other) noexcept : m_pszData(other.m_pszData) {
    if (m_pszData != NilChars()) GetData()->refs.fetch_add(1, std::memory_order_relaxed);
}

CString::CString(CString&& other) noexcept : m_pszData(std::exchange(other.m_pszData, NilChars())) {}

// A pointer value that IS_INTRESOURCE accepts is taken as a string-table id, e.g.
// MAKEINTRESOURCEW(101) loads entry 101; a null pointer also passes that test and leaves the
// string empty.
CString::CString(LPCWSTR text) : m_pszData(NilChars()) {
    if (IS_INTRESOURCE(text)) {
        if (text) LoadString(UINT(reinterpret_cast<ULONG_PTR>(text)));
        return;
    }
    Assign(text, Length(text));
}

// Exactly length characters are copied, zeros included; a null text is accepted only with length
// 0.
CString::CString(LPCWSTR text, int length) : m_pszData(NilChars()) {
    if (length < 0 || (length > 0 && !text)) AfxThrowInvalidArgException();
    Assign(text, length);
}

CString::CString(WCHAR ch, int repeat) : m_pszData(NilChars()) {
    if (repeat <= 0) return;
    LPWSTR buffer = PrepareWrite(repeat);
    for (int i = 0; i < repeat; ++i) buffer[i] = ch;
    SetLength(repeat);
}

CString::CString(LPCSTR text) : m_pszData(NilChars()) { *this = text; }

CString::~CString() { Release(); }

// Comparing buffers covers both self-assignment and two strings already sharing one. Otherwise
// copy-and-swap: the copy takes a reference to the new buffer and releases the old one when it
// dies.
CString& CString::operator=(const CString& other) noexcept {
    if (m_pszData != other.m_pszData) {
        CString copy(other);
        std::swap(m_pszData, copy.m_pszData);
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    if (this != &other) {
        Release();
        m_pszData = std::exchange(other.m_pszData, NilChars());
    }
    return *this;
}

CString& CString::operator=(LPCWSTR text) {
    Assign(text, Length(text));
    return *this;
}

// With -1 the count includes the terminator, so "abc" gives 4 units and a buffer of 3; 0 (failure)
// or 1 leaves the string empty. The conversion goes into a temporary, so a throw from PrepareWrite
// leaves this string as it was.
CString& CString::operator=(LPCSTR text) {
    if (!text || !*text) {
        Empty();
        return *this;
    }
    const int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (units <= 1) {
        Empty();
        return *this;
    }
    CString converted;
    LPWSTR buffer = converted.PrepareWrite(units - 1);
    MultiByteToWideChar(CP_ACP, 0, text, -1, buffer, units);
    converted.SetLength(units - 1);
    return *this = std::move(converted);
}

CString& CString::operator=(WCHAR ch) {
    Assign(&ch, 1);
    return *this;
}

int CString::GetLength() const noexcept { return GetData()->length; }

void CString::Empty() noexcept { Release(); }

// The terminator's index (equal to the length) is out of range here too.
WCHAR CString::GetAt(int index) const {
    if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
    return m_pszData[index];
}

// PrepareWrite at the current length unshares without growing, so copies keep the old character.
void CString::SetAt(int index, WCHAR ch) {
    if (index < 0 || index >= GetLength()) AfxThrowInvalidArgException();
    PrepareWrite(GetLength())[index] = ch;
}

// The own-buffer test includes the terminator's position. A fresh exact-size buffer is taken when
// the text is this string's own, or the buffer is empty, shared or too small; the copy comes
// before Release so the source is still alive. Otherwise a sole owner with room is overwritten in
// place and keeps its capacity.
void CString::Assign(LPCWSTR text, int length) {
    if (length == 0) {
        Empty();
        return;
    }
    // The text may lie in this string's own buffer: copy it out first when
    // the buffer is to be replaced.
    Data* data = GetData();
    const bool own = text >= m_pszData && text <= m_pszData + data->length;
    if (own || m_pszData == NilChars() || data->refs.load(std::memory_order_acquire) != 1 || data->capacity < length) {
        Data* fresh = Allocate(length);
        std::memcpy(fresh->Chars(), text, size_t(length) * sizeof(WCHAR));
        Release();
        m_pszData = fresh->Chars();
    } else {
        std::memcpy(m_pszData, text, size_t(length) * sizeof(WCHAR));
    }
    SetLength(length);
}

// Returns a buffer owned by this string alone with room for at least length characters, content
// and length kept; the caller writes and then calls SetLength. Shared or empty buffers get exactly
// what is asked; a sole owner that grows gets half again, e.g. capacity 10 asked for 12 gets 15,
// asked for 20 gets 20.
LPWSTR CString::PrepareWrite(int length) {
    if (length < 0) AfxThrowInvalidArgException();
    Data* data = GetData();
    const bool shared = m_pszData == NilChars() || data->refs.load(std::memory_order_acquire) != 1;
    if (shared || data->capacity < length) {
        int capacity = length;
        if (!shared && data->capacity < length) {
            // Growing in place: room for more, so that appending is cheap.
            const long long grown = (long long)data->capacity * 3 / 2;
            if (grown > capacity) capacity = grown > kMaxCapacity ? kMaxCapacity : int(grown);
        }
        // Never smaller than the current length, so copying length plus terminator below always
        // fits (SetAt on a shared string asks for exactly its length).
        if (capacity < data->length) capacity = data->length;
        Data* fresh = Allocate(capacity);
        const int keep = data->length;
        std::memcpy(fresh->Chars(), m_pszData, (size_t(keep) + 1) * sizeof(WCHAR));
        fresh->length = keep;
        Release();
        m_pszData = fresh->Chars();
    }
    return m_pszData;
}

// Requires length within the capacity. On the empty string a nonzero length allocates first,
// because gNil's header and terminator must never be written.
void CString::SetLength(int length) {
    if (m_pszData == NilChars()) {
        if (length == 0) return;
        PrepareWrite(length);
    }
    Data* data = GetData();
    data->length = length;
    m_pszData[length] = 0;
}

LPWSTR CString::GetBuffer() { return PrepareWrite(GetLength()); }

LPWSTR CString::GetBuffer(int minLength) {
    if (minLength < 0) AfxThrowInvalidArgException();
    return PrepareWrite(minLength > GetLength() ? minLength : GetLength());
}

// Characters between the old and the new length are whatever the buffer held; the caller is to
// fill them.
LPWSTR CString::GetBufferSetLength(int length) {
    LPWSTR buffer = GetBuffer(length);
    SetLength(length);
    return buffer;
}

// A negative length scans for a terminator but no further than the capacity, so a full buffer
// without one gets the capacity as length. The empty string's buffer (GetBuffer(0) on an empty
// string) is left alone.
void CString::ReleaseBuffer(int newLength) {
    if (m_pszData == NilChars()) return;
    Data* data = GetData();
    if (newLength < 0) {
        int n = 0;
        while (n < data->capacity && m_pszData[n]) ++n;
        newLength = n;
    }
    if (newLength > data->capacity) AfxThrowInvalidArgException();
    SetLength(newLength);
}

// Only grows; a request at or below the current length does nothing and leaves sharing as it is.
void CString::Preallocate(int length) {
    if (length > GetLength()) PrepareWrite(length);
}

// The copy is built from the empty string, so Assign allocates exactly length characters; the move
// then swaps it in.
void CString::FreeExtra() {
    const int length = GetLength();
    if (m_pszData == NilChars() || GetData()->capacity == length) return;
    CString exact(m_pszData, length);
    *this = std::move(exact);
}

// The bound is checked by subtraction so old + length cannot overflow int.
void CString::Append(LPCWSTR text, int length) {
    if (length < 0) AfxThrowInvalidArgException();
    if (length == 0) return;
    const int old = GetLength();
    if (length > kMaxCapacity - old) AfxThrowMemoryException();
    // The text may be this string's own: keep a reference to it across the write.
    CString keep;
    // Holding a second reference makes the buffer shared, so PrepareWrite always moves to a new
    // one and the text stays readable in the old buffer until keep is destroyed; this makes s += s
    // work.
    if (text >= m_pszData && text <= m_pszData + old) keep = *this;
    LPWSTR buffer = PrepareWrite(old + length);
    std::memmove(buffer + old, text, size_t(length) * sizeof(WCHAR));
    SetLength(old + length);
}

void CString::Append(LPCWSTR text) { Append(text, Length(text)); }

void CString::AppendChar(WCHAR ch) { Append(&ch, 1); }

CString& CString::operator+=(const CString& text) {
    Append(text.m_pszData, text.GetLength());
    return *this;
}

CString& CString::operator+=(LPCWSTR text) {
    Append(text);
    return *this;
}

CString& CString::operator+=(WCHAR ch) {
    AppendChar(ch);
    return *this;
}

CString operator+(const CString& a, const CString& b) { return Joined(a, b); }
CString operator+(const CString& a, LPCWSTR b) { return Joined(a, b); }
CString operator+(LPCWSTR a, const CString& b) { return Joined(a, b); }
CString operator+(const CString& a, WCHAR b) { return Joined(a, b); }
CString operator+(WCHAR a, const CString& b) { return Joined(a, b); }

// Ordinal comparison by UTF-16 code unit, not by locale; it stops at the first zero. A null text
// compares as empty, e.g. "ab" against "abc" meets 0 against 'c' and gives -1.
int CString::Compare(LPCWSTR text) const {
    const WCHAR* a = m_pszData;
    const WCHAR* b = text ? text : u"";
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

// Unlike Compare this uses lstrcmpiW, a locale-aware, case-insensitive comparison.
int CString::CompareNoCase(LPCWSTR text) const { return lstrcmpiW(m_pszData, text ? text : u""); }

// The length check rejects quickly and also separates strings that differ only after an embedded
// zero, which Compare alone would call equal.
bool operator==(const CString& a, const CString& b) {
    return a.GetLength() == b.GetLength() && a.Compare(b) == 0;
}
bool operator==(const CString& a, LPCWSTR b) { return a.Compare(b) == 0; }
bool operator==(LPCWSTR a, const CString& b) { return b.Compare(a) == 0; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCWSTR b) { return !(a == b); }
bool operator!=(LPCWSTR a, const CString& b) { return !(a == b); }
bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
bool operator<(const CString& a, LPCWSTR b) { return a.Compare(b) < 0; }
bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }
