// The framework's points, sizes and rectangles: POINT, SIZE and RECT with
// their arithmetic. Header only.
#pragma once
#include <windows.h>

#include <utility>

class CSize;
class CRect;

// Adds no data members to POINT, so a CPoint can go anywhere a POINT or a POINT* is wanted.
class CPoint : public POINT {
public:
    CPoint() noexcept : POINT{0, 0} {}
    CPoint(int x0, int y0) noexcept : POINT{x0, y0} {}
    CPoint(POINT p) noexcept : POINT(p) {}
    // Explicit, so a SIZE never turns into a point without the caller asking for it.
    explicit CPoint(SIZE s) noexcept : POINT{s.cx, s.cy} {}
    // A point packed as a message's lParam: x low, y high, both signed.
    explicit CPoint(LPARAM packed) noexcept : POINT{SHORT(LOWORD(packed)), SHORT(HIWORD(packed))} {}

    void Offset(int dx, int dy) noexcept {
        x += dx;
        y += dy;
    }
    void SetPoint(int x0, int y0) noexcept {
        x = x0;
        y = y0;
    }
    bool operator==(POINT p) const noexcept { return x == p.x && y == p.y; }
    bool operator!=(POINT p) const noexcept { return !(*this == p); }
    CPoint& operator+=(POINT p) noexcept {
        Offset(p.x, p.y);
        return *this;
    }
    // Offsets by the negated point: (5,7) -= (2,3) leaves (3,4).
    CPoint& operator-=(POINT p) noexcept {
        Offset(-p.x, -p.y);
        return *this;
    }
    CPoint operator+(POINT p) const noexcept { return CPoint(x + p.x, y + p.y); }
    CPoint operator-(POINT p) const noexcept { return CPoint(x - p.x, y - p.y); }
    CPoint operator-() const noexcept { return CPoint(-x, -y); }
};

// A SIZE with equality and member-wise sums and differences.
class CSize : public SIZE {
public:
    CSize() noexcept : SIZE{0, 0} {}
    CSize(int cx0, int cy0) noexcept : SIZE{cx0, cy0} {}
    CSize(SIZE s) noexcept : SIZE(s) {}
    bool operator==(SIZE s) const noexcept { return cx == s.cx && cy == s.cy; }
    bool operator!=(SIZE s) const noexcept { return !(*this == s); }
    CSize operator+(SIZE s) const noexcept { return CSize(cx + s.cx, cy + s.cy); }
    CSize operator-(SIZE s) const noexcept { return CSize(cx - s.cx, cy - s.cy); }
};

