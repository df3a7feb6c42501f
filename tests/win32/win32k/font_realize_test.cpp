// Realised fonts, checked against FreeType used directly: the test opens the
// same font files with a FreeType library of its own and derives metrics,
// advances, bitmaps and kerning from the face's tables and renderings by
// GDI's rules, independently of the engine's code.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/case_names.h"
#include "win32k/fontrealize.h"

namespace w32 {
namespace {

using namespace std::literals;

// Root of the system font directory; every font path below is built from it, so each test needs
// these files installed there.
const std::string kFonts = "/usr/share/fonts/truetype/";
const std::string kDejaVuSans = kFonts + "dejavu/DejaVuSans.ttf";
const std::string kDejaVuMono = kFonts + "dejavu/DejaVuSansMono.ttf";
const std::string kLiberationSans = kFonts + "liberation2/LiberationSans-Regular.ttf";
const std::string kMicroHei = kFonts + "wqy/wqy-microhei.ttc";
// Sample text mixing ASCII with three characters outside it (a-umlaut, sharp s, euro), so lookups
// and advances are checked beyond the first 128 codes; iterating a u16string visits no terminating
// zero.
const std::u16string kText = u"Hello, World! AVWay 0123 \u00e4\u00df\u20ac";

// The load GDI's monochrome text is measured and drawn from: the face's own
// hinting, no auto-hinter, no embedded bitmaps.
constexpr FT_Int32 kMonoLoad = FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_MONO;

// Opens the file through the engine and picks face `face` of it; EXPECT rather than ASSERT is used
// because the function returns a value, so a failed open is logged with the path and error code
// and the caller gets a ChosenFace whose file is empty.
ChosenFace Choose(const std::string& path, ULONG face = 0) {
    DWORD error = 0;
    ChosenFace chosen;
    chosen.file = FontFile::Open(path, &error);
    EXPECT_TRUE(chosen.file) << path << " " << error;
    chosen.face = face;
    return chosen;
}

// A negative height asks for the em itself rather than the cell, as in LOGFONT, so Em(15) requests
// a 15-pixel em.
FontRealizationRequest Em(LONG pixels) {
    FontRealizationRequest request;
    request.height = -pixels;
    return request;
}

// The same face opened by FreeType for the test alone.
class Reference {
public:
    // Each Reference owns its own FreeType library and face, so it shares no state with the
    // engine; `index` picks the face of a collection, and a zero width in FT_Set_Pixel_Sizes makes
    // the width follow `em`.
    Reference(const std::string& path, FT_UInt em, FT_Long index = 0) {
        EXPECT_EQ(FT_Init_FreeType(&library_), 0);
        EXPECT_EQ(FT_New_Face(library_, path.c_str(), index, &face_), 0);
        EXPECT_EQ(FT_Set_Pixel_Sizes(face_, 0, em), 0);
    }
    // The face is released before the library that created it.
    ~Reference() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    // Gives direct access to FreeType's face record, e.g. ref->units_per_EM or ref->size->metrics.
    FT_Face operator->() const { return face_; }
    FT_Face get() const { return face_; }
    // Design units to the nearest whole pixel at the size's em.
    LONG Scaled(FT_Long units) const {
        // Rounds to nearest: with 2048 units per em at a 15-pixel em, 1901 units give 1901*15/2048
        // = 13.92, hence 14.
        return std::lround(double(units) * face_->size->metrics.y_ppem / face_->units_per_EM);
    }
    // The OS/2 table as FreeType parsed it; the win ascent, win descent, average width and first
    // character are read from it.
    const TT_OS2& Os2() const { return *static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2)); }
    const TT_HoriHeader& Hhea() const {
        return *static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    }
    // Loads with the same flags as the rendering, so the hinted advance is compared; advance.x is
    // in 26.6 fixed point and adding 32 before shifting rounds, e.g. 608 (9.5 pixels) gives 640 >>
    // 6 = 10.
    LONG Advance(FT_UInt glyph) const {
        EXPECT_EQ(FT_Load_Glyph(face_, glyph, kMonoLoad), 0);
        return LONG((face_->glyph->advance.x + 32) >> 6);
    }
    // The glyph rendered in `mode`: FreeType's own bitmap in the slot.
    FT_GlyphSlot Render(FT_UInt glyph, FT_Render_Mode mode) const {
        EXPECT_EQ(FT_Load_Glyph(face_, glyph, kMonoLoad), 0);
        EXPECT_EQ(FT_Render_Glyph(face_->glyph, mode), 0);
        return face_->glyph;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// FreeType's bitmap and the engine's agree in place, size and every pixel.
void ExpectSameBitmap(const FT_GlyphSlot slot, const GlyphBitmap& bitmap, const char* what) {
    // Every failure inside is labelled with `what`, naming the character and size.
    SCOPED_TRACE(what);
    const FT_Bitmap& b = slot->bitmap;
    // Sizes are asserted first, because the byte loop below would read out of range if they
    // differed.
    ASSERT_EQ(bitmap.size.cx, LONG(b.width));
    ASSERT_EQ(bitmap.size.cy, LONG(b.rows));
    // An empty glyph such as the space has no pixels; only its zero size is compared, not its
    // origin.
    if (b.width == 0 || b.rows == 0) return;
    EXPECT_EQ(bitmap.origin.x, slot->bitmap_left);
    // FreeType's bitmap_top counts up from the baseline while the engine's origin counts down,
    // hence the sign flip.
    EXPECT_EQ(bitmap.origin.y, -slot->bitmap_top);
    // A one-bit row of width 13 takes (13 + 7) / 8 = 2 bytes; a grey row takes one byte per pixel.
    // Only these bytes are compared, so any padding FreeType adds to its pitch is ignored, while
    // the engine's rows must be packed with exactly this stride.
    const size_t rowBytes = b.pixel_mode == FT_PIXEL_MODE_MONO ? (b.width + 7) / 8 : b.width;
    ASSERT_EQ(size_t(bitmap.stride), rowBytes);
    for (unsigned row = 0; row < b.rows; ++row)
        for (size_t i = 0; i < rowBytes; ++i)
            ASSERT_EQ(bitmap.bits[row * rowBytes + i], b.buffer[row * b.pitch + i]) << "row " << row << " byte " << i;
}

// --- Metrics and advances at the sizes documents use -------------------------------------

struct SizeCase {
    // Points to one of the path constants; the parameter-name generator tells the files apart by
    // this pointer's identity.
    const std::string* file;
    int points, dpi;
};
// Used by googletest to print the parameter in failure messages.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << tam::test::CaseName(*c.file) << " " << c.points << " points " << c.dpi << " dpi";
}

class FontRealizeSizes : public testing::TestWithParam<SizeCase> {};

// Realises the font at a document size and compares every metric with GDI's rules applied to the
// face's own OS/2 and hhea tables, then compares each character's advance with FreeType's hinted
// advance.
TEST_P(FontRealizeSizes, MetricsAndAdvancesAreGdisFromTheFace) {
    const SizeCase& c = GetParam();
    // Rounds points * dpi / 72 to nearest for positive values: 11 points at 96 dpi is 14.67, and
    // (1056 + 36) / 72 = 15.
    const LONG em = (c.points * c.dpi + 36) / 72;  // MulDiv(points, dpi, 72)
    const auto font = RealizeFont(Choose(*c.file), Em(em));
    ASSERT_TRUE(font);
    Reference ref(*c.file, FT_UInt(em));
    const TT_OS2& os2 = ref.Os2();
    const TT_HoriHeader& hhea = ref.Hhea();

    const FontMetrics& m = font->Metrics();
    EXPECT_EQ(m.em, ref->size->metrics.y_ppem);
    EXPECT_EQ(m.ascent, ref.Scaled(os2.usWinAscent));
    EXPECT_EQ(m.descent, ref.Scaled(os2.usWinDescent));
    // The cell is the scaled win ascent plus the scaled win descent, each rounded on its own.
    EXPECT_EQ(m.height, m.ascent + m.descent);
    // Internal leading is the part of the cell above the em: an ascent of 14 and a descent of 4 at
    // a 15-pixel em give 18 - 15 = 3.
    EXPECT_EQ(m.internalLeading, m.height - em);
    // The hhea line gap, minus how much taller the win cell is than the hhea ascender-to-descender
    // span; scaled and floored at zero below, so a win cell taller than the hhea span plus its gap
    // leaves no external leading.
    const FT_Long gap = hhea.Line_Gap - ((os2.usWinAscent + os2.usWinDescent) - (hhea.Ascender - hhea.Descender));
    EXPECT_EQ(m.externalLeading, std::max<LONG>(0, ref.Scaled(gap)));
    EXPECT_EQ(m.aveCharWidth, ref.Scaled(os2.xAvgCharWidth));
    EXPECT_EQ(m.maxCharWidth, ref.Scaled(hhea.advance_Width_Max));
    EXPECT_EQ(m.weight, FW_NORMAL);
    EXPECT_EQ(m.overhang, 0);
    EXPECT_FALSE(m.italic);
    EXPECT_EQ(m.firstChar, os2.usFirstCharIndex);
    // Both faces here are proportional, yet TMPF_FIXED_PITCH is expected: in GDI this bit is set
    // for faces that are not fixed pitch.
    EXPECT_EQ(m.pitchAndFamily, TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FF_SWISS);
    EXPECT_FALSE(font->GlyphsTransformed());

    LONG extent = 0, expected = 0;
    for (const char16_t ch : kText) {
        bool present = false;
        const HGLYPH glyph = font->GlyphIndex(ch, &present);
        EXPECT_TRUE(present) << char(ch);
        // The engine's glyph handles for a plain face are FreeType's glyph indices, so they can be
        // passed straight to the Reference.
        ASSERT_EQ(glyph, FT_Get_Char_Index(ref.get(), ch));
        const auto g = font->Glyph(glyph);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->advance, ref.Advance(glyph)) << char(ch);
        // A, B and C widths must add up to the rounded advance, so any rounding is carried by one
        // of them.
        EXPECT_EQ(g->abcA + g->abcB + g->abcC, g->advance);
        EXPECT_EQ(g->cellIncrement.x, g->advance);
        EXPECT_EQ(g->cellIncrement.y, 0);
        // Summing both sides also checks the whole text's extent, which equals the sum of single
        // advances since nothing is added between glyphs.
        extent += g->advance;
        expected += ref.Advance(glyph);
    }
    EXPECT_EQ(extent, expected);
}

