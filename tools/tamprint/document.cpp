// Reading the print tool's document descriptions.
#include "document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "jsonreader.h"
#include "mappedfile.h"

namespace tamprint {
namespace {

// The largest coordinate, width or corner size a shape takes, in points
// (200 inches): far beyond any paper, and well inside the DC's coordinates.
constexpr double kMaxCoordinate = 14400;

// Where in the document a mistake is, as the messages name it
// ("pages[0].draw[2].pen.colour"): a name and an index under the place
// that holds it, spelt out only when a message needs it.
class Where {
public:
    // A place with no index prints no brackets; SIZE_MAX serves as the marker, since no list entry
    // reaches that index.
    static constexpr size_t kNoIndex = SIZE_MAX;
    // A top-level place, such as Where("pages", 3), which prints "pages[3]".
    explicit Where(std::string_view name, size_t index = kNoIndex) : name_(name), index_(index) {}
    // Only a pointer to the parent is kept, so the parent must outlive this place. The reader
    // builds each place on the stack as it descends, and each one lives through the calls it is
    // passed to.
    Where(const Where& parent, std::string_view name, size_t index = kNoIndex)
        : parent_(&parent), name_(name), index_(index) {}
    // An entry of the list this place names: "...line[2]".
    static Where Entry(const Where& list, size_t index) { return Where(list, {}, index); }

    // Builds the text from the root down by recursing through the parents. For example,
    // Where("pages", 0), then "draw", then Entry(draw, 2), then "pen" gives "pages[0]", then
    // ".draw", then "[2]", then ".pen", which is "pages[0].draw[2].pen".
    std::string Text() const {
        std::string text = parent_ ? parent_->Text() : std::string();
        if (!name_.empty()) {
            // A dot goes only between names. An Entry has an empty name, so its "[i]" attaches
            // straight to its list's name.
            if (!text.empty()) text += '.';
            text += name_;
        }
        if (index_ != kNoIndex) text += "[" + std::to_string(index_) + "]";
        return text;
    }

private:
    const Where* parent_ = nullptr;
    // A view only: the string it names must outlive this place. Callers pass literals or keys that
    // view the JSON.
    std::string_view name_;
    size_t index_ = kNoIndex;
};

// The pages of the document's "pages" list, read one by one while the
// reader goes through the text, each page's tree dropped once it is read.
struct StreamedPages {
    // Set to the last index seen plus one. It therefore still counts entries past kMaxPages and
    // entries after a page has failed.
    size_t count = 0;   // the list's entries, read or not
    // Empty while every page read so far is right.
    std::string error;  // the first page's mistake; later pages are not read
    // Pages in list order. Only pages read without a mistake, and only while no earlier page
    // failed, are added here.
    std::vector<PageDescription> pages;
};

// Holds references to the document's name, its folder and the error string, so a Reader must not
// outlive them. Each Fail writes one message into the error and returns false, and every Read
// function passes that false straight up, so reading stops at the first mistake.
class Reader {
public:
    // The references are stored as given, not copied.
    Reader(const std::string& name, const std::string& folder, std::string& error)
        : name_(name), folder_(folder), error_(error) {}

    // Page `index` of the "pages" list.
    bool ReadListedPage(JsonValue value, size_t index, PageDescription& page) {
        // Messages for this page start at "pages[index]". Compact is called only once the whole
        // page has been read without a mistake.
        if (!ReadPage(value, Where("pages", index), page)) return false;
        page.draw.Compact();
        return true;
    }

    // The document's own keys, in the order given, once its pages have
    // been read (`streamed`) or were given as a count.
    bool Read(JsonValue root, StreamedPages& streamed, Document& document) {
        // A mistake with no place, reported after the document's name alone.
        if (!root.IsObject()) return Fail("a document is a JSON object with \"pages\"");
        bool hasPages = false;
        // Keys are handled in the order the text gives them, so the first wrong key in the text is
        // the one reported.
        for (const JsonValue value : root) {
            const std::string_view key = value.Key();
            if (key == "title") {
                if (!value.IsString()) return Fail(Where("title"), "expected a string");
                document.title = std::string(value.String());
                document.titled = true;
            } else if (key == "pages") {
                hasPages = true;
                // For a list, the count is checked before any page's saved mistake. An empty or
                // too-long list is therefore reported by its count, not by what is wrong inside a
                // page.
                if (value.IsArray()) {
                    // An empty list leaves count at 0 and gives "a document has 1 to N pages, not
                    // 0". A list one entry past kMaxPages is refused here even though its extra
                    // entries were never read.
                    if (streamed.count < 1 || streamed.count > size_t(kMaxPages))
                        return Fail(Where("pages"), CountRange(std::to_string(streamed.count)));
                    // The page's message already starts with the document's name, because its
                    // Reader was built with the same name, so it is copied unchanged.
                    if (!streamed.error.empty()) {
                        error_ = streamed.error;
                        return false;
                    }
                    // The streamed pages are moved out, leaving streamed.pages empty.
                    document.pages = std::move(streamed.pages);
                } else if (!ReadPageCount(value, document.pages)) {
                    return false;
                }
            } else {
                // An unknown key fails at once, before any later key is looked at.
                return Fail("unknown key \"" + std::string(key) + "\" (a document takes \"title\" and \"pages\")");
            }
        }
        // This is checked after the loop because "pages" may come after "title".
        if (!hasPages) return Fail("\"pages\" is missing");
        return true;
    }

private:
    bool ReadPageCount(JsonValue value, std::vector<PageDescription>& pages) {
        // A count such as 3 gives three default pages with nothing to draw.
        if (value.IsUnsigned()) {
            const uint64_t count = value.Unsigned();
            if (count < 1 || count > uint64_t(kMaxPages)) return Fail(Where("pages"), CountRange(std::to_string(count)));
            pages.assign(size_t(count), PageDescription{});
            return true;
        }
        if (value.IsWhole()) return Fail(Where("pages"), CountRange(std::to_string(value.Integer())));  // a negative count
        // Strings, objects, booleans and numbers that are not whole, such as 2.5, all end here.
        return Fail(Where("pages"), "expected a list of pages or a page count");
    }

