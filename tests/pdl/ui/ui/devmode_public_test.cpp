// The pages' access to public DEVMODE fields by DM_ flag, including the reads
// that repair the field they find out of range.
#include <gtest/gtest.h>
#include <windows.h>

#include "devmode_test_support.h"
#include "support/case_names.h"
#include "ui/ui/devmode.h"

using namespace devmode_test;

namespace {

// Offsets in the 5084-byte devmode (public part first).
struct GetCase {
    // Selector passed to DevmodeGetPublicField: either a DM_ flag or a bare value such as
    // 0x404000, which the table ties to offset 10 of the private part that follows the 220-byte
    // DEVMODEW.
    DWORD selector;
    size_t offset;
    int width;
    // Wide enough for every stored value, including 0x80000000 in the 4-byte dmMediaType, which
    // WriteInt cuts to the field's width.
    long long stored;
    // The value the read must report. storedAfter is what must be left in the field, so a read can
    // report a default without repairing (dmScale 55 reads 100 but stays 55) or repair in place
    // (dmCopies 1000 reads 1 and is left at 1).
    SHORT read;
    long long storedAfter;
};

// Lets gtest name a failing case by its selector and stored value instead of dumping the struct's
// bytes.
void PrintTo(const GetCase& c, std::ostream* os) {
    *os << "selector 0x" << std::hex << c.selector << std::dec << " holding " << c.stored;
}
// Orientation -1 and 3 become 1, while 0 and 2 pass. Copies 0 and 1000 become 1, while 999 passes.
// Duplex 0, 4 and 5 become 1, while 3 passes. dmMediaType 0 and 265 become 1. Paper fields, such
// as dmPaperWidth at -5, pass unchecked.
const GetCase kGets[] = {
    {DM_ORIENTATION, 76, 2, -1, 1, 1},     {DM_ORIENTATION, 76, 2, 3, 1, 1},
    {DM_ORIENTATION, 76, 2, 0, 0, 0},      {DM_ORIENTATION, 76, 2, 2, 2, 2},
    {DM_PAPERSIZE, 78, 2, 295, 295, 295},  {DM_PAPERLENGTH, 80, 2, 2970, 2970, 2970},
    {DM_PAPERWIDTH, 82, 2, -5, -5, -5},    {DM_SCALE, 84, 2, 55, 100, 55},
    {DM_COPIES, 86, 2, 0, 1, 1},           {DM_COPIES, 86, 2, 1000, 1, 1},
    {DM_COPIES, 86, 2, 999, 999, 999},     {DM_COPIES, 86, 2, 1, 1, 1},
    {DM_DEFAULTSOURCE, 88, 2, 4, 4, 4},    {DM_PRINTQUALITY, 90, 2, 1200, 1200, 1200},
    {DM_COLOR, 92, 2, 2, 2, 2},            {DM_DUPLEX, 94, 2, 0, 1, 1},
    {DM_DUPLEX, 94, 2, 4, 1, 1},           {DM_DUPLEX, 94, 2, 3, 3, 3},
    {DM_DUPLEX, 94, 2, 5, 1, 1},           {DM_YRESOLUTION, 96, 2, 1200, 1200, 1200},
    {DM_COLLATE, 100, 2, -1, 0, 0},        {DM_COLLATE, 100, 2, 5, 5, 5},
    {0x404000, 220 + 10, 2, -2, 0, 0},     {0x404000, 220 + 10, 2, 3, 3, 3},
    {DM_MEDIATYPE, 196, 4, 0, 1, 1},       {DM_MEDIATYPE, 196, 4, 265, 1, 1},
    {DM_MEDIATYPE, 196, 4, 264, 264, 264}, {DM_MEDIATYPE, 196, 4, 0x80000000, 1, 1},
};

class DevmodePublicGet : public testing::TestWithParam<GetCase> {};

TEST_P(DevmodePublicGet, ReadsAndRepairsInPlace) {
    const GetCase& c = GetParam();
    auto context = MakeContext();
    UiDevmode& dm = context->devmode;
    // The 0x33 fill makes any stray write visible: expected is copied after the field is stored,
    // so the storedAfter repair is the only byte difference allowed.
    memset(&dm, 0x33, sizeof(dm));
    WriteInt(&dm, c.offset, c.width, c.stored);
    UiDevmode expected = dm;
    WriteInt(&expected, c.offset, c.width, c.storedAfter);
    // A sentinel the read must overwrite. The error tests below check that it survives when
    // nothing is read.
    SHORT value = 0x7777;
    ASSERT_EQ(DevmodeGetPublicField(context.get(), c.selector, &value), S_OK);
    EXPECT_EQ(value, c.read);
    EXPECT_TRUE(DifferingOffsets(&dm, &expected, sizeof(dm)).empty());
}

INSTANTIATE_TEST_SUITE_P(Fields, DevmodePublicGet, testing::ValuesIn(kGets), tam::test::CaseNames());

struct SetCase {
    DWORD selector;
    SHORT value;
    std::vector<std::pair<size_t, int>> fields;  // (offset, width) that take the value
};

void PrintTo(const SetCase& c, std::ostream* os) {
    *os << "selector 0x" << std::hex << c.selector << std::dec << " to " << c.value;
}
// DM_SCALE writes two fields here, dmScale and offset 1960 of the private part. Each other
// selector writes its single public or private field.
const SetCase kSets[] = {
    {DM_ORIENTATION, 2, {{76, 2}}},     {DM_PAPERSIZE, 9, {{78, 2}}},     {DM_PAPERLENGTH, 2970, {{80, 2}}},
    {DM_PAPERWIDTH, 2100, {{82, 2}}},   {DM_SCALE, 75, {{84, 2}, {220 + 1960, 2}}},
    {DM_COPIES, 12, {{86, 2}}},         {DM_DEFAULTSOURCE, 4, {{88, 2}}}, {DM_PRINTQUALITY, 1200, {{90, 2}}},
    {DM_COLOR, 2, {{92, 2}}},           {DM_DUPLEX, 3, {{94, 2}}},        {DM_YRESOLUTION, 600, {{96, 2}}},
    {DM_COLLATE, 1, {{100, 2}}},        {0x404000, 1, {{220 + 10, 2}}},  {DM_MEDIATYPE, 258, {{196, 4}}},
};

class DevmodePublicSet : public testing::TestWithParam<SetCase> {};

TEST_P(DevmodePublicSet, WritesTheSelectedFieldsOnly) {
    const SetCase& c = GetParam();
    auto context = MakeContext();
    UiDevmode& dm = context->devmode;
    memset(&dm, 0x33, sizeof(dm));
    UiDevmode expected = dm;
    for (auto [offset, width] : c.fields) WriteInt(&expected, offset, width, c.value);
    ASSERT_EQ(DevmodeSetPublicField(context.get(), c.selector, c.value), S_OK);
    EXPECT_TRUE(DifferingOffsets(&dm, &expected, sizeof(dm)).empty());
}

INSTANTIATE_TEST_SUITE_P(Fields, DevmodePublicSet, testing::ValuesIn(kSets), tam::test::CaseNames());

// Selector 0x7FFF stores no field value. It only adds 0x1000C, which by the wingdi values is
// DM_PAPERLENGTH | DM_PAPERWIDTH | DM_FORMNAME, to the bits already in dmFields. The whole-devmode
// comparison shows that nothing else changes.
TEST(DevmodePublicField, PaperFieldsSelectorMarksLengthWidthAndFormName) {
    auto context = MakeContext();
    context->devmode.pub.dmFields = DM_ORIENTATION | DM_COPIES;
    UiDevmode expected = context->devmode;
    expected.pub.dmFields = DM_ORIENTATION | DM_COPIES | 0x1000C;
    ASSERT_EQ(DevmodeSetPublicField(context.get(), 0x7FFF, 0), S_OK);
    EXPECT_TRUE(DifferingOffsets(&context->devmode, &expected, sizeof(expected)).empty());
}

// The 40-character name is cut to 31, so the 32nd character of dmFormName holds the terminator.
// dmLogPixels, right after the 64-byte name, must keep its fill. A null name fails and leaves the
// stored "A5" as it was.
TEST(DevmodePublicField, FormNameIsCutToLeaveRoomForItsTerminator) {
    auto context = MakeContext();
    memset(&context->devmode, 0x33, sizeof(context->devmode));
    const std::u16string name(40, u'F');
    ASSERT_EQ(DevmodeSetPublicField(context.get(), DM_FORMNAME, 0, name.c_str()), S_OK);
    EXPECT_EQ(ReadText(&context->devmode, 102, 32), std::u16string(31, u'F'));
    EXPECT_EQ(ReadInt(&context->devmode, 166, 2, false), 0x3333);  // dmLogPixels untouched
    ASSERT_EQ(DevmodeSetPublicField(context.get(), DM_FORMNAME, 0, u"A5"), S_OK);
    EXPECT_EQ(ReadText(&context->devmode, 102, 32), u"A5");
    EXPECT_EQ(DevmodeSetPublicField(context.get(), DM_FORMNAME, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(ReadText(&context->devmode, 102, 32), u"A5");
}

// Reading an unknown selector succeeds and leaves the output alone, while writing one fails with
// E_FAIL. DM_FORMNAME and 0x7FFF are unknown only for reading, since the set tests accept them. No
// attempt may change the devmode.
TEST(DevmodePublicField, UnknownSelectorsAreReadAsNothingAndRefusedForWriting) {
    auto context = MakeContext();
    memset(&context->devmode, 0x33, sizeof(context->devmode));
    const UiDevmode before = context->devmode;
    for (DWORD selector : {DWORD{DM_TTOPTION}, DWORD{DM_FORMNAME}, DWORD{0x7FFF}, DWORD{DM_DITHERTYPE}, DWORD{0}}) {
        SCOPED_TRACE(selector);
        SHORT value = 0x7777;
        EXPECT_EQ(DevmodeGetPublicField(context.get(), selector, &value), S_OK);
        EXPECT_EQ(value, 0x7777);
    }
    for (DWORD selector : {DWORD{DM_TTOPTION}, DWORD{DM_DITHERTYPE}, DWORD{DM_POSITION}, DWORD{0}})
        EXPECT_EQ(DevmodeSetPublicField(context.get(), selector, 1), E_FAIL) << selector;
    EXPECT_TRUE(DifferingOffsets(&context->devmode, &before, sizeof(before)).empty());
}

// A null context gives E_PENDING and a null output gives E_INVALIDARG. A missing private or public
// part gives E_FAIL for the selectors that need that part.
TEST(DevmodePublicField, MissingContextOrPartsAreReported) {
    SHORT value = 0x7777;
    EXPECT_EQ(DevmodeGetPublicField(nullptr, DM_COPIES, &value), E_PENDING);
    EXPECT_EQ(DevmodeSetPublicField(nullptr, DM_COPIES, 2), E_PENDING);
    auto context = MakeContext();
    EXPECT_EQ(DevmodeGetPublicField(context.get(), DM_COPIES, nullptr), E_INVALIDARG);
    context->priv = nullptr;
    EXPECT_EQ(DevmodeGetPublicField(context.get(), 0x404000, &value), E_FAIL);
    // DM_SCALE also writes the private part, so with priv gone the write fails, and dmScale is
    // still expected to be 0.
    EXPECT_EQ(DevmodeSetPublicField(context.get(), DM_SCALE, 50), E_FAIL);
    EXPECT_EQ(context->devmode.pub.dmScale, 0);  // nothing half-written
    context->pub = nullptr;
    EXPECT_EQ(DevmodeGetPublicField(context.get(), DM_COPIES, &value), E_FAIL);
    EXPECT_EQ(DevmodeSetPublicField(context.get(), DM_COPIES, 2), E_FAIL);
    // None of the failing reads wrote the output.
    EXPECT_EQ(value, 0x7777);
}

}  // namespace