// Three point sizes at screen and print resolution for two faces: twelve cases, from a 11-pixel em
// up to 600 pixels.
const SizeCase kSizes[] = {
    {&kDejaVuSans, 8, 96},      {&kDejaVuSans, 11, 96},      {&kDejaVuSans, 72, 96},
    {&kDejaVuSans, 8, 600},     {&kDejaVuSans, 11, 600},     {&kDejaVuSans, 72, 600},
    {&kLiberationSans, 8, 96},  {&kLiberationSans, 11, 96},  {&kLiberationSans, 72, 96},
    {&kLiberationSans, 8, 600}, {&kLiberationSans, 11, 600}, {&kLiberationSans, 72, 600},
};
INSTANTIATE_TEST_SUITE_P(Documents, FontRealizeSizes, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                             const SizeCase& c = info.param;
                             // Any file other than the DejaVu Sans constant is named
                             // LiberationSans, which is right only for the files listed above.
                             return (c.file == &kDejaVuSans ? "DejaVuSans" : "LiberationSans") + std::to_string(c.points) +
                                    "pt" + std::to_string(c.dpi) + "dpi";
                         });

// A positive lfHeight asks for the cell: the em is scaled so that the Windows
// ascent and descent fill it.
TEST(FontRealize, CellHeightSetsTheEmFromTheWindowsAscentAndDescent) {
    // A positive height asks for the whole cell, and the face is opened once and reused for four
    // sizes.
    const ChosenFace face = Choose(kLiberationSans);
    for (const LONG cell : {13, 16, 37, 120}) {
        FontRealizationRequest request;
        request.height = cell;
        const auto font = RealizeFont(face, request);
        ASSERT_TRUE(font);
        // The pixel size of 10 is irrelevant here: only unscaled table values and units_per_EM are
        // read.
        Reference ref(kLiberationSans, 10);
        const double units = ref.Os2().usWinAscent + ref.Os2().usWinDescent;
        // The em is cell * units per em / (win ascent + win descent), rounded: for a 16-pixel
        // cell, 2048 units per em and 2500 cell units, 13.1 gives 13.
        EXPECT_EQ(font->Metrics().em, std::lround(cell * ref->units_per_EM / units)) << cell;
        // The height may miss the cell by one, because ascent and descent are rounded separately
        // after the em is rounded.
        EXPECT_NEAR(font->Metrics().height, cell, 1) << cell;
    }
}