    bool ReadPage(JsonValue value, const Where& where, PageDescription& page) {
        // An empty object is accepted and leaves the page at its defaults.
        if (!value.IsObject()) return Fail(where, "a page is a JSON object ({} for a plain page)");
        for (const JsonValue item : value) {
            const std::string_view key = item.Key();
            if (key == "orientation") {
                // The text is compared only together with IsString, so a value that is not a
                // string always reaches the failure.
                const std::string_view text = item.String();
                if (item.IsString() && text == "portrait")
                    page.orientation = DMORIENT_PORTRAIT;
                else if (item.IsString() && text == "landscape")
                    page.orientation = DMORIENT_LANDSCAPE;
                else
                    return Fail(Where(where, "orientation"), "expected \"portrait\" or \"landscape\"");
            } else if (key == "draw") {
                // Built once and kept alive through the loop, because each Entry made below points
                // to it as its parent.
                const Where draw(where, "draw");
                // The page object is passed for the line number, because the value under "draw" is
                // not a list.
                if (!item.IsArray()) return FailAt(value, draw, "expected a list of shapes");
                // Reserves room for one more order entry per listed item, on top of what the order
                // already holds.
                page.draw.order.reserve(page.draw.order.size() + item.Size());
                // Counts entries so that the first failing item is named by its index, as in
                // "draw[4]".
                size_t i = 0;
                for (const JsonValue shape : item)
                    if (!ReadShape(shape, Where::Entry(draw, i++), page.draw)) return false;
            } else {
                return Fail(where, "unknown key \"" + std::string(key) + "\" (a page takes \"orientation\" and \"draw\")");
            }
        }
        return true;
    }

    // One row of the shape table: the JSON key, the kind it makes and whether it takes a brush.
    struct ShapeName {
        const char* name;
        ShapeKind kind;
        // Read again at the brush check below; only closed shapes may have a brush.
        bool closed;  // takes a brush
    };
    // Searched linearly for each key of an item; each name appears once.
    static constexpr ShapeName kShapes[] = {
        {"line", ShapeKind::Line, false},           {"polyline", ShapeKind::Polyline, false},
        {"rectangle", ShapeKind::Rectangle, true},  {"roundrect", ShapeKind::RoundRect, true},
        {"ellipse", ShapeKind::Ellipse, true},      {"arc", ShapeKind::Arc, false},
        {"polygon", ShapeKind::Polygon, true},      {"bezier", ShapeKind::Bezier, false},
        {"path", ShapeKind::Path, true},
    };
    // Used only in messages, and kept matching the names in kShapes by hand.
    static constexpr char kShapeList[] =
        "line, polyline, rectangle, roundrect, ellipse, arc, polygon, bezier or path";
    // Appended after kShapeList in messages, naming the items that are not shapes.
    static constexpr char kTextList[] = ", or a \"text\", \"textblock\", \"image\" or \"gradient\"";