// Adds no data members to RECT, so it passes as LPRECT through the conversions below and works
// with the Win32 rectangle calls.
class CRect : public RECT {
public:
    CRect() noexcept : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) noexcept : RECT{l, t, r, b} {}
    CRect(const RECT& r) noexcept : RECT(r) {}
    CRect(LPCRECT r) noexcept : RECT(*r) {}
    CRect(POINT topLeft, SIZE size) noexcept
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) noexcept : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Not normalised first, so this can be negative: left 10 and right 4 give a width of -6.
    int Width() const noexcept { return right - left; }
    int Height() const noexcept { return bottom - top; }
    CSize Size() const noexcept { return CSize(Width(), Height()); }
    // RECT keeps left, top, right, bottom in that order, so left and top read as a POINT's x and
    // y; writing through the returned reference moves that corner of this rectangle.
    CPoint& TopLeft() noexcept { return *reinterpret_cast<CPoint*>(&left); }
    CPoint& BottomRight() noexcept { return *reinterpret_cast<CPoint*>(&right); }
    const CPoint& TopLeft() const noexcept { return *reinterpret_cast<const CPoint*>(&left); }
    const CPoint& BottomRight() const noexcept { return *reinterpret_cast<const CPoint*>(&right); }
    // Integer division truncates toward zero: left 1 and right 4 give an x of 2, and -5 and 0 give
    // -2.
    CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }

    operator LPRECT() noexcept { return this; }
    operator LPCRECT() const noexcept { return this; }

    BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
    // Unlike IsRectEmpty, which holds whenever the width or height is not positive, this needs all
    // four sides to be zero: (5,5,5,9) is empty but not null.
    BOOL IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    BOOL PtInRect(POINT p) const noexcept { return ::PtInRect(this, p); }
    void SetRect(int l, int t, int r, int b) noexcept { ::SetRect(this, l, t, r, b); }
    void SetRectEmpty() noexcept { ::SetRectEmpty(this); }
    void CopyRect(LPCRECT r) noexcept { ::CopyRect(this, r); }
    BOOL EqualRect(LPCRECT r) const noexcept { return ::EqualRect(this, r); }
    void InflateRect(int dx, int dy) noexcept { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE s) noexcept { ::InflateRect(this, s.cx, s.cy); }
    // Moves each side outward by its own amount; written by hand because ::InflateRect takes only
    // one dx and one dy. For example, (10,10,20,20) with 1,2,3,4 becomes (9,8,23,24).
    void InflateRect(int l, int t, int r, int b) noexcept {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    void DeflateRect(int dx, int dy) noexcept { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(SIZE s) noexcept { ::InflateRect(this, -s.cx, -s.cy); }
    // Negates each amount and reuses the four-sided InflateRect, so positive values pull the sides
    // inward.
    void DeflateRect(int l, int t, int r, int b) noexcept { InflateRect(-l, -t, -r, -b); }
    void OffsetRect(int dx, int dy) noexcept { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT p) noexcept { ::OffsetRect(this, p.x, p.y); }
    void OffsetRect(SIZE s) noexcept { ::OffsetRect(this, s.cx, s.cy); }
    // Offsets by the difference to the new top-left corner, so the size is kept: (10,10,30,20)
    // moved to (0,5) becomes (0,5,20,15).
    void MoveToXY(int x, int y) noexcept { OffsetRect(x - left, y - top); }
    void MoveToX(int x) noexcept { OffsetRect(x - left, 0); }
    void MoveToY(int y) noexcept { OffsetRect(0, y - top); }
    // Swaps each pair that is reversed so that left <= right and top <= bottom: (8,0,2,5) becomes
    // (2,0,8,5).
    void NormalizeRect() noexcept {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // This rectangle is the output and a and b are the inputs; the result is FALSE when they do
    // not overlap.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) noexcept { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(LPCRECT a, LPCRECT b) noexcept { return ::UnionRect(this, a, b); }
    BOOL SubtractRect(LPCRECT a, LPCRECT b) noexcept { return ::SubtractRect(this, a, b); }

    bool operator==(const RECT& r) const noexcept { return ::EqualRect(this, &r) != FALSE; }
    bool operator!=(const RECT& r) const noexcept { return !(*this == r); }
    CRect& operator=(const RECT& r) noexcept {
        ::CopyRect(this, &r);
        return *this;
    }
    void operator+=(POINT p) noexcept { OffsetRect(p); }
    void operator-=(POINT p) noexcept { OffsetRect(-p.x, -p.y); }
    // Passes this rectangle as both output and first input, so the intersection replaces it in
    // place.
    void operator&=(const RECT& r) noexcept { ::IntersectRect(this, this, &r); }
    void operator|=(const RECT& r) noexcept { ::UnionRect(this, this, &r); }
    // Works on a copy, leaving this rectangle unchanged.
    CRect operator+(POINT p) const noexcept {
        CRect r(*this);
        r.OffsetRect(p);
        return r;
    }
    CRect operator-(POINT p) const noexcept {
        CRect r(*this);
        r.OffsetRect(-p.x, -p.y);
        return r;
    }
    // Writes the intersection into a fresh rectangle; this one and other are left as they are.
    CRect operator&(const RECT& other) const noexcept {
        CRect r;
        ::IntersectRect(&r, this, &other);
        return r;
    }
    CRect operator|(const RECT& other) const noexcept {
        CRect r;
        ::UnionRect(&r, this, &other);
        return r;
    }
};