// lfWidth stretches x so that the average character width is the one asked.
TEST(FontRealize, WidthAskedIsTheAverageCharacterWidth) {
    const ChosenFace face = Choose(kDejaVuSans);
    const auto natural = RealizeFont(face, Em(40));
    FontRealizationRequest wide = Em(40);
    // Just over twice the natural average width, so the x scale is about 2 while the y scale stays
    // at 1.
    wide.width = 2 * natural->Metrics().aveCharWidth + 1;
    const auto font = RealizeFont(face, wide);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Metrics().aveCharWidth, wide.width);
    EXPECT_EQ(font->Metrics().height, natural->Metrics().height);
    const HGLYPH w = font->GlyphIndex(u'W');
    // False asks for the one-bit bitmap.
    const auto stretched = font->Bitmap(w, false), upright = natural->Bitmap(w, false);
    ASSERT_TRUE(stretched && upright);
    // The stretched glyph may differ from exactly double by a few pixels, since it is hinted and
    // rounded at the new scale.
    EXPECT_NEAR(stretched->size.cx, 2.0 * upright->size.cx, 3);
    EXPECT_EQ(stretched->size.cy, upright->size.cy);
    EXPECT_NEAR(font->Glyph(w)->advance, 2.0 * natural->Glyph(w)->advance, 2);
}

// --- Glyph bitmaps and outlines ------------------------------------------------------

struct GlyphCase {
    const std::string* file;
    LONG em;
};
void PrintTo(const GlyphCase& c, std::ostream* os) { *os << tam::test::CaseName(*c.file) << " em " << c.em; }
class FontRealizeGlyphs : public testing::TestWithParam<GlyphCase> {};

// The one-bit bitmap is FreeType's monochrome rendering of the hinted glyph
// bit for bit; the coverage bitmap its grey rendering of the same outline;
// the black box and ABC widths are the one-bit bitmap's.
TEST_P(FontRealizeGlyphs, BitmapsAreFreeTypesRenderingsOfTheHintedGlyph) {
    const GlyphCase& c = GetParam();
    const auto font = RealizeFont(Choose(*c.file), Em(c.em));
    ASSERT_TRUE(font);
    Reference ref(*c.file, FT_UInt(c.em));
    // The sv literal excludes the terminating zero; the space yields empty bitmaps and the comma
    // and semicolon sit below or at the baseline.
    for (const char16_t ch : u"AgW@\u00e4,;% "sv) {
        const std::string what = "char " + std::to_string(int(ch)) + " at " + std::to_string(c.em);
        const HGLYPH glyph = font->GlyphIndex(ch);
        const auto mono = font->Bitmap(glyph, false);
        const auto grey = font->Bitmap(glyph, true);
        const auto g = font->Glyph(glyph);
        ASSERT_TRUE(mono && grey && g);
        EXPECT_EQ(mono->bitsPerPixel, 1);
        EXPECT_EQ(grey->bitsPerPixel, 8);
        EXPECT_EQ(g->blackBox.left, mono->origin.x) << what;
        EXPECT_EQ(g->blackBox.top, mono->origin.y) << what;
        EXPECT_EQ(g->blackBox.right - g->blackBox.left, mono->size.cx) << what;
        EXPECT_EQ(g->blackBox.bottom - g->blackBox.top, mono->size.cy) << what;
        // The A width is the left edge of the ink and B its width, so C is what is left of the
        // advance.
        EXPECT_EQ(g->abcA, mono->origin.x) << what;
        EXPECT_EQ(g->abcB, mono->size.cx) << what;
        ExpectSameBitmap(ref.Render(FT_UInt(glyph), FT_RENDER_MODE_MONO), *mono, what.c_str());
        ExpectSameBitmap(ref.Render(FT_UInt(glyph), FT_RENDER_MODE_NORMAL), *grey, what.c_str());
    }
}

// The outline is the hinted glyph's, in the font's own points (y up), and
// as a device path (y down) whose contours start at the contours' first
// points and are all closed.
TEST_P(FontRealizeGlyphs, OutlinesAreTheHintedGlyphs) {
    const GlyphCase& c = GetParam();
    const auto font = RealizeFont(Choose(*c.file), Em(c.em));
    ASSERT_TRUE(font);
    Reference ref(*c.file, FT_UInt(c.em));
    for (const char16_t ch : u"Ag8%"sv) {
        const HGLYPH glyph = font->GlyphIndex(ch);
        const auto outline = font->Outline(glyph);
        ASSERT_TRUE(outline);
        // Loaded with the same flags the bitmaps use, so the hinted coordinates in 26.6 units are
        // compared.
        ASSERT_EQ(FT_Load_Glyph(ref.get(), FT_UInt(glyph), kMonoLoad), 0);
        const FT_Outline& expected = ref->glyph->outline;
        ASSERT_EQ(outline->points.size(), size_t(expected.n_points));
        for (short i = 0; i < expected.n_points; ++i) {
            EXPECT_EQ(outline->points[i].x, expected.points[i].x);
            EXPECT_EQ(outline->points[i].y, expected.points[i].y);
            // Only the two low tag bits are kept: bit 0 marks an on-curve point and bit 1 a cubic
            // control point; the rest are FreeType flags the engine does not carry.
            EXPECT_EQ(outline->tags[i], expected.tags[i] & 3);
        }
        ASSERT_EQ(outline->contourEnds.size(), size_t(expected.n_contours));
        size_t point = 0, contour = 0;
        // Each verb consumes a fixed number of path points (move and line one, quadratic two,
        // cubic three, close none); `point` tracks that sum to check it against pathPoints.
        for (size_t v = 0; v < outline->verbs.size(); ++v) {
            using Verb = GlyphOutline::Verb;
            switch (outline->verbs[v]) {
                case Verb::Move: {
                    ASSERT_LT(contour, size_t(expected.n_contours));
                    // A contour's first point follows the previous contour's last, e.g. with
                    // contours ending at 9 and 20 the second starts at 10.
                    const short first = contour == 0 ? 0 : expected.contours[contour - 1] + 1;
                    // A contour starting off the curve begins at an implied point between two
                    // control points, so its start is not checked against a stored point.
                    if (expected.tags[first] & 1) {  // a contour starting on the curve starts there
                        EXPECT_EQ(outline->pathPoints[point].x, expected.points[first].x);
                        // Path coordinates are y-down, so the font's y is negated.
                        EXPECT_EQ(outline->pathPoints[point].y, -expected.points[first].y);
                    }
                    ++contour, point += 1;
                    // A move must be followed by a segment; a path ending in a move would leave an
                    // empty contour.
                    ASSERT_NE(v, outline->verbs.size() - 1);
                    break;
                }
                case Verb::Line: point += 1; break;
                case Verb::Quadratic: point += 2; break;
                case Verb::Cubic: point += 3; break;
                // Two closes in a row would mean an empty contour.
                case Verb::Close: EXPECT_NE(outline->verbs[v - 1], Verb::Close); break;
            }
        }
        EXPECT_EQ(contour, size_t(expected.n_contours));
        EXPECT_EQ(point, outline->pathPoints.size());
        // The last contour is closed too.
        EXPECT_EQ(outline->verbs.back(), GlyphOutline::Verb::Close);
    }
}