    // One item of a page's "draw" list: one shape key with its points, and
    // the pen, the brush and a rounded rectangle's corner.
    bool ReadShape(JsonValue value, const Where& where, PageItems& page) {
        // The item itself is passed for the line number of every message about it.
        if (!value.IsObject())
            return FailAt(value, where, std::string("a shape is a JSON object with one of ") + kShapeList + kTextList);
        // Text, image and gradient items are chosen by which key is present, before any shape key
        // is looked for. An item with both "text" and "image" goes to ReadText, which then refuses
        // "image" as an unknown key.
        if (value.Contains("text") || value.Contains("textblock")) return ReadText(value, where, page);
        if (value.Contains("image")) return ReadImage(value, where, page);
        if (value.Contains("gradient")) return ReadGradient(value, where, page);
        const ShapeName* shape = nullptr;
        // These values stay unset, and Exists() stays false, until their key is met. Their reading
        // waits until the whole item has been scanned, so the keys may come in any order.
        JsonValue geometry, corner, pen, brush;
        for (const JsonValue entry : value) {
            const std::string_view key = entry.Key();
            const ShapeName* named = nullptr;
            for (const ShapeName& candidate : kShapes)
                if (key == candidate.name) named = &candidate;
            if (named) {
                // A second shape key fails and names both keys, as in: not both "line" and "arc".
                if (shape)
                    return FailAt(value, where, "one shape to an item, not both \"" + std::string(shape->name) +
                                                    "\" and \"" + std::string(key) + "\"");
                shape = named;
                geometry = entry;
            } else if (key == "pen") {
                pen = entry;
            } else if (key == "brush") {
                brush = entry;
            } else if (key == "corner") {
                corner = entry;
            } else {
                return FailAt(value, where, "unknown key \"" + std::string(key) + "\" (a shape is one of " + kShapeList +
                                                ", with \"pen\", \"brush\" and a roundrect's \"corner\"; or a " +
                                                "\"text\", \"textblock\", \"image\" or \"gradient\")");
            }
        }
        // An item with only "pen", "brush" or "corner" keys ends here.
        if (!shape) return FailAt(value, where, std::string("no shape: an item takes one of ") + kShapeList + kTextList);
        ShapeDraw item;
        // Names the shape key under the item, as in "pages[0].draw[1].rectangle".
        const Where at(where, shape->name);
        // A path's first and count index page.steps, while every other shape's index page.points.
        // The same two fields point into different arrays depending on the kind.
        if (shape->kind == ShapeKind::Path) {
            // The start is taken before anything is appended, and the count is the growth. For
            // example, 10 points before and 12 after gives first 10 and count 2.
            item.first = uint32_t(page.steps.size());
            if (!ReadPath(value, geometry, at, page)) return false;
            item.count = uint32_t(page.steps.size() - item.first);
        } else {
            item.first = uint32_t(page.points.size());
            if (!ReadPoints(value, geometry, at, page.points)) return false;
            item.count = uint32_t(page.points.size() - item.first);
            // The count is checked after the points are appended. On a failure the whole parse
            // stops, so the extra points are never drawn.
            if (!CheckCount(value, at, *shape, item.count)) return false;
        }
        if (corner.Exists()) {
            if (shape->kind != ShapeKind::RoundRect)
                return FailAt(value, Where(where, "corner"), "only a roundrect takes a corner");
            // The corner is read as a size, so both of its values run from 0 to kMaxCoordinate.
            if (!ReadPoint(value, corner, Where(where, "corner"), item.corner, 0)) return false;
        } else if (shape->kind == ShapeKind::RoundRect) {
            return FailAt(value, where, "a roundrect takes a \"corner\": [width, height] of its corners' ellipse");
        }
        // Without a "pen" key the shape keeps ShapePen's defaults.
        if (pen.Exists() && !ReadPen(value, pen, Where(where, "pen"), item.pen)) return false;
        if (brush.Exists()) {
            // For example: "an arc is open and takes no brush".
            if (!shape->closed)
                return FailAt(value, Where(where, "brush"), Article(shape->name) + " is open and takes no brush");
            if (!ReadBrush(value, brush, Where(where, "brush"), item.brush)) return false;
        }
        // The shape is stored first, so that its index, size minus 1, can be registered with its
        // kind through page.Add.
        page.shapes.push_back(item);
        page.Add(shape->kind, uint32_t(page.shapes.size() - 1));
        return true;
    }

    // An image item: a PNG or BMP file read now, so that a file that is
    // missing or no image is refused with the item's line before printing.
    bool ReadImage(JsonValue value, const Where& where, PageItems& page) {
        ImageDraw image;
        bool placed = false, sized = false;
        std::string file;
        for (const JsonValue entry : value) {
            const std::string_view key = entry.Key();
            // Names the key under the item, as in "...draw[3].size".
            const Where at(where, key);
            if (key == "image") {
                if (!entry.IsString() || entry.String().empty())
                    return FailAt(value, at, "expected the path of a PNG or BMP file");
                file = std::string(entry.String());
            } else if (key == "at") {
                PagePoint point;
                // The top-left corner may lie off the page, down to -kMaxCoordinate.
                if (!ReadPoint(value, entry, at, point, -kMaxCoordinate)) return false;
                image.x = point.x;
                image.y = point.y;
                placed = true;
            } else if (key == "size") {
                PagePoint size;
                // Read with a low of 0 and then required to be above 0, so [0, 5] passes ReadPoint
                // but fails the check below.
                if (!ReadPoint(value, entry, at, size, 0)) return false;
                if (!(size.x > 0 && size.y > 0))
                    return FailAt(value, at, "an image's width and height are more than 0 points");
                image.width = size.x;
                image.height = size.y;
                sized = true;
            } else {
                return FailAt(value, where,
                              "unknown key \"" + std::string(key) + "\" (an image takes \"image\", \"at\" and \"size\")");
            }
        }
        // Both keys are required and are checked after the loop, so they may come in either order.
        if (!placed) return FailAt(value, where, "an image takes \"at\": [x, y] of its top-left corner");
        if (!sized) return FailAt(value, where, "an image takes \"size\": [width, height] in points");
        // A relative path starts at the document's folder. By the std::filesystem rule, joining an
        // absolute path gives that absolute path unchanged.
        const std::filesystem::path path =
            folder_.empty() ? std::filesystem::path(file) : std::filesystem::path(folder_) / file;
        // The error_code form keeps is_directory from throwing. A path that cannot be checked is
        // passed on, and ReadPictureFile's message describes it.
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec))
            return FailAt(value, Where(where, "image"), "cannot read " + path.string() + ": it is a folder");
        // The picture is read into a new object. On a failure ReadPictureFile fills `why`, and
        // that message is reported under the item's "image" key.
        auto picture = std::make_shared<Picture>();
        std::string why;
        if (!ReadPictureFile(path.string(), *picture, why)) return FailAt(value, Where(where, "image"), why);
        image.picture = std::move(picture);
        page.AddImage(std::move(image));
        return true;
    }

