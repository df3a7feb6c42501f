// Repair of the private part: each checked field out of range gets its repair
// value, strings are cut inside their fields, everything else is left alone.
// The field table below is written from the documented layout, independently
// of the code under test.
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <random>
#include <set>

#include "devmode_test_support.h"
#include "ui/ui/devmode.h"

using namespace devmode_test;

namespace {

// One integer field of the private part, with its inclusive range from low to high and the value
// the check must store when the field lies outside that range. isSigned tells ReadInt how to widen
// the bytes.
struct CheckedField {
    std::string name;
    size_t offset;  // in the private part
    int width;      // bytes
    bool isSigned;
    long long low, high, repair;
};

// A wide-character string field. Only its last character is expected to change, and only to the
// terminator.
struct StringField {
    std::string name;
    size_t offset;
    size_t chars;  // the field's size in characters
};

// Builds the table of checked fields. The lambdas fix width and signedness, and words adds four
// consecutive 2-byte elements, name[0] to name[3], each repaired to 0.
std::vector<CheckedField> CheckedFields() {
    std::vector<CheckedField> f;
    auto i16 = [&](std::string name, size_t offset, long long low, long long high, long long repair) {
        f.push_back({std::move(name), offset, 2, true, low, high, repair});
    };
    auto i32 = [&](std::string name, size_t offset, long long low, long long high, long long repair) {
        f.push_back({std::move(name), offset, 4, true, low, high, repair});
    };
    auto u32 = [&](std::string name, size_t offset, long long low, long long high, long long repair) {
        f.push_back({std::move(name), offset, 4, false, low, high, repair});
    };
    auto words = [&](const std::string& name, size_t offset, long long low, long long high) {
        for (int i = 0; i < 4; ++i) i16(name + "[" + std::to_string(i) + "]", offset + 2 * i, low, high, 0);
    };
    // The range of ColorMode is the single value 1, so any other value, 0 included, becomes 1.
    i16("ColorMode", 4, 1, 1, 1);
    i16("Duplex", 6, 1, 5, 1);
    i16("DuplexIndex", 8, 0, 2, 0);
    // OutputSize takes every non-negative 32-bit value, so only negative values are out of range.
    i32("OutputSize", 272, 0, INT_MAX, 0);
    i32("ScaleFlag", 276, 0, 2, 0);
    i32("ScaleRadio", 280, 25, 400, 100);
    i16("MultipleUp", 284, 1, 23, 1);
    i16("PageOrder", 286, 0, 5, 0);
    i16("PageBorder", 288, 0, 1, 0);
    i16("MixedOrient", 290, 0, 2, 0);
    i16("PosterPrint", 294, 0, 1, 0);
    i16("PosterType", 296, 0, 2, 0);
    i16("CropMarks", 298, 0, 1, 0);
    i16("SourceTray", 300, 0, 2, 0);
    i16("Rotate", 302, 0, 3, 0);
    i16("FeedOrient", 304, 1, 2, 1);
    i16("ManualDuplex", 306, 0, 1, 0);
    i16("ImageShift", 324, 0, 8, 0);
    i16("MarginsAutoFit", 326, 0, 1, 1);
    i16("Side", 328, 0, 1181, 0);
    i16("Side2", 330, 0, 1181, 0);
    i16("PrintPosition", 332, 0, 4, 0);
    i16("AdjustPrintPosition", 334, 0, 1, 0);
    i16("LeftRight", 336, -1181, 1181, 0);
    i16("UpDown", 338, -1181, 1181, 0);
    // FavoriteIndex repairs to 26, a value inside its range but at neither end.
    i16("FavoriteIndex", 852, 0, 29, 26);
    i16("ImageAdjustMode", 854, 0, 2, 0);
    i16("ImageType[0]", 856, 0, 2, 0);
    i16("ImageType[1]", 858, 0, 3, 0);
    i16("ApplyElements", 860, 0, 1, 0);
    i16("DocumentElement", 862, 0, 2, 0);
    words("Brightness", 864, -100, 100);
    words("Constrast", 872, -100, 100);
    words("Saturation", 880, -100, 100);
    i16("AdjustBalance", 888, 0, 1, 0);
    i16("TargetColor", 890, 0, 3, 0);
    words("Highlights", 892, -3, 3);
    words("Midtones", 900, -3, 3);
    words("Shadows", 908, -3, 3);
    i16("Profile", 916, 0, 2, 0);
    i16("ColorTemperature", 918, 0, 2, 1);
    i16("GammaCorrection", 920, 0, 4, 3);
    i16("ImageInputIndex", 922, 0, 2, 0);
    i16("ScreenType", 1948, 0, 3, 0);
    i16("TonerSavingMode", 1950, 0, 3, 0);
    i16("Rotate180", 1952, 0, 1, 0);
    i16("Mirror", 1954, 0, 1, 0);
    i16("Thickness", 1956, 0, 2, 1);
    i16("Negative", 1958, 0, 1, 0);
    i16("FirstPageOnly", 1962, 0, 1, 0);
    // The watermark fields are placed relative to the record's start at 1964. The watermark string
    // fields at 1968, 2034, 2164 and 2228 lie inside the same record.
    const size_t mark = 1964;
    i16("watermark index", mark + 0, 0, 32, 0);
    i16("watermark type", mark + 2, 0, 2, 0);
    i16("watermark size", mark + 784, 6, 600, 72);
    i16("watermark bold", mark + 786, 0, 1, 0);
    i16("watermark italic", mark + 788, 0, 1, 0);
    i16("watermark fade", mark + 790, 0, 1, 0);
    i16("watermark frame", mark + 792, 0, 2, 0);
    i16("watermark angle", mark + 794, -90, 90, 0);
    i16("watermark scale", mark + 796, 0, 1000, 0);
    i16("watermark position", mark + 798, 0, 10, 0);
    i16("watermark tile", mark + 800, 0, 1, 0);
    i16("watermark face chosen", mark + 802, 0, 33, 0);
    // The colour is read unsigned, so every value from 0x1000000 up to 0xFFFFFFFF is out of range
    // and takes 13311.
    u32("watermark colour", mark + 804, 0, 0xFFFFFF, 13311);
    i16("watermark value", mark + 808, 0, 7, 0);
    i16("HeaderFontSize", 3370, 5, 24, 9);
    i16("HeaderBold", 3372, 0, 1, 1);
    i16("HeaderItalic", 3374, 0, 1, 0);
    u32("HeaderColor", 3376, 0, 0xFFFFFF, 0);
    i16("HeaderColorIndex", 3380, 0, 6, 0);
    for (int i = 0; i < 6; ++i) {
        i16("PrintItems[" + std::to_string(i) + "].enabled", 3382 + 4 * i, 0, 1, 0);
        i16("PrintItems[" + std::to_string(i) + "].item", 3384 + 4 * i, 0, 5, 0);
    }
    // Twenty custom paper records of 72 bytes each, starting at 3408: width at +0, height at +2,
    // name at +4 and code at +56. The last record ends at 4848, where the soft-font fields begin.
    for (int i = 0; i < 20; ++i) {
        // Width and height are repaired separately, to 4960 and 7015.
        i16("custom paper " + std::to_string(i) + " width", 3408 + 72 * i, 1800, 5100, 4960);
        i16("custom paper " + std::to_string(i) + " height", 3410 + 72 * i, 3000, 8400, 7015);
    }
    i32("use soft font", 4848, 0, 1, 1);
    i32("soft font bitmap", 4852, 0, 1, 0);
    return f;
}

// The sizes are in characters. Each custom paper name holds 25 characters and starts 4 bytes into
// its record.
std::vector<StringField> StringFields() {
    std::vector<StringField> f = {
        {"Monitor", 924, 256},           {"InputImage", 1436, 256},        {"HeaderFontName", 3306, 32},
        {"watermark name", 1968, 33},    {"watermark text", 2034, 65},     {"watermark face", 2164, 32},
        {"watermark bitmap", 2228, 260}, {"FavoriteName", 340, 256},      {"OverlayFileName", 2786, 260},
    };
    for (int i = 0; i < 20; ++i) f.push_back({"custom paper " + std::to_string(i) + " name", 3412 + 72 * size_t(i), 25});
    return f;
}

// Values outside the field's range that its width can hold.
std::vector<long long> OutOfRange(const CheckedField& field) {
    // The limits of what the width can hold: a 2-byte signed field spans -32768 to 32767, and a
    // 4-byte unsigned field spans 0 to 0xFFFFFFFF.
    const long long min = field.isSigned ? -(1ll << (8 * field.width - 1)) : 0;
    const long long max = field.isSigned ? (1ll << (8 * field.width - 1)) - 1 : (1ll << (8 * field.width)) - 1;
    std::vector<long long> values;
    // Candidates the width cannot hold, or that fall inside the range, are dropped. For ScaleRadio
    // (25 to 400, 4 bytes, signed) this leaves 24, 401, INT_MIN and INT_MAX. For HeaderColor (0 to
    // 0xFFFFFF, unsigned) it drops -1 and 0, leaving 0x1000000 and 0xFFFFFFFF.
    for (long long v : {field.low - 1, field.high + 1, min, max})
        if (v >= min && v <= max && (v < field.low || v > field.high)) values.push_back(v);
    return values;
}

// EXPECT rather than ASSERT: a failing default setter is reported, but the caller still gets priv
// and carries on.
PrivateDevmode Defaults() {
    PrivateDevmode priv;
    EXPECT_EQ(SetPrivateDevmodeDefaults(&priv, nullptr), S_OK);
    return priv;
}

// Joins the offsets with a trailing space, so an empty string means the blocks match, and a
// failure prints the offsets that differ.
std::string Offsets(const std::vector<size_t>& offsets) {
    std::string text;
    for (size_t o : offsets) text += std::to_string(o) + " ";
    return text;
}

// Each out-of-range value is tried alone on top of the defaults. Comparing the whole block with
// the defaults plus the one repaired field shows that the repair touches no other byte, which
// holds only while the defaults themselves pass unchanged.
TEST(ValidatePrivateDevmode, EachOutOfRangeValueGetsItsRepairValueAndNothingElseChanges) {
    const PrivateDevmode defaults = Defaults();
    for (const CheckedField& field : CheckedFields()) {
        for (long long value : OutOfRange(field)) {
            SCOPED_TRACE(field.name + " = " + std::to_string(value));
            PrivateDevmode priv = defaults;
            WriteInt(&priv, field.offset, field.width, value);
            ASSERT_EQ(ValidatePrivateDevmode(&priv), S_OK);
            EXPECT_EQ(ReadInt(&priv, field.offset, field.width, field.isSigned), field.repair);
            PrivateDevmode expected = defaults;
            WriteInt(&expected, field.offset, field.width, field.repair);
            EXPECT_EQ(Offsets(DifferingOffsets(&priv, &expected, sizeof(priv))), "");
        }
    }
}

// The ranges are inclusive: writing low or high must leave the block byte for byte as it was.
TEST(ValidatePrivateDevmode, RangeEndsStay) {
    const PrivateDevmode defaults = Defaults();
    for (const CheckedField& field : CheckedFields()) {
        for (long long value : {field.low, field.high}) {
            SCOPED_TRACE(field.name + " = " + std::to_string(value));
            PrivateDevmode priv = defaults;
            WriteInt(&priv, field.offset, field.width, value);
            PrivateDevmode before = priv;
            ASSERT_EQ(ValidatePrivateDevmode(&priv), S_OK);
            EXPECT_EQ(Offsets(DifferingOffsets(&priv, &before, sizeof(priv))), "");
        }
    }
}

// A string filled to its last character has no terminator. The check must zero exactly the two
// bytes of that character: for HeaderFontName, at 3306 with 32 characters, these are offsets 3368
// and 3369.
TEST(ValidatePrivateDevmode, StringsThatFillTheirFieldAreCutByOneCharacter) {
    for (const StringField& field : StringFields()) {
        SCOPED_TRACE(field.name);
        PrivateDevmode priv = Defaults();
        // A character with both bytes non-zero, so that the cut shows in both.
        for (size_t i = 0; i < field.chars; ++i) WriteInt(&priv, field.offset + 2 * i, 2, u'\u03A9');
        PrivateDevmode before = priv;
        ASSERT_EQ(ValidatePrivateDevmode(&priv), S_OK);
        EXPECT_EQ(ReadText(&priv, field.offset, field.chars), std::u16string(field.chars - 1, u'\u03A9'));
        const size_t last = field.offset + 2 * (field.chars - 1);
        EXPECT_EQ(Offsets(DifferingOffsets(&priv, &before, sizeof(priv))),
                  std::to_string(last) + " " + std::to_string(last + 1) + " ");
    }
}

// Only the first 32 of the 40 characters fit the field, so the stored name has no terminator. The
// check keeps 31 characters and zeroes the 32nd.
TEST(ValidatePrivateDevmode, LongHeaderFontNameKeepsItsFirst31Characters) {
    PrivateDevmode priv = Defaults();
    const std::u16string name = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";  // 40 characters
    ASSERT_EQ(name.size(), 40u);
    for (size_t i = 0; i < 32; ++i) WriteInt(&priv, 3306 + 2 * i, 2, name[i]);
    ASSERT_EQ(ValidatePrivateDevmode(&priv), S_OK);
    EXPECT_EQ(ReadText(&priv, 3306, 32), name.substr(0, 31));
}

// A signature that differs only in letter case still counts as wrong and is rewritten to PRIV.
TEST(ValidatePrivateDevmode, WrongSignatureIsOverwritten) {
    PrivateDevmode priv = Defaults();
    memcpy(priv.signature, "priv", 4);
    ASSERT_EQ(ValidatePrivateDevmode(&priv), S_OK);
    EXPECT_EQ(memcmp(priv.signature, "PRIV", 4), 0);
}

// The tests above rely on this, since their expected blocks start from the defaults and assume the
// check leaves them alone.
TEST(ValidatePrivateDevmode, DefaultsPassUnchanged) {
    PrivateDevmode priv = Defaults();
    const PrivateDevmode before = priv;
    ASSERT_EQ(ValidatePrivateDevmode(&priv), S_OK);
    EXPECT_EQ(Offsets(DifferingOffsets(&priv, &before, sizeof(priv))), "");
}

// A null private part is reported with E_PENDING.
TEST(ValidatePrivateDevmode, MissingPrivatePartIsReported) {
    EXPECT_EQ(ValidatePrivateDevmode(nullptr), E_PENDING);
}

// Random bytes everywhere: afterwards every checked field is in range (kept
// when it was, its repair value when it was not), every string ends inside
// its field, and every byte of the unchecked fields is as it was.
// A custom paper record speaks for its code only with a size the printer
// takes and a code of the custom range: a record repaired to A4 no longer
// claims the user's code, so that a lookup by code passes it over.
TEST(ValidatePrivateDevmode, CustomPaperRecordKeepsItsCodeOnlyWithASoundSize) {
    struct Case {
        const char* name;
        INT16 width, height;
        INT32 code, codeAfter;
    };
    // Record 5 keeps its code only when the code lies from 288 to 307 and the stored width is 1800
    // to 5100 and the height 3000 to 8400. Codes 287 and 308, just outside, and a width of 5101 or
    // a height of 2999 each clear the code to 0.
    const Case cases[] = {
        {"sound, first code", 2362, 3543, 288, 288},     {"sound, last code", 1800, 8400, 307, 307},
        {"past the last code", 2362, 3543, 308, 0},      {"far past it", 2362, 3543, 351, 0},
        {"before the first code", 2362, 3543, 287, 0},   {"no size at all", 0, 0, 300, 0},
        {"too wide", 5101, 3543, 300, 0},                {"too short", 2362, 2999, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrivateDevmode priv = Defaults();
        priv.CustomPaperSize[5].width = c.width;
        priv.CustomPaperSize[5].height = c.height;
        priv.CustomPaperSize[5].paperCode = c.code;
        ASSERT_EQ(ValidatePrivateDevmode(&priv), S_OK);
        // A too-wide or too-short size is itself repaired by the checked-field rules, yet the code
        // is judged on the size as it stood before that repair.
        EXPECT_EQ(priv.CustomPaperSize[5].paperCode, c.codeAfter);
    }
}

TEST(ValidatePrivateDevmode, GarbageIsRepairedIntoSettingsThatPassTheCheck) {
    const auto checked = CheckedFields();
    const auto strings = StringFields();
    // The bytes the check may change: the signature, each checked field, the last character of
    // each string, and the 4-byte code at +56 of each custom paper record.
    std::set<size_t> touched = {0, 1, 2, 3};  // the signature
    for (const auto& field : checked)
        for (int i = 0; i < field.width; ++i) touched.insert(field.offset + i);
    for (const auto& field : strings) {
        touched.insert(field.offset + 2 * (field.chars - 1));
        touched.insert(field.offset + 2 * (field.chars - 1) + 1);
    }
    // The custom paper records' codes (checked below).
    for (size_t i = 0; i < 20; ++i)
        for (size_t b = 0; b < 4; ++b) touched.insert(3408 + 72 * i + 56 + b);
    // Sixteen fixed seeds give the same random blocks on every run.
    for (unsigned seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        PrivateDevmode priv;
        // Every byte is random, so many fields are out of range at once, unlike the single-field
        // tests above.
        for (size_t i = 0; i < sizeof(priv); ++i) Bytes(&priv)[i] = static_cast<BYTE>(random());
        const PrivateDevmode before = priv;
        ASSERT_EQ(ValidatePrivateDevmode(&priv), S_OK);

        EXPECT_EQ(memcmp(priv.signature, "PRIV", 4), 0);
        for (const auto& field : checked) {
            long long was = ReadInt(&before, field.offset, field.width, field.isSigned);
            long long now = ReadInt(&priv, field.offset, field.width, field.isSigned);
            // A field keeps its random value when that value was in range, and otherwise holds
            // exactly its repair value.
            EXPECT_EQ(now, was >= field.low && was <= field.high ? was : field.repair) << field.name;
        }
        for (const auto& field : strings) {
            const size_t last = field.offset + 2 * (field.chars - 1);
            EXPECT_EQ(ReadInt(&priv, last, 2), 0) << field.name;
        }
        // Any byte outside touched must survive. ASSERT ends this seed at the first changed byte
        // rather than reporting every one.
        for (size_t i = 0; i < sizeof(priv); ++i) {
            if (!touched.count(i)) {
                ASSERT_EQ(Bytes(&priv)[i], Bytes(&before)[i]) << "unchecked byte " << i;
            }
        }
        // A record keeps its code only when the code is a custom one and
        // the record's size was sound as it stood.
        for (size_t i = 0; i < 20; ++i) {
            const CustomPaperRecord& was = before.CustomPaperSize[i];
            const bool sound = was.width >= 1800 && was.width <= 5100 && was.height >= 3000 && was.height <= 8400;
            const bool custom = was.paperCode >= 288 && was.paperCode <= 307;
            // The code is judged on the record's values before the check, so a size repaired to
            // sound values still loses its code.
            EXPECT_EQ(priv.CustomPaperSize[i].paperCode, sound && custom ? was.paperCode : 0) << "record " << i;
        }
        // Repaired settings pass the check as they are.
        const PrivateDevmode repaired = priv;
        // A second pass over repaired settings must change nothing, which shows that no repair
        // produces a value the check itself rejects.
        ASSERT_EQ(ValidatePrivateDevmode(&priv), S_OK);
        EXPECT_EQ(Offsets(DifferingOffsets(&priv, &repaired, sizeof(priv))), "");
    }
}

}  // namespace

// --- The whole devmode's check -----------------------------------------------------------

namespace {

// One public field at one value: what the check leaves there.
struct PublicCheckCase {
    // The label also names the generated test, so it must be a valid gtest name.
    const char* label;
    size_t offset;  // in DEVMODEW
    int width;
    long long value, checked;
};
void PrintTo(const PublicCheckCase& c, std::ostream* os) { *os << c.label; }
// Offsets in DEVMODEW, matching those used by the public-field tests.
constexpr size_t kCheckOrientation = 76, kCheckScale = 84, kCheckCopies = 86, kCheckSource = 88, kCheckQuality = 90, kCheckColor = 92,
                 kCheckDuplex = 94, kCheckYResolution = 96, kCheckCollate = 100, kCheckMediaType = 196;
// Out-of-range values take a default: scale 24 and 401 become 100, source 0 becomes 7, quality 599
// and -4 become 600, and collate 2 becomes 0. Values inside the range pass. dmSpecVersion,
// dmDriverVersion, dmSize and dmDriverExtra at other values are reset to 0x401, 0x600, 220 and
// 4864.
const PublicCheckCase kPublicChecks[] = {
    {"Orientation0", kCheckOrientation, 2, 0, 1},        {"Orientation2Stays", kCheckOrientation, 2, 2, 2},
    {"Orientation3", kCheckOrientation, 2, 3, 1},        {"Copies0", kCheckCopies, 2, 0, 1},
    {"Copies999Stays", kCheckCopies, 2, 999, 999},       {"Copies1000", kCheckCopies, 2, 1000, 1},
    {"Scale24", kCheckScale, 2, 24, 100},                {"Scale25Stays", kCheckScale, 2, 25, 25},
    {"Scale400Stays", kCheckScale, 2, 400, 400},         {"Scale401", kCheckScale, 2, 401, 100},
    {"Source0", kCheckSource, 2, 0, 7},                  {"Source4Stays", kCheckSource, 2, 4, 4},
    {"Quality1200Stays", kCheckQuality, 2, 1200, 1200},  {"Quality599", kCheckQuality, 2, 599, 600},
    {"QualityHigh", kCheckQuality, 2, -4, 600},          {"Colour2", kCheckColor, 2, 2, 1},
    {"Duplex0", kCheckDuplex, 2, 0, 1},                  {"Duplex3Stays", kCheckDuplex, 2, 3, 3},
    {"Duplex4", kCheckDuplex, 2, 4, 1},                  {"Duplex5Stays", kCheckDuplex, 2, 5, 5},
    {"Duplex6", kCheckDuplex, 2, 6, 1},                  {"YResolution1200Stays", kCheckYResolution, 2, 1200, 1200},
    {"YResolution300", kCheckYResolution, 2, 300, 600},  {"Collate1Stays", kCheckCollate, 2, 1, 1},
    {"Collate2", kCheckCollate, 2, 2, 0},                {"MediaType0", kCheckMediaType, 4, 0, 1},
    {"MediaType264Stays", kCheckMediaType, 4, 264, 264}, {"MediaType265", kCheckMediaType, 4, 265, 1},
    {"SpecVersion", 64, 2, 0x400, 0x401},           {"DriverVersion", 66, 2, 0x500, 0x600},
    {"PublicSize", 68, 2, 216, 220},                {"PrivateSize", 70, 2, 4863, 4864},
};
class PublicCheck : public testing::TestWithParam<PublicCheckCase> {};

// Starts from full defaults, so the one field taking its checked value is the only byte difference
// allowed.
TEST_P(PublicCheck, FieldOutsideWhatPrintsTakesItsDefault) {
    const auto& c = GetParam();
    UiDevmode devmode;
    ASSERT_TRUE(SetDevmodeDefaults(&devmode, u"Korvan Tam 5000", nullptr));
    WriteInt(&devmode, c.offset, c.width, c.value);
    UiDevmode expected = devmode;
    WriteInt(&expected, c.offset, c.width, c.checked);
    ValidateUiDevmode(&devmode);
    EXPECT_EQ(Offsets(DifferingOffsets(&devmode, &expected, sizeof(devmode))), "");
}
INSTANTIATE_TEST_SUITE_P(All, PublicCheck, testing::ValuesIn(kPublicChecks),
                         [](const auto& info) { return std::string(info.param.label); });

// Both names are filled to the last character with no terminator. The check cuts each to 31
// characters, since CCHDEVICENAME and CCHFORMNAME are 32.
TEST(ValidateUiDevmode, PublicNamesEndInsideTheirFields) {
    UiDevmode devmode;
    ASSERT_TRUE(SetDevmodeDefaults(&devmode, u"Korvan Tam 5000", nullptr));
    for (int i = 0; i < CCHDEVICENAME; ++i) devmode.pub.dmDeviceName[i] = u'D';
    for (int i = 0; i < CCHFORMNAME; ++i) devmode.pub.dmFormName[i] = u'F';
    ValidateUiDevmode(&devmode);
    EXPECT_EQ(std::u16string(devmode.pub.dmDeviceName), std::u16string(CCHDEVICENAME - 1, u'D'));
    EXPECT_EQ(std::u16string(devmode.pub.dmFormName), std::u16string(CCHFORMNAME - 1, u'F'));
}

// The private part is checked as ValidatePrivateDevmode checks it.
TEST(ValidateUiDevmode, PrivatePartIsRepaired) {
    // The whole-devmode check applies the private repairs too: ScaleRadio 401 takes its repair
    // value of 100, and the signature is restored.
    UiDevmode devmode;
    ASSERT_TRUE(SetDevmodeDefaults(&devmode, u"Korvan Tam 5000", nullptr));
    devmode.priv.ScaleRadio = 401;
    memcpy(devmode.priv.signature, "XXXX", 4);
    ValidateUiDevmode(&devmode);
    EXPECT_EQ(devmode.priv.ScaleRadio, 100);
    EXPECT_EQ(memcmp(devmode.priv.signature, "PRIV", 4), 0);
}

}  // namespace