const GlyphCase kGlyphSizes[] = {
    {&kDejaVuSans, 11}, {&kDejaVuSans, 33}, {&kDejaVuSans, 92}, {&kLiberationSans, 15}, {&kLiberationSans, 67},
};
INSTANTIATE_TEST_SUITE_P(Sizes, FontRealizeGlyphs, testing::ValuesIn(kGlyphSizes),
                         [](const testing::TestParamInfo<GlyphCase>& info) {
                             return (info.param.file == &kDejaVuSans ? "DejaVuSans" : "LiberationSans") +
                                    std::to_string(info.param.em) + "px";
                         });

// --- Turns and transforms ------------------------------------------------------------

// Where the upright glyph's box lands: as is, a quarter turn counter-
// clockwise, a half turn, a quarter turn clockwise, mirrored left to right.
enum class Lands { Upright, Quarter, Half, ThreeQuarters, Mirrored };

// One rotation or mirroring scenario: a world transform, the graphics mode, LOGFONT's escapement
// and orientation in tenths of a degree, where the glyph lands and the expected direction of the
// advance.
struct TurnCase {
    const char* name;
    XFORM transform;
    bool advanced;
    LONG escapement, orientation;
    Lands glyph;
    // For example, (0, -1) means each glyph advances upward by its upright advance length.
    int cellX, cellY;  // the advance vector in advances
};
void PrintTo(const TurnCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

class FontRealizeTurns : public testing::TestWithParam<TurnCase> {};

// Compares each turned glyph with the same glyph realised upright at the same em: the advance
// length stays the same, the cell increment points along the case's direction, and the black box
// is the upright one carried through the turn.
TEST_P(FontRealizeTurns, GlyphsAndAdvancesTurn) {
    const TurnCase& c = GetParam();
    const ChosenFace face = Choose(kDejaVuSans);
    const auto upright = RealizeFont(face, Em(32));
    FontRealizationRequest request = Em(32);
    request.transform = c.transform;
    request.advanced = c.advanced;
    request.escapement = c.escapement;
    request.orientation = c.orientation;
    const auto font = RealizeFont(face, request);
    ASSERT_TRUE(font);
    // The turn must not change the em.
    EXPECT_EQ(font->Metrics().em, 32);
    for (const char16_t ch : u"LWg"sv) {
        const HGLYPH glyph = font->GlyphIndex(ch);
        const auto before = upright->Glyph(glyph), after = font->Glyph(glyph);
        const auto bitmap = font->Bitmap(glyph, false);
        ASSERT_TRUE(before && after && bitmap);
        EXPECT_EQ(after->advance, before->advance);
        EXPECT_EQ(after->cellIncrement.x, c.cellX * before->advance);
        EXPECT_EQ(after->cellIncrement.y, c.cellY * before->advance);
        // Device boxes are y-down, with top negative above the baseline.
        const RECT& u = before->blackBox;
        const RECT& b = after->blackBox;
        EXPECT_EQ(bitmap->size.cx, b.right - b.left);
        EXPECT_EQ(bitmap->size.cy, b.bottom - b.top);
        // The outline turns exactly; its pixels may differ by one at the edges.
        RECT want = u;
        switch (c.glyph) {
            case Lands::Upright: break;
            // A quarter turn counter-clockwise maps (x, y) to (y, -x): a box {2, -20, 14, 0}
            // becomes {-20, -14, 0, -2}.
            case Lands::Quarter: want = {u.top, -u.right, u.bottom, -u.left}; break;
            // A half turn maps (x, y) to (-x, -y), swapping opposite edges.
            case Lands::Half: want = {-u.right, -u.bottom, -u.left, -u.top}; break;
            // A quarter turn clockwise maps (x, y) to (-y, x).
            case Lands::ThreeQuarters: want = {-u.bottom, u.left, -u.top, u.right}; break;
            // Mirroring maps x to -x and keeps y.
            case Lands::Mirrored: want = {-u.right, u.top, -u.left, u.bottom}; break;
        }
        EXPECT_NEAR(b.left, want.left, 1) << char(ch);
        EXPECT_NEAR(b.top, want.top, 1) << char(ch);
        EXPECT_NEAR(b.right, want.right, 1) << char(ch);
        EXPECT_NEAR(b.bottom, want.bottom, 1) << char(ch);
        // Only an untouched glyph is held to the exact width; turned ones are rasterised again and
        // may gain or lose an edge pixel.
        if (c.glyph == Lands::Upright) {
            EXPECT_EQ(b.right - b.left, u.right - u.left);
        }
    }
}

// XFORM fields in order eM11, eM12, eM21, eM22, eDx, eDy.
constexpr XFORM kIdentity = {1, 0, 0, 1, 0, 0};
constexpr XFORM kMirror = {-1, 0, 0, 1, 0, 0};
// x' = eM11*x + eM21*y = y and y' = eM12*x + eM22*y = -x, so (1, 0) goes to (0, -1).
constexpr XFORM kQuarterTurn = {0, -1, 1, 0, 0, 0};  // x to up, y to right: counter-clockwise on the device
// In compatible mode the mirroring transform and the orientation of 900 are ignored; in advanced
// mode escapement alone moves only the advance, and orientation alone turns only the glyph.
const TurnCase kTurns[] = {
    {"Escapement90", kIdentity, false, 900, 0, Lands::Quarter, 0, -1},
    {"Escapement180", kIdentity, false, 1800, 0, Lands::Half, -1, 0},
    {"Escapement270", kIdentity, false, 2700, 900, Lands::ThreeQuarters, 0, 1},  // orientation ignored
    {"CompatibleNeverMirrors", kMirror, false, 0, 0, Lands::Upright, 1, 0},
    {"AdvancedMirrors", kMirror, true, 0, 0, Lands::Mirrored, -1, 0},
    {"AdvancedWorldTurn", kQuarterTurn, true, 0, 0, Lands::Quarter, 0, -1},
    {"AdvancedEscapementAlone", kIdentity, true, 900, 0, Lands::Upright, 0, -1},
    {"AdvancedOrientationAlone", kIdentity, true, 0, 900, Lands::Quarter, 1, 0},
};
INSTANTIATE_TEST_SUITE_P(All, FontRealizeTurns, testing::ValuesIn(kTurns),
                         [](const testing::TestParamInfo<TurnCase>& info) { return info.param.name; });

// Under the transform the em is the logical height scaled to the device:
// by the y scale in GM_COMPATIBLE, stretching x by the ratio of the x and y scales.
TEST(FontRealize, MappingScaleSetsTheDeviceEm) {
    const ChosenFace face = Choose(kDejaVuSans);
    FontRealizationRequest request = Em(10);
    // A negative eM22 means y grows upward, as in a y-up mapping mode; only the scale's magnitude
    // sets the em.
    request.transform = {3, 0, 0, -6.25f, 0, 0};  // a y-up mapping mode
    const auto font = RealizeFont(face, request);
    ASSERT_TRUE(font);
    // 10 * 6.25 = 62.5, which rounds to 63.
    EXPECT_EQ(font->Metrics().em, 63);  // 62.5 rounded
    const auto square = RealizeFont(face, Em(63));
    EXPECT_EQ(font->Metrics().ascent, square->Metrics().ascent);
    // The average width is 0.48 of the square font's, within a pixel of rounding.
    EXPECT_NEAR(font->Metrics().aveCharWidth, square->Metrics().aveCharWidth * 3 / 6.25, 1);
}

// --- Simulations ---------------------------------------------------------------------

// Simulated bold: each advance and black box one pixel wider, the face's
// weight FW_BOLD. Simulated italic: the glyph leans right, its top row
// starts further right than its bottom row.
TEST(FontRealize, SimulatedBoldWidensAndItalicSlants) {
    const ChosenFace regular = Choose(kDejaVuSans);
    // Copies of one chosen face that differ only in the simulation flags.
    ChosenFace bold = regular, italic = regular;
    bold.simulateBold = true;
    italic.simulateItalic = true;
    const auto plain = RealizeFont(regular, Em(40));
    const auto heavy = RealizeFont(bold, Em(40));
    const auto slanted = RealizeFont(italic, Em(40));
    ASSERT_TRUE(plain && heavy && slanted);
    EXPECT_EQ(heavy->Metrics().weight, FW_BOLD);
    EXPECT_FALSE(heavy->Metrics().italic);
    EXPECT_TRUE(slanted->Metrics().italic);
    EXPECT_EQ(slanted->Metrics().weight, FW_NORMAL);
    for (const char16_t ch : u"lHo"sv) {
        const HGLYPH glyph = plain->GlyphIndex(ch);
        // Emboldening adds exactly one pixel to the advance.
        EXPECT_EQ(heavy->Glyph(glyph)->advance, plain->Glyph(glyph)->advance + 1);
        EXPECT_EQ(slanted->Glyph(glyph)->advance, plain->Glyph(glyph)->advance);
        const auto thin = plain->Bitmap(glyph, false), thick = heavy->Bitmap(glyph, false);
        EXPECT_EQ(thick->size.cx, thin->size.cx + 1);
        // The extra pixel goes on the right: the left edge does not move.
        EXPECT_EQ(thick->origin.x, thin->origin.x);
        EXPECT_EQ(thick->size.cy, thin->size.cy);
    }

    // The first set pixel of a row of a one-bit bitmap.
    auto firstInk = [](const GlyphBitmap& b, LONG row) {
        for (LONG x = 0; x < b.size.cx; ++x)
            if (b.bits[row * b.stride + x / 8] & (0x80 >> (x % 8))) return b.origin.x + x;
        return LONG(-1);
    };
    const HGLYPH l = plain->GlyphIndex(u'l');
    const auto upright = plain->Bitmap(l, false), leaning = slanted->Bitmap(l, false);
    ASSERT_TRUE(upright && leaning);
    // The plain 'l' is a vertical stem, so its top and bottom rows start in the same column.
    EXPECT_EQ(firstInk(*upright, 0), firstInk(*upright, upright->size.cy - 1));
    const LONG lean = firstInk(*leaning, 0) - firstInk(*leaning, leaning->size.cy - 1);
    // The lean must be within 2 pixels of 0.2126 per row of height: a 30-row 'l' should lean about
    // 6.4, so 4 to 8 pixels pass.
    EXPECT_NEAR(lean, upright->size.cy * 0.2126, 2);
    EXPECT_EQ(leaning->size.cy, upright->size.cy);
}

// --- Collections, vertical faces, kerning ----------------------------------------------

// The second face of a collection realises from its own tables and gives
// its CJK glyphs' advances.
TEST(FontRealize, FaceOfACollectionGivesCjkAdvances) {
    const auto font = RealizeFont(Choose(kMicroHei, 1), Em(24));
    ASSERT_TRUE(font);
    Reference ref(kMicroHei, 24, 1);
    EXPECT_EQ(font->Metrics().ascent, ref.Scaled(ref.Os2().usWinAscent));
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(ref.get(), FT_SFNT_POST));
    // GDI's inverted bit again: set only when the post table does not mark the face fixed pitch.
    EXPECT_EQ(font->Metrics().pitchAndFamily & TMPF_FIXED_PITCH, post->isFixedPitch ? 0 : TMPF_FIXED_PITCH);
    for (const char16_t ch : u"\u4e2d\u6587\u5b57A"sv) {
        bool present = false;
        const HGLYPH glyph = font->GlyphIndex(ch, &present);
        EXPECT_TRUE(present);
        ASSERT_EQ(glyph, FT_Get_Char_Index(ref.get(), ch));
        EXPECT_EQ(font->Glyph(glyph)->advance, ref.Advance(glyph));
        ExpectSameBitmap(ref.Render(FT_UInt(glyph), FT_RENDER_MODE_MONO), *font->Bitmap(glyph, false), "cjk");
    }
    // A CJK ideograph takes about a full em of advance.
    EXPECT_NEAR(font->Glyph(font->GlyphIndex(u'\u4e2d'))->advance, 24, 1);
}