    // A gradient item: a box of two corners, its two colours and direction.
    bool ReadGradient(JsonValue value, const Where& where, PageItems& page) {
        GradientDraw gradient;
        bool from = false, to = false;
        for (const JsonValue entry : value) {
            const std::string_view key = entry.Key();
            const Where at(where, key);
            if (key == "gradient") {
                std::vector<PagePoint> corners;
                // The corners are read into a local list, so they are never appended to the page's
                // points.
                if (!ReadPoints(value, entry, at, corners)) return false;
                // For example, three points give "... not 3".
                if (corners.size() != 2)
                    return FailAt(value, at,
                                  "a gradient takes 2 points (opposite corners of its box), not " +
                                      std::to_string(corners.size()));
                // The first point gives the left and top, the second the right and bottom. They
                // are not reordered here.
                gradient.left = corners[0].x, gradient.top = corners[0].y;
                gradient.right = corners[1].x, gradient.bottom = corners[1].y;
            } else if (key == "from" || key == "to") {
                // The same code reads either colour, choosing its target and its flag by the key.
                if (!ReadColour(value, entry, at, key == "from" ? gradient.from : gradient.to)) return false;
                (key == "from" ? from : to) = true;
            } else if (key == "direction") {
                const std::string_view text = entry.String();
                // The text is compared only when the value is a string, so any other type fails.
                if (!entry.IsString() || (text != "horizontal" && text != "vertical"))
                    return FailAt(value, at, "expected \"horizontal\" or \"vertical\"");
                // Without a "direction" key the gradient keeps GradientDraw's default.
                gradient.vertical = text == "vertical";
            } else {
                return FailAt(value, where,
                              "unknown key \"" + std::string(key) +
                                  "\" (a gradient takes \"gradient\", \"from\", \"to\" and \"direction\")");
            }
        }
        // Neither colour has a default: both must be given.
        if (!from || !to) return FailAt(value, where, "a gradient takes the colours \"from\" and \"to\"");
        page.gradients.push_back(gradient);
        page.Add(ShapeKind::Gradient, uint32_t(page.gradients.size() - 1));
        return true;
    }

    // A text item: "text" or "textblock" with its place, font, colour,
    // alignment, and a text's rotation or a block's width and leading.
    bool ReadText(JsonValue value, const Where& where, PageItems& page) {
        TextDraw text;
        TextFont font;
        // Refused before any other key is read, so in every later step exactly one of the two keys
        // is present.
        if (value.Contains("text") && value.Contains("textblock"))
            return FailAt(value, where, "one text to an item, not both \"text\" and \"textblock\"");
        text.block = value.Contains("textblock");
        // The key that holds the words, matched in the loop and named in messages.
        const std::string kind = text.block ? "textblock" : "text";
        bool placed = false, wide = false;
        for (const JsonValue entry : value) {
            const std::string_view key = entry.Key();
            const Where at(where, key);
            if (key == kind) {
                // The reader takes only well-formed UTF-8, which converts.
                if (!entry.IsString() || entry.String().empty())
                    return FailAt(value, at, "expected a string of UTF-8 text");
                // The words are stored as an offset and length into one buffer for the whole page.
                // If the buffer holds 5 bytes and the text is "Hi", the offset is 5, the length 2,
                // and the buffer then holds 7 bytes.
                text.offset = uint32_t(page.characters.size());
                text.length = uint32_t(entry.String().size());
                page.characters += entry.String();
            } else if (key == "at") {
                PagePoint point;
                if (!ReadPoint(value, entry, at, point, -kMaxCoordinate)) return false;
                text.x = point.x;
                text.y = point.y;
                placed = true;
            } else if (key == "font") {
                if (!ReadFont(value, entry, at, font)) return false;
            } else if (key == "colour") {
                if (!ReadColour(value, entry, at, text.colour)) return false;
            } else if (key == "align") {
                // Alignment words mapped to TA_ values, which are stored narrowed to a byte.
                static const std::pair<const char*, UINT> kAlign[] = {
                    {"left", TA_LEFT}, {"center", TA_CENTER}, {"right", TA_RIGHT}};
                const std::string_view name = entry.String();
                bool known = false;
                // The words are all different, so at most one matches. A value that is not a
                // string matches none and fails.
                for (const auto& [word, align] : kAlign)
                    if (entry.IsString() && name == word) text.align = uint8_t(align), known = true;
                if (!known) return FailAt(value, at, "expected \"left\", \"center\" or \"right\"");
            } else if (key == "rotation" && !text.block) {
                // Written as a negated range, so any value that fails a comparison is refused too.
                if (!entry.IsNumber() || !(entry.Number() >= -360 && entry.Number() <= 360))
                    return FailAt(value, at, "a rotation is -360 to 360 degrees");
                text.rotation = entry.Number();
            } else if (key == "width" && text.block) {
                if (!entry.IsNumber() || !(entry.Number() > 0 && entry.Number() <= kMaxCoordinate))
                    return FailAt(value, at, "a width is more than 0 and at most " + Number(kMaxCoordinate) + " points");
                text.width = entry.Number();
                wide = true;
            } else if (key == "leading" && text.block) {
                if (!entry.IsNumber() || !(entry.Number() > 0 && entry.Number() <= 1000))
                    return FailAt(value, at, "a leading is more than 0 and at most 1000 points");
                text.leading = entry.Number();
            } else {
                return FailAt(value, where,
                              "unknown key \"" + std::string(key) + "\" (" + Article(kind) +
                                  (text.block ? " takes \"at\", \"width\", \"font\", \"colour\", \"align\" and \"leading\")"
                                              : " takes \"at\", \"font\", \"colour\", \"align\" and \"rotation\")"));
            }
        }
        // Checked after the loop, so "at" may come anywhere in the item.
        if (!placed) return FailAt(value, where, Article(kind) + " takes \"at\": [x, y] in points");
        if (text.block && !wide) return FailAt(value, where, "a textblock takes a \"width\" in points");
        // With no "font" key the default TextFont is used. The text keeps the index that FontIndex
        // returns for the font.
        text.font = page.FontIndex(font);
        page.texts.push_back(text);
        page.Add(ShapeKind::Text, uint32_t(page.texts.size() - 1));
        return true;
    }

