// Drawing a document's shapes on a printer DC as an application does: page
// points converted to the DC's device pixels (the printable area starts at
// the paper's physical offset), a pen and a brush made for the shape and
// selected while it is drawn.
#include "shapes.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "machine/unicode.h"

namespace tamprint {
namespace {

// The pen and brush of one shape, selected into the DC while this lives.
class SelectedTools {
public:
    // A PS_NULL pen and a None brush come from GDI's stock objects, and their own flags stay false
    // so the destructor never deletes them. Any other pen is made at the device width from Across,
    // so it follows the horizontal resolution: 2 points at 600 dpi is lround(2 * 600 / 72) = 17
    // pixels, and a width of 0 stays 0, the thinnest pen.
    SelectedTools(HDC dc, const DeviceFrame& frame, const ShapeDraw& item) : dc_(dc) {
        if (item.pen.style == PS_NULL) {
            pen_ = static_cast<HPEN>(GetStockObject(NULL_PEN));
        } else {
            pen_ = CreatePen(item.pen.style, frame.Across(item.pen.width), item.pen.colour);
            ownPen_ = true;
        }
        switch (item.brush.kind) {
            case ShapeBrush::Kind::None: brush_ = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); break;
            case ShapeBrush::Kind::Solid:
                brush_ = CreateSolidBrush(item.brush.colour);
                ownBrush_ = true;
                break;
            case ShapeBrush::Kind::Hatch:
                brush_ = CreateHatchBrush(item.brush.hatch, item.brush.colour);
                ownBrush_ = true;
                break;
        }
        // When either object could not be made, nothing is selected: both former handles stay
        // null, Ok() is false, and the destructor still deletes whichever object was made.
        if (!pen_ || !brush_) return;
        oldPen_ = SelectObject(dc_, pen_);
        oldBrush_ = SelectObject(dc_, brush_);
    }
    // The former objects go back into the DC before the made ones are deleted, because GDI will
    // not delete an object that is still selected into a DC.
    ~SelectedTools() {
        if (oldPen_) SelectObject(dc_, oldPen_);
        if (oldBrush_) SelectObject(dc_, oldBrush_);
        if (ownPen_ && pen_) DeleteObject(pen_);
        if (ownBrush_ && brush_) DeleteObject(brush_);
    }
    // True only when both SelectObject calls returned the objects they replaced.
    bool Ok() const { return oldPen_ && oldBrush_; }

private:
    HDC dc_;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    bool ownPen_ = false, ownBrush_ = false;
    HGDIOBJ oldPen_ = nullptr, oldBrush_ = nullptr;
};

// The `count` points of the page from `first`, in device pixels, into
// `device` (whose room is reused from shape to shape).
void DevicePoints(const DeviceFrame& frame, const PageItems& page, uint32_t first, uint32_t count,
                  std::vector<POINT>& device) {
    // clear() keeps the vector's capacity, so one buffer serves every shape and every step of a
    // path. Nothing checks the range: first + count must lie within the page's points.
    device.clear();
    for (uint32_t i = 0; i < count; ++i) device.push_back(frame.Device(page.points[first + i]));
}

// A box of two opposite corners, ordered, with its right and bottom edges
// one pixel further out: GDI's boxes leave those edges out, and the shape's
// outline should lie on the corners the document gave.
RECT DeviceBox(const DeviceFrame& frame, const PagePoint& a, const PagePoint& b) {
    // Both corners are converted before they are ordered, so either diagonal works. At 600 dpi
    // with no offset, (200, 300) and (72, 200) become (1667, 2500) and (600, 1667), which gives
    // the box {600, 1667, 1668, 2501}.
    const POINT p = frame.Device(a), q = frame.Device(b);
    return RECT{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x) + 1, std::max(p.y, q.y) + 1};
}

// All steps are recorded in a single path bracket, and the pen and brush already selected stroke
// and fill it.
bool DrawPath(HDC dc, const DeviceFrame& frame, const PageItems& page, const ShapeDraw& shape, std::vector<POINT>& points) {
    if (!BeginPath(dc)) return false;
    bool ok = true;
    for (uint32_t i = 0; i < shape.count; ++i) {
        const PathStep& step = page.steps[shape.first + i];
        DevicePoints(frame, page, step.first, step.count, points);
        switch (step.kind) {
            // A move reads only its first point, so its step must hold at least one point. A close
            // step takes no points and only ends the figure.
            case PathStep::Kind::Move: ok = MoveToEx(dc, points[0].x, points[0].y, nullptr); break;
            case PathStep::Kind::Line: ok = PolylineTo(dc, points.data(), DWORD(points.size())); break;
            case PathStep::Kind::Bezier: ok = PolyBezierTo(dc, points.data(), DWORD(points.size())); break;
            case PathStep::Kind::Close: ok = CloseFigure(dc); break;
        }
        if (!ok) break;
    }
    // EndPath runs even after a step has failed, so the DC is never left with an open path
    // bracket.
    if (!EndPath(dc)) return false;
    // The && means StrokeAndFillPath runs only when every step succeeded. Otherwise the path is
    // ended but never drawn.
    return ok && StrokeAndFillPath(dc);
}

// A text's UTF-8 as UTF-16; ASCII, most texts, a character at a time.
std::u16string Utf16(std::string_view text) {
    // When every byte is below 0x80, each byte widens to the same UTF-16 unit. Any other byte
    // sends the whole text through w32::FromUtf8. An empty text takes the fast branch and gives an
    // empty string.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return w32::FromUtf8(text);
    return std::u16string(text.begin(), text.end());
}

}  // namespace