// An "@" face turns the wide glyphs a quarter turn counter-clockwise and
// advances them by the cell height; narrow ones stay as they are.
TEST(FontRealize, VerticalFaceTurnsWideGlyphs) {
    ChosenFace horizontal = Choose(kMicroHei);
    ChosenFace vertical = horizontal;
    vertical.vertical = true;
    const auto flat = RealizeFont(horizontal, Em(30));
    const auto upright = RealizeFont(vertical, Em(30));
    ASSERT_TRUE(flat && upright);
    const HGLYPH wide = upright->GlyphIndex(u'\u4e2d');
    // A wide glyph's handle in the vertical face is the flat index with kVerticalGlyph set; narrow
    // Latin letters keep the plain index.
    EXPECT_EQ(wide, flat->GlyphIndex(u'\u4e2d') | kVerticalGlyph);
    EXPECT_EQ(upright->GlyphIndex(u'A'), flat->GlyphIndex(u'A'));
    const auto turned = upright->Bitmap(wide, false), lying = flat->Bitmap(wide & ~kVerticalGlyph, false);
    ASSERT_TRUE(turned && lying);
    // A quarter turn swaps width and height, give or take a pixel of rasterising.
    EXPECT_NEAR(turned->size.cx, lying->size.cy, 1);
    EXPECT_NEAR(turned->size.cy, lying->size.cx, 1);
    EXPECT_EQ(upright->Glyph(wide)->advance, upright->Metrics().height);
    // Centred on the cell's middle: as far above it as below.
    const RECT box = upright->Glyph(wide)->blackBox;
    // With the baseline at 0 the cell spans -ascent to +descent, so its middle is (descent -
    // ascent) / 2: ascent 26 and descent 4 give -11.
    const double middle = -(upright->Metrics().ascent - upright->Metrics().descent) / 2.0;
    EXPECT_NEAR((box.top + box.bottom) / 2.0, middle, 1.5);
    // Turned, the glyph must stay within its own advance of one cell height.
    EXPECT_GE(box.left, 0);
    EXPECT_LE(box.right, upright->Metrics().height);
    // Turned counter-clockwise: a full-width L's stem lies along the bottom
    // and its foot stands on the right.
    const HGLYPH ell = upright->GlyphIndex(u'\uff2c');
    ASSERT_TRUE(ell & kVerticalGlyph);
    const auto l = upright->Bitmap(ell, false);
    ASSERT_TRUE(l);
    auto ink = [&](LONG x, LONG y) { return (l->bits[y * l->stride + x / 8] & (0x80 >> (x % 8))) != 0; };
    LONG bottom = 0, top = 0, right = 0, left = 0;
    // Counts inked pixels along the bottom and top rows, then along the right and left columns.
    for (LONG x = 0; x < l->size.cx; ++x) bottom += ink(x, l->size.cy - 1), top += ink(x, 0);
    for (LONG y = 0; y < l->size.cy; ++y) right += ink(l->size.cx - 1, y), left += ink(0, y);
    EXPECT_GT(bottom, 2 * top);
    EXPECT_GT(right, 2 * left);
    // The handle is the vertical face's own.
    SetLastError(0);
    // The vertical handle carries a flag the flat font rejects, and it reports
    // ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(flat->Glyph(wide));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// Checks one known pair against FreeType, checks that the pair list is sorted, and spot-checks its
// amounts; a monospaced face must give no kerning at all.
TEST(FontRealize, KerningPairsComeFromTheKernTable) {
    const auto font = RealizeFont(Choose(kLiberationSans), Em(100));
    ASSERT_TRUE(font);
    Reference ref(kLiberationSans, 100);
    const HGLYPH a = font->GlyphIndex(u'A'), v = font->GlyphIndex(u'V');
    FT_Vector unscaled;
    ASSERT_EQ(FT_Get_Kerning(ref.get(), FT_UInt(a), FT_UInt(v), FT_KERNING_UNSCALED, &unscaled), 0);
    ASSERT_LT(unscaled.x, 0);
    // Scales the design-unit kern to the 100-pixel em and rounds: -152 units at 2048 per em is
    // -7.42, hence -7.
    const LONG expected = std::lround(unscaled.x * 100.0 / ref->units_per_EM);
    EXPECT_EQ(font->Kerning(a, v), expected);
    EXPECT_LT(expected, 0);

    const auto& pairs = font->KerningPairs();
    ASSERT_FALSE(pairs.empty());
    const KERNINGPAIR* av = nullptr;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].wFirst == u'A' && pairs[i].wSecond == u'V') av = &pairs[i];
        if (i > 0) {
            // Ordered by first character, then second, strictly, so no pair appears twice.
            EXPECT_TRUE(pairs[i - 1].wFirst < pairs[i].wFirst ||
                        (pairs[i - 1].wFirst == pairs[i].wFirst && pairs[i - 1].wSecond < pairs[i].wSecond));
        }
    }
    ASSERT_TRUE(av);
    EXPECT_EQ(av->iKernAmount, expected);
    // Every listed pair is one FreeType kerns by that amount.
    for (size_t i = 0; i < pairs.size(); i += 17) {
        FT_Vector k;
        FT_Get_Kerning(ref.get(), FT_Get_Char_Index(ref.get(), pairs[i].wFirst),
                       FT_Get_Char_Index(ref.get(), pairs[i].wSecond), FT_KERNING_UNSCALED, &k);
        EXPECT_EQ(pairs[i].iKernAmount, std::lround(k.x * 100.0 / ref->units_per_EM));
    }

    const auto mono = RealizeFont(Choose(kDejaVuMono), Em(100));
    // The monospaced face yields an empty list, and any pair's kerning is zero.
    EXPECT_TRUE(mono->KerningPairs().empty());
    EXPECT_EQ(mono->Kerning(mono->GlyphIndex(u'A'), mono->GlyphIndex(u'V')), 0);
}