    bool ReadFont(JsonValue item, JsonValue value, const Where& where, TextFont& font) {
        // `item` supplies the line number, while `value` is the font object under it.
        if (!value.IsObject()) return FailAt(item, where, "a font is {\"face\", \"size\", \"bold\", \"italic\"}");
        for (const JsonValue entry : value) {
            const std::string_view key = entry.Key();
            if (key == "face") {
                std::u16string face;
                // The face must convert to UTF-16 and be shorter than LF_FACESIZE (32), leaving
                // room for the terminator: 1 to 31 UTF-16 units.
                if (!entry.IsString() || !Utf16(entry.String(), face) || face.empty() || face.size() >= LF_FACESIZE)
                    return FailAt(item, Where(where, "face"), "a face is a font name of 1 to 31 characters");
                font.face = face;
            } else if (key == "size") {
                if (!entry.IsNumber() || !(entry.Number() >= 1 && entry.Number() <= 1000))
                    return FailAt(item, Where(where, "size"), "a size is 1 to 1000 points");
                font.size = entry.Number();
            } else if (key == "bold" || key == "italic") {
                // The key itself names the place, so the message says "bold" or "italic" as given.
                if (!entry.IsBoolean()) return FailAt(item, Where(where, key), "expected true or false");
                (key == "bold" ? font.bold : font.italic) = entry.Boolean();
            } else {
                return FailAt(item, where,
                              "unknown key \"" + std::string(key) +
                                  "\" (a font takes \"face\", \"size\", \"bold\" and \"italic\")");
            }
        }
        return true;
    }