POINT DeviceFrame::Device(const PagePoint& p) const {
    // Points become pixels as value × dpi / 72, rounded, minus the physical offset, because the
    // DC's origin is the corner of the printable area. At 600 dpi with offsetX 100, x = 72 becomes
    // 600 − 100 = 500.
    return POINT{LONG(std::lround(p.x * dpiX / 72.0)) - offsetX, LONG(std::lround(p.y * dpiY / 72.0)) - offsetY};
}

// Lengths have no offset. Across uses dpiX and Down uses dpiY, so on a printer with unequal
// resolutions the same number of points gives different pixel counts.
int DeviceFrame::Across(double points) const { return int(std::lround(points * dpiX / 72.0)); }
int DeviceFrame::Down(double points) const { return int(std::lround(points * dpiY / 72.0)); }

DeviceFrame FrameOf(HDC dc) {
    DeviceFrame frame;
    // Both the resolution and the offset are read in device pixels, which is what Device subtracts
    // from.
    frame.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    frame.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    frame.offsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    frame.offsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    return frame;
}

void PageItems::AddImage(ImageDraw image) {
    images.push_back(std::move(image));
    // The order entry refers to the image just appended, the last in the list.
    Add(ShapeKind::Image, uint32_t(images.size() - 1));
}

uint16_t PageItems::FontIndex(const TextFont& font) {
    // Only the last eight fonts are searched, newest first. With 10 fonts, i runs from 10 down to
    // 3 and checks fonts[9] through fonts[2]. A match older than that is appended again as a
    // duplicate.
    constexpr size_t kLooked = 8;
    for (size_t i = fonts.size(); i > 0 && i + kLooked > fonts.size(); --i)
        if (fonts[i - 1] == font) return uint16_t(i - 1);
    fonts.push_back(font);
    return uint16_t(fonts.size() - 1);
}

void PageItems::Compact() {
    order.shrink_to_fit();
    shapes.shrink_to_fit();
    points.shrink_to_fit();
    steps.shrink_to_fit();
    texts.shrink_to_fit();
    fonts.shrink_to_fit();
    characters.shrink_to_fit();
    images.shrink_to_fit();
    gradients.shrink_to_fit();
}

bool DrawShape(HDC dc, const DeviceFrame& frame, const PageItems& page, const DrawItem& drawn) {
    // Text, image and gradient items are handed to their own drawers before any pen or brush is
    // made. A text's UTF-8 is converted on every draw.
    if (drawn.shape == ShapeKind::Text) {
        const TextDraw& text = page.texts[drawn.index];
        return DrawTextItem(dc, frame, text, page.fonts[text.font], Utf16(page.Characters(text)));
    }
    if (drawn.shape == ShapeKind::Image) return DrawImageItem(dc, frame, page.images[drawn.index]);
    if (drawn.shape == ShapeKind::Gradient) return DrawGradientItem(dc, frame, page.gradients[drawn.index]);
    const ShapeDraw& item = page.shapes[drawn.index];
    // The tools live until DrawShape returns, so each GDI call below draws with them selected, and
    // they are restored and deleted afterwards.
    SelectedTools tools(dc, frame, item);
    if (!tools.Ok()) return false;
    std::vector<POINT> p;
    // A path converts its points step by step inside DrawPath, so p stays empty here and serves as
    // that function's reusable buffer.
    if (drawn.shape != ShapeKind::Path) DevicePoints(frame, page, item.first, item.count, p);
    // These return page points rather than device points, because DeviceBox converts them itself
    // and adds the extra right and bottom pixel.
    const auto corner = [&](uint32_t i) { return page.points[item.first + i]; };
    switch (drawn.shape) {
        // p[0] and p[1] are read without a check, so a line needs at least two points.
        case ShapeKind::Line: return MoveToEx(dc, p[0].x, p[0].y, nullptr) && LineTo(dc, p[1].x, p[1].y);
        case ShapeKind::Polyline: return Polyline(dc, p.data(), int(p.size()));
        case ShapeKind::Polygon: return Polygon(dc, p.data(), int(p.size()));
        case ShapeKind::Bezier: return PolyBezier(dc, p.data(), DWORD(p.size()));
        case ShapeKind::Rectangle: {
            const RECT r = DeviceBox(frame, corner(0), corner(1));
            return Rectangle(dc, r.left, r.top, r.right, r.bottom);
        }
        case ShapeKind::RoundRect: {
            const RECT r = DeviceBox(frame, corner(0), corner(1));
            return RoundRect(dc, r.left, r.top, r.right, r.bottom, frame.Across(item.corner.x),
                             frame.Down(item.corner.y));
        }
        case ShapeKind::Ellipse: {
            const RECT r = DeviceBox(frame, corner(0), corner(1));
            return Ellipse(dc, r.left, r.top, r.right, r.bottom);
        }
        case ShapeKind::Arc: {
            const RECT r = DeviceBox(frame, corner(0), corner(1));
            // The third and fourth points are the start and end rays. They are converted without
            // the box's extra pixel.
            return Arc(dc, r.left, r.top, r.right, r.bottom, p[2].x, p[2].y, p[3].x, p[3].y);
        }
        case ShapeKind::Path: return DrawPath(dc, frame, page, item, p);
        case ShapeKind::Text:
        case ShapeKind::Image:
        case ShapeKind::Gradient: break;
    }
    // Text, image and gradient items returned earlier, so this is reached only by a kind the
    // switch does not name.
    return false;
}

}  // namespace tamprint