// --- Quality, sharing, bounds ------------------------------------------------------------

TEST(FontRealize, QualityChoosesGreyOrOneBitText) {
    const ChosenFace face = Choose(kDejaVuSans);
    // Only ANTIALIASED_QUALITY and CLEARTYPE_QUALITY give grey text; every other quality gives
    // one-bit glyphs.
    const std::pair<BYTE, bool> cases[] = {{DEFAULT_QUALITY, false},        {DRAFT_QUALITY, false},
                                           {PROOF_QUALITY, false},          {NONANTIALIASED_QUALITY, false},
                                           {ANTIALIASED_QUALITY, true},     {CLEARTYPE_QUALITY, true}};
    for (const auto& [quality, grey] : cases) {
        FontRealizationRequest request = Em(12);
        request.quality = quality;
        EXPECT_EQ(RealizeFont(face, request)->Antialiased(), grey) << int(quality);
    }
}

// RealizeFont returns one shared object for an equal face and request, and each font returns the
// same cached bitmap and outline for a glyph.
TEST(FontRealize, RealisationsAndGlyphsAreShared) {
    const ChosenFace face = Choose(kDejaVuSans);
    const auto first = RealizeFont(face, Em(20));
    EXPECT_EQ(RealizeFont(face, Em(20)), first);
    // A one-pixel size change or a simulation flag makes a different realisation.
    EXPECT_NE(RealizeFont(face, Em(21)), first);
    ChosenFace bold = face;
    bold.simulateBold = true;
    EXPECT_NE(RealizeFont(bold, Em(20)), first);
    const HGLYPH a = first->GlyphIndex(u'a');
    EXPECT_EQ(first->Bitmap(a, false), first->Bitmap(a, false));
    EXPECT_EQ(first->Outline(a), first->Outline(a));

    // The realisations kept are few: many others push the first out.
    for (LONG em = 30; em < 60; ++em) ASSERT_TRUE(RealizeFont(face, Em(em)));
    EXPECT_NE(RealizeFont(face, Em(20)), first);
}