    // UTF-8 (as the reader checked it) to UTF-16.
    static bool Utf16(std::string_view text, std::u16string& out) {
        // Cleared first, so an empty input yields an empty face and true.
        out.clear();
        if (text.empty()) return true;
        // The first call, with no buffer, returns the length needed in UTF-16 units.
        // MB_ERR_INVALID_CHARS makes invalid UTF-8 return 0, which fails below.
        const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
        if (length <= 0) return false;
        out.resize(size_t(length));
        // The second call fills the buffer, and succeeds only if it writes exactly the measured
        // length.
        return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), out.data(), length) ==
               length;
    }

    // `wanted` stays empty when the count fits; otherwise it describes what would fit, for the
    // message.
    bool CheckCount(JsonValue item, const Where& where, const ShapeName& shape, size_t count) {
        std::string wanted;
        switch (shape.kind) {
            case ShapeKind::Line: wanted = count == 2 ? "" : "2 points"; break;
            case ShapeKind::Polyline: wanted = count >= 2 ? "" : "2 or more points"; break;
            case ShapeKind::Polygon: wanted = count >= 3 ? "" : "3 or more points"; break;
            // Beziers have one start point plus 3 per segment. So 4 and 7 fit; 6 fails because 6 %
            // 3 is 0.
            case ShapeKind::Bezier: wanted = count >= 4 && count % 3 == 1 ? "" : "3n+1 points (4, 7, 10, ...)"; break;
            case ShapeKind::Arc:
                wanted = count == 4 ? "" : "4 points (two corners of its box, then where it starts and ends)";
                break;
            // Covers rectangle, roundrect and ellipse. A path never comes here, because its steps
            // are counted in ReadPath instead.
            default: wanted = count == 2 ? "" : "2 points (opposite corners of its box)"; break;
        }
        if (wanted.empty()) return true;
        return FailAt(item, where, Article(shape.name) + " takes " + wanted + ", not " + std::to_string(count));
    }

    bool ReadPath(JsonValue item, JsonValue value, const Where& where, PageItems& page) {
        // A path must have at least one step; an empty list fails here.
        if (!value.IsArray() || value.Empty())
            return FailAt(item, where, "a path is a list of steps: \"move\", \"line\", \"bezier\" and \"close\"");
        size_t i = 0;
        for (const JsonValue entry : value) {
            const Where at = Where::Entry(where, i);
            PathStep step;
            // Taken before the step's points are appended. A "close" appends none, so its count is
            // 0.
            step.first = uint32_t(page.points.size());
            if (entry.IsString() && entry.String() == "close") {
                step.kind = PathStep::Kind::Close;
            } else if (entry.IsObject() && entry.Size() == 1) {
                const JsonValue points = entry.First();
                const std::string_view key = points.Key();
                if (key == "move") {
                    step.kind = PathStep::Kind::Move;
                    PagePoint point;
                    // A "move" takes one point, not a list.
                    if (!ReadPoint(item, points, Where(at, "move"), point, -kMaxCoordinate)) return false;
                    page.points.push_back(point);
                } else if (key == "line" || key == "bezier") {
                    step.kind = key == "line" ? PathStep::Kind::Line : PathStep::Kind::Bezier;
                    const Where named(at, key);
                    if (!ReadPoints(item, points, named, page.points)) return false;
                    // The number of points this step just appended.
                    const size_t n = page.points.size() - step.first;
                    if (key == "line" && n < 1) return FailAt(item, named, "a line step takes 1 or more points, not 0");
                    // For example, 6 points fit; 4 give "... not 4".
                    if (key == "bezier" && (n < 3 || n % 3 != 0))
                        return FailAt(item, named, "a bezier step takes 3n points (3, 6, 9, ...), not " + std::to_string(n));
                } else {
                    return FailAt(item, at,
                                  "unknown step \"" + std::string(key) +
                                      "\" (a path takes \"move\", \"line\", \"bezier\" and \"close\")");
                }
            } else {
                return FailAt(item, at,
                              "a step is {\"move\": point}, {\"line\": [points]}, {\"bezier\": [points]} or "
                              "\"close\"");
            }
            // Checked after the step is read, so a first step's own mistakes are reported first. A
            // first step of "close" or "line" fails here.
            if (i == 0 && step.kind != PathStep::Kind::Move) return FailAt(item, at, "a path starts with \"move\"");
            step.count = uint32_t(page.points.size() - step.first);
            page.steps.push_back(step);
            ++i;
        }
        return true;
    }

    // The points of a list, appended to `points`.
    bool ReadPoints(JsonValue item, JsonValue value, const Where& where, std::vector<PagePoint>& points) {
        if (!value.IsArray()) return FailAt(item, where, "expected a list of points [x, y]");
        size_t i = 0;
        for (const JsonValue entry : value) {
            PagePoint point;
            // Each point may be anywhere from -kMaxCoordinate to kMaxCoordinate on each axis.
            if (!ReadPoint(item, entry, Where::Entry(where, i++), point, -kMaxCoordinate)) return false;
            points.push_back(point);
        }
        return true;
    }

    // A point [x, y], or a size [width, height] with `low` 0.
    bool ReadPoint(JsonValue item, JsonValue value, const Where& where, PagePoint& point, double low) {
        // The two values are used only after the check below confirms an array of exactly two
        // numbers.
        const JsonValue first = value.First(), second = first.Next();
        if (!value.IsArray() || value.Size() != 2 || !first.IsNumber() || !second.IsNumber())
            return FailAt(item, where, low < 0 ? "a point is [x, y] in points" : "expected [width, height] in points");
        const double x = first.Number(), y = second.Number();
        // The negated form also refuses values that fail every comparison. For example, with a low
        // of 0, [-1, 5] gives "a value of 0 to 14400 points".
        if (!(x >= low && x <= kMaxCoordinate && y >= low && y <= kMaxCoordinate))
            return FailAt(item, where, "a value of " + Number(low) + " to " + Number(kMaxCoordinate) + " points");
        point = PagePoint{x, y};
        return true;
    }

    bool ReadColour(JsonValue item, JsonValue value, const Where& where, COLORREF& colour) {
        const std::string_view text = value.String();
        unsigned rgb = 0;
        // Exactly "#" followed by six characters, each checked as a hex digit below.
        bool ok = value.IsString() && text.size() == 7 && text[0] == '#';
        for (size_t i = 1; ok && i < 7; ++i) {
            const char c = char(std::tolower(static_cast<unsigned char>(text[i])));
            ok = std::isxdigit(static_cast<unsigned char>(c));
            // Each digit adds four bits, so "#1a2b3c" gives 0x1a2b3c. After a character that is
            // not a digit, ok ends the loop and rgb is not used.
            rgb = rgb * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'a' + 10);
        }
        if (!ok) return FailAt(item, where, "a colour is \"#rrggbb\" in hexadecimal, not " + value.Dump());
        // Splits the value into its red, green and blue bytes for the RGB macro, which packs them
        // into a COLORREF.
        colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        return true;
    }

    bool ReadPen(JsonValue item, JsonValue value, const Where& where, ShapePen& pen) {
        // "none" alone sets only the style to the null pen.
        if (value.IsString() && value.String() == "none") {
            pen.style = PS_NULL;
            return true;
        }
        if (!value.IsObject()) return FailAt(item, where, "a pen is \"none\" or {\"colour\", \"width\", \"style\"}");
        for (const JsonValue entry : value) {
            const std::string_view key = entry.Key();
            if (key == "colour") {
                if (!ReadColour(item, entry, Where(where, "colour"), pen.colour)) return false;
            } else if (key == "width") {
                if (!entry.IsNumber() || !(entry.Number() >= 0 && entry.Number() <= 72))
                    return FailAt(item, Where(where, "width"), "a pen's width is 0 to 72 points");
                pen.width = entry.Number();
            } else if (key == "style") {
                static const std::pair<const char*, int> kStyles[] = {
                    {"solid", PS_SOLID}, {"dash", PS_DASH}, {"dot", PS_DOT}, {"dashdot", PS_DASHDOT}, {"none", PS_NULL}};
                const std::string_view text = entry.String();
                bool known = false;
                for (const auto& [name, style] : kStyles)
                    if (entry.IsString() && text == name) pen.style = style, known = true;
                if (!known)
                    return FailAt(item, Where(where, "style"),
                                  "expected \"solid\", \"dash\", \"dot\", \"dashdot\" or \"none\"");
            } else {
                return FailAt(item, where,
                              "unknown key \"" + std::string(key) + "\" (a pen takes \"colour\", \"width\" and \"style\")");
            }
        }
        // Checked after all the keys, so their order does not matter. {"style": "dash", "width":
        // 1} fails, while a dash with width 0 passes.
        if (pen.style != PS_SOLID && pen.style != PS_NULL && pen.width > 0)
            return FailAt(item, where, "a dashed or dotted pen is the thinnest pen: its width is 0");
        return true;
    }

    bool ReadBrush(JsonValue item, JsonValue value, const Where& where, ShapeBrush& brush) {
        if (value.IsString() && value.String() == "none") {
            brush.kind = ShapeBrush::Kind::None;
            return true;
        }
        if (!value.IsObject())
            return FailAt(item, where, "a brush is \"none\", {\"colour\"} or {\"hatch\", \"colour\"}");
        // An object brush is solid unless a "hatch" key makes it hatched. An empty {} is a solid
        // brush in the default colour.
        brush.kind = ShapeBrush::Kind::Solid;
        for (const JsonValue entry : value) {
            const std::string_view key = entry.Key();
            if (key == "colour") {
                if (!ReadColour(item, entry, Where(where, "colour"), brush.colour)) return false;
            } else if (key == "hatch") {
                static const std::pair<const char*, int> kHatches[] = {
                    {"horizontal", HS_HORIZONTAL}, {"vertical", HS_VERTICAL},   {"fdiagonal", HS_FDIAGONAL},
                    {"bdiagonal", HS_BDIAGONAL},   {"cross", HS_CROSS},         {"diagcross", HS_DIAGCROSS}};
                const std::string_view text = entry.String();
                bool known = false;
                for (const auto& [name, hatch] : kHatches)
                    if (entry.IsString() && text == name) brush.hatch = hatch, known = true;
                if (!known)
                    return FailAt(item, Where(where, "hatch"),
                                  "expected \"horizontal\", \"vertical\", \"fdiagonal\", \"bdiagonal\", \"cross\" or "
                                  "\"diagcross\"");
                // The kind is set wherever "hatch" comes among the keys, so "colour" may come
                // before or after it.
                brush.kind = ShapeBrush::Kind::Hatch;
            } else {
                return FailAt(item, where, "unknown key \"" + std::string(key) + "\" (a brush takes \"colour\" and \"hatch\")");
            }
        }
        return true;
    }

    // "a line", "an arc".
    static std::string Article(const std::string& noun) {
        // Tests only the first letter for a vowel: "arc" gives "an arc", "roundrect" gives "a
        // roundrect".
        return (std::string("aeiou").find(noun[0]) == std::string::npos ? "a " : "an ") + noun;
    }

    static std::string Number(double value) {
        char text[32];
        // %g drops trailing zeros, so 14400 prints as "14400" and 0 as "0".
        std::snprintf(text, sizeof text, "%g", value);
        return text;
    }

    static std::string CountRange(const std::string& count) {
        // Used both for a list of pages and for a page count.
        return "a document has 1 to " + std::to_string(kMaxPages) + " pages, not " + count;
    }

    // A mistake of the document as a whole.
    bool Fail(const std::string& message) {
        // Each message starts with the document's name, such as a file path or "standard input".
        error_ = name_ + ": " + message;
        return false;
    }

    // The place comes before the message, as in "doc.json: pages[0].orientation: expected ...".
    bool Fail(const Where& where, const std::string& message) { return Fail(where.Text() + ": " + message); }

    // A mistake inside the object or list `at`, reported with its line.
    bool FailAt(JsonValue at, const Where& where, const std::string& message) {
        // A line of 0 means none is known, and the message is then given without one.
        const int line = at.Line();
        if (line == 0) return Fail(where, message);
        return Fail("line " + std::to_string(line) + ": " + where.Text() + ": " + message);
    }

    // References to the strings that built this Reader.
    const std::string& name_;
    const std::string& folder_;  // relative image paths start here; empty: the working folder
    // Only the first mistake is kept, because reading stops at it.
    std::string& error_;
};