TEST(FontRealize, GlyphCacheIsBounded) {
    // Create, unlike RealizeFont, makes a private font with empty caches; the 8-pixel em keeps
    // each of the 3000 grey bitmaps small.
    const auto font = RealizedFont::Create(Choose(kMicroHei), Em(8));
    ASSERT_TRUE(font);
    const HGLYPH first = font->GlyphIndex(u'\u4e00');
    const auto kept = font->Bitmap(first, true);
    ASSERT_TRUE(kept);
    for (char16_t ch = 0x4e01; ch < 0x4e01 + 3000; ++ch) ASSERT_TRUE(font->Bitmap(font->GlyphIndex(ch), true));
    const auto again = font->Bitmap(first, true);
    // `kept` still owns the first bitmap, so the cache's dropping it frees nothing the test holds.
    EXPECT_NE(again, kept);  // made again: the cache let it go
    // Both renderings of the same glyph must have the same bytes.
    EXPECT_EQ(again->bits, kept->bits);
}

// Four threads fill the glyph caches of one fresh font at once; every bitmap must match the one
// made single-threaded by the shared font.
TEST(FontRealize, ThreadsShareAFont) {
    const auto font = RealizeFont(Choose(kDejaVuSans), Em(17));
    std::vector<std::shared_ptr<const GlyphBitmap>> expected;
    // 'A' to 'z' covers 58 codes, including the six punctuation marks between the cases; entry ch
    // - 'A' holds that code's bitmap.
    for (char16_t ch = u'A'; ch <= u'z'; ++ch) expected.push_back(font->Bitmap(font->GlyphIndex(ch), false));
    // Same face and request as the shared font, but a separate object, so its caches start empty
    // and the threads race to fill them.
    const auto fresh = RealizedFont::Create(font->Face(), font->Request());
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (char16_t ch = u'A'; ch <= u'z'; ++ch) {
                const auto b = fresh->Bitmap(fresh->GlyphIndex(ch), false);
                if (!b || b->bits != expected[ch - u'A']->bits) ++mismatches;
                // The result is discarded; the call only makes the threads fill glyph metrics
                // alongside the bitmaps.
                fresh->Glyph(fresh->GlyphIndex(ch));
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, 0);
}

// A fresh font's tables of characters and glyph metrics, filled by threads
// measuring at once, answer what the face gives one caller at a time.
TEST(FontRealize, ThreadsMeasuringAFreshFontGetTheFacesAnswers) {
    // The expected answers come from one font filled by a single thread; a second fresh font is
    // then filled by six threads at once.
    const ChosenFace face = Choose(kDejaVuSans);
    const auto reference = RealizedFont::Create(face, Em(15));
    ASSERT_TRUE(reference);
    struct Expected {
        char16_t ch;
        HGLYPH glyph;
        GlyphMetrics metrics;
    };
    std::vector<Expected> expected;
    // Codes from space up to before U+0250, keeping only those the face has; at least 401 must
    // remain.
    for (char16_t ch = 0x20; ch < 0x250; ++ch) {
        bool present = false;
        const HGLYPH glyph = reference->GlyphIndex(ch, &present);
        if (!present) continue;  // a character the face lacks is looked for in linked faces
        const auto metrics = reference->Glyph(glyph);
        ASSERT_TRUE(metrics) << int(ch);
        expected.push_back({ch, glyph, *metrics});
    }
    ASSERT_GT(expected.size(), 400u);
    const auto fresh = RealizedFont::Create(face, Em(15));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (size_t n = 0; n < expected.size(); ++n) {
                // Each thread walks with a step of 31 from its own start (thread 1 at 97, thread 2
                // at 194), so the threads ask for different characters at the same moment.
                const Expected& e = expected[(n * 31 + t * 97) % expected.size()];
                const HGLYPH glyph = fresh->TextGlyph(e.ch);
                const auto m = fresh->Glyph(glyph);
                // Only some metric fields are compared: the advance, A and C widths, and two edges
                // of the black box.
                if (glyph != e.glyph || !m || m->advance != e.metrics.advance || m->abcA != e.metrics.abcA ||
                    m->abcC != e.metrics.abcC || m->blackBox.left != e.metrics.blackBox.left ||
                    m->blackBox.bottom != e.metrics.blackBox.bottom)
                    ++wrong;
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
}

// --- Sizes and input it refuses --------------------------------------------------------

TEST(FontRealize, DefaultTinyAndHugeSizes) {
    const ChosenFace face = Choose(kDejaVuSans);
    FontRealizationRequest request;
    request.height = 0;
    const auto standard = RealizeFont(face, request);
    ASSERT_TRUE(standard);
    EXPECT_EQ(standard->Metrics().em, kDefaultFontEm);

    request.height = 1;
    const auto tiny = RealizeFont(face, request);
    ASSERT_TRUE(tiny);
    EXPECT_EQ(tiny->Metrics().em, 1);
    // With a one-pixel cell the height is clamped to 1 even though ascent plus descent would round
    // otherwise.
    EXPECT_EQ(tiny->Metrics().height, 1);
    EXPECT_TRUE(tiny->Bitmap(tiny->GlyphIndex(u'W'), false));

    const auto huge = RealizeFont(face, Em(100000));
    ASSERT_TRUE(huge);
    Reference ref(kDejaVuSans, 10);
    const FontMetrics& m = huge->Metrics();
    EXPECT_EQ(m.em, 100000);
    // Scaled with plain rounding from the unscaled table values, since the Reference's own size is
    // 10.
    EXPECT_EQ(m.ascent, std::lround(ref.Os2().usWinAscent * 100000.0 / ref->units_per_EM));
    EXPECT_EQ(m.descent, std::lround(ref.Os2().usWinDescent * 100000.0 / ref->units_per_EM));
    const HGLYPH w = huge->GlyphIndex(u'W');
    FT_Fixed unscaled = 0;
    // FT_LOAD_NO_SCALE gives the advance in design units, free of hinting.
    ASSERT_EQ(FT_Load_Glyph(ref.get(), FT_UInt(w), FT_LOAD_NO_SCALE), 0);
    unscaled = ref->glyph->advance.x;
    const auto g = huge->Glyph(w);
    ASSERT_TRUE(g);
    EXPECT_NEAR(g->advance, unscaled * 100000.0 / ref->units_per_EM, 1);
    const auto outline = huge->Outline(w);
    ASSERT_TRUE(outline);
    EXPECT_FALSE(outline->verbs.empty());
    SetLastError(0);
    // A bitmap this large is refused with ERROR_NOT_ENOUGH_MEMORY, while the outline above still
    // succeeds.
    EXPECT_FALSE(huge->Bitmap(w, false));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_ENOUGH_MEMORY));
}

// A request RealizeFont must reject, with its face index in the file.
struct RefusedCase {
    const char* name;
    LONG height, width;
    XFORM transform;
    ULONG face;
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }
class FontRealizeRefuses : public testing::TestWithParam<RefusedCase> {};

// Every listed case must fail with ERROR_INVALID_PARAMETER; the last error is cleared first so a
// stale code cannot pass the test.
TEST_P(FontRealizeRefuses, WithInvalidParameter) {
    const RefusedCase& c = GetParam();
    ChosenFace face = Choose(kDejaVuSans);
    face.face = c.face;
    FontRealizationRequest request;
    request.height = c.height;
    request.width = c.width;
    request.transform = c.transform;
    SetLastError(0);
    EXPECT_FALSE(RealizeFont(face, request));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// SingularTransform has determinant 1*4 - 2*2 = 0 and FlatTransform one of 1*0 - 0*0 = 0; INT_MIN
// has no positive counterpart as a height, and the file holds a single face, so index 1 does not
// exist.
const RefusedCase kRefused[] = {
    {"ZeroTransform", -12, 0, {0, 0, 0, 0, 0, 0}, 0},
    {"SingularTransform", -12, 0, {1, 2, 2, 4, 0, 0}, 0},
    {"FlatTransform", -12, 0, {1, 0, 0, 0, 0, 0}, 0},
    {"NotANumber", -12, 0, {__builtin_nanf(""), 0, 0, 1, 0, 0}, 0},
    {"Infinite", -12, 0, {1, 0, 0, __builtin_inff(), 0, 0}, 0},
    {"HeightBeyondLargest", INT_MIN, 0, kIdentity, 0},
    {"WidthBeyondLargest", -12, INT_MAX, kIdentity, 0},
    {"FaceNotInFile", -12, 0, kIdentity, 1},
};
INSTANTIATE_TEST_SUITE_P(All, FontRealizeRefuses, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Handles at or past GlyphCount are rejected by every lookup, a missing character maps to glyph 0
// with `present` cleared, and a ChosenFace with no file cannot be realised.
TEST(FontRealize, UnknownGlyphsAndMissingCharacters) {
    const auto font = RealizeFont(Choose(kDejaVuSans), Em(12));
    ASSERT_TRUE(font);
    // GlyphCount is one past the last valid handle; 0xFFFFFFFF also has every flag bit set.
    for (const HGLYPH bad : {HGLYPH(font->GlyphCount()), HGLYPH(0xFFFFFFFF)}) {
        SetLastError(0);
        EXPECT_FALSE(font->Glyph(bad));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_FALSE(font->Bitmap(bad, false));
        EXPECT_FALSE(font->Outline(bad));
    }
    bool present = true;
    EXPECT_EQ(font->GlyphIndex(u'\u4e2d', &present), 0u);  // DejaVu has no CJK: the default glyph
    EXPECT_FALSE(present);
    // Glyph 0, the default glyph, is a valid handle with metrics.
    EXPECT_TRUE(font->Glyph(0));

    SetLastError(0);
    // A default-constructed ChosenFace has no file and is refused with ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(RealizeFont(ChosenFace{}, Em(12)));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace w32