// Reads what is left of `fd` into `text` in one pass: into a string of the
// file's size and a byte more, so that the read that finds its end needs no
// room; a pipe or another file without a size grows it as it reads. False
// with errno set when a read fails.
bool ReadWhole(int fd, std::string& text) {
    // Zeroed first so that its fields are defined even where fstat fails.
    struct stat info {};
    if (fstat(fd, &info) != 0) return false;
    // Only a regular, non-empty file is sized. Pipes, terminals and empty or special files start
    // from a fixed buffer instead.
    const bool sized = S_ISREG(info.st_mode) && info.st_size > 0;
    // A 100-byte file gets 101 bytes: the first read fills 100, and the next read, with 1 byte of
    // room, returns 0 without a resize. Unsized input starts at 64 KiB.
    text.resize(sized ? size_t(info.st_size) + 1 : size_t(1) << 16);
    size_t filled = 0;
    for (;;) {
        // Doubles when full, so an unsized input grows from 65536 to 131072 bytes and so on.
        if (filled == text.size()) text.resize(text.size() * 2);
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        // A read interrupted by a signal is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        filled += size_t(got);
    }
    // Shrinks the string to the bytes actually read, dropping the spare room.
    text.resize(filled);
    return true;
}

}  // namespace

bool ParseDocument(std::string_view text, const std::string& name, Document& document, std::string& error,
                   const std::string& folder, const std::function<void(size_t offset)>& readThrough) {
    // Reset first, so nothing from an earlier call remains in the document.
    document = Document{};
    // Text made only of spaces, tabs and line breaks counts as empty.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        error = name + ": the document is empty";
        return false;
    }
    // The pages are read as the reader reaches each, unless a page before
    // was wrong or the list is past the most pages; the document's own keys
    // are read once the whole text has been, so that a syntax error anywhere
    // comes first, and then the first mistake in the text's order.
    StreamedPages streamed;
    const auto readPage = [&](JsonValue entry, size_t index) {
        // Updated for every entry, even after a mistake or past kMaxPages, so Read can report the
        // true count.
        streamed.count = index + 1;
        // Once a page has failed, or past the most pages, entries are only counted.
        if (!streamed.error.empty() || index >= size_t(kMaxPages)) return;
        PageDescription page;
        // Each page gets its own Reader, writing into streamed.error, so a page's mistake is kept
        // until Read reaches the "pages" key.
        if (Reader(name, folder, streamed.error).ReadListedPage(entry, index, page)) streamed.pages.push_back(std::move(page));
        // Called with the entry's start offset after that entry has been read, including the page
        // that fails. It is not called for entries skipped above.
        if (readThrough) readThrough(entry.Start());
    };
    JsonTree root;
    const JsonReadResult read = ReadJson(text, "pages", readPage, root);
    // The syntax message from the reader follows the document's name.
    if (read.kind == JsonReadResult::Kind::SyntaxError) {
        error = name + ": " + read.text;
        return false;
    }
    // A key given twice fails before any of the document's keys are checked.
    if (read.kind == JsonReadResult::Kind::DuplicateKey) {
        error = name + ": the key \"" + read.text + "\" is given twice in one object";
        return false;
    }
    // Only the document's own keys are read here; the pages come from streamed.
    if (!Reader(name, folder, error).Read(root.Root(), streamed, document)) return false;
    // Set only once the whole document has been read without a mistake.
    document.source = name;
    return true;
}

bool LoadDocument(const std::string& path, Document& document, std::string& error) {
    // "-" means standard input, and messages name it that way.
    const std::string name = path == "-" ? "standard input" : path;
    // For a bare file name such as "doc.json", parent_path is empty, so images are found from the
    // working folder. Standard input also uses the working folder.
    const std::string folder = path == "-" ? std::string() : std::filesystem::path(path).parent_path().string();
    // A file is mapped and read in place, each part given back once read
    // through, so that the text is never held whole; standard input, a
    // pipe or another file without a size is read into memory.
    std::string text;
    MappedFile mapped;
    if (path == "-") {
        struct stat info {};
        // A failed fstat leaves info zeroed, so S_ISDIR is false and the message falls to
        // strerror(errno).
        if (fstat(STDIN_FILENO, &info) != 0 || S_ISDIR(info.st_mode)) {
            error = std::string("cannot read the document from standard input: ") +
                    (S_ISDIR(info.st_mode) ? "it is a folder" : std::strerror(errno));
            return false;
        }
        // Standard input is always read into memory, never mapped.
        if (!ReadWhole(STDIN_FILENO, text)) {
            error = "cannot read the document from standard input";
            return false;
        }
    } else {
        std::error_code ec;
        // The error_code form keeps is_directory from throwing. A path that cannot be checked goes
        // on to open, whose errno is reported.
        if (std::filesystem::is_directory(path, ec)) {
            error = "cannot read " + path + ": it is a folder";
            return false;
        }
        // O_CLOEXEC keeps the descriptor from passing to any program this process starts.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        // Only a regular, non-empty file is mapped. Anything else is read into `text`.
        const bool sized = fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
        // The short-circuit ensures exactly one of the two runs, and neither runs if open failed.
        const bool read = fd >= 0 && ((sized && mapped.MapOpen(fd)) || (!sized && ReadWhole(fd, text)));
        // Saved before close, which may change errno, so the message names the first failure.
        const int failure = errno;
        // Closed on every path before the message is built.
        if (fd >= 0) close(fd);
        if (!read) {
            error = "cannot read " + path + ": " + std::strerror(failure);
            return false;
        }
    }
    // Empty when nothing was mapped, and the view then falls back to `text`.
    const std::span<const uint8_t> bytes = mapped.Bytes();
    const std::string_view view =
        bytes.empty() ? std::string_view(text) : std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The callback passes each page's start offset to mapped.Release as the reader moves through
    // the text.
    if (!ParseDocument(view, name, document, error, folder, [&](size_t offset) { mapped.Release(offset); })) return false;
    // With no "title" key, a file's title is its file name: "/tmp/report.json" gives
    // "report.json". Standard input gets no default title.
    if (!document.titled && path != "-") document.title = std::filesystem::path(path).filename().string();
    return true;
}

}  // namespace tamprint
