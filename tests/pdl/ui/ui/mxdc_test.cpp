// MxdcGetPDEVAdjustment of the loaded module: the page adjustments it fills in.
#include <winddiui.h>

#include <vector>

#include "ui/ui/devmode.h"
#include "ui_fixture.h"

namespace tam::test {
namespace {

using MxdcFunction = HRESULT(WINAPI*)(HANDLE, DWORD, PDEVMODEW, PrintPropertiesCollection*);

// Each test calls the module's exported MxdcGetPDEVAdjustment through mxdc_, always with a null
// printer handle, after the base fixture has loaded the module.
class PageAdjustments : public UiModuleTest {
protected:
    void SetUp() override {
        UiModuleTest::SetUp();
        mxdc_ = reinterpret_cast<MxdcFunction>(GetProcAddress(module_, "MxdcGetPDEVAdjustment"));
        // A fatal assertion here ends the test before any call through a null pointer.
        ASSERT_NE(mxdc_, nullptr);
    }

    // Returns a devmode holding the model's defaults; a failure is recorded with EXPECT rather
    // than ASSERT because gtest's fatal assertions work only in functions returning void.
    static UiDevmode Defaults() {
        UiDevmode devmode{};
        EXPECT_TRUE(SetDevmodeDefaults(&devmode, u"Korvan Laser", nullptr));
        return devmode;
    }

    MxdcFunction mxdc_ = nullptr;
};

// Builds the property collection the call fills in; the area starts as four -1s so a test can tell
// whether the call wrote it.
struct Adjustments {
    LONG area[4] = {-1, -1, -1, -1};
    std::vector<PrintNamedProperty> properties;

    // The returned reference holds only until the next Add, because push_back may move the
    // vector's elements; the cast only fits the name to the PWSTR field.
    PrintNamedProperty& Add(const char16_t* name, EPrintPropertyType type) {
        PrintNamedProperty property{};
        property.propertyName = const_cast<PWSTR>(name);
        property.propertyValue.ePropertyType = type;
        properties.push_back(property);
        return properties.back();
    }
    // The buffer points at this object's own area, so the object must stay where it is while the
    // collection is in use; the default size is the four LONGs, and a test passes 15 to offer an
    // area of the wrong size.
    void AddArea(DWORD bytes = sizeof(area)) {
        PrintNamedProperty& p = Add(u"MxdcImageableArea", kPropertyTypeBuffer);
        p.propertyValue.value.propertyBlob.cbBuf = bytes;
        p.propertyValue.value.propertyBlob.pBuf = area;
    }
    // Writes the 32-bit value even when another type is named, so a test can offer a property of
    // the wrong type.
    void AddInt(const char16_t* name, LONG value, EPrintPropertyType type = kPropertyTypeInt32) {
        Add(name, type).propertyValue.value.propertyInt32 = value;
    }
    // Take the collection after the last Add, since it points into the vector's storage.
    PrintPropertiesCollection Collection() { return {ULONG(properties.size()), properties.data()}; }
    std::vector<LONG> Area() const { return std::vector<LONG>(area, area + 4); }
    LONG Int(size_t i) const { return properties[i].propertyValue.value.propertyInt32; }
};

// One paper: its code, whether the call gets the private part, the country setting and the area
// expected back.
struct AreaCase {
    const char* what;
    SHORT paper;
    bool privatePart;
    DWORD country;
    std::vector<LONG> area;
};

TEST_F(PageAdjustments, ImageableAreaOfThePaper) {
    // A4's 210 x 297 mm less 4 mm at each edge gives 206000 and 293000 in thousandths of a
    // millimetre, and Letter gives 211900 and 275400 the same way. A known paper keeps its size in
    // any country; an unknown code, or code 300 without a private part, falls back to Letter for
    // country 1 and to A4 for 49 or 44.
    const AreaCase cases[] = {
        {"A4", 9, true, 1, {4000, 4000, 206000, 293000}},
        {"A4 without a private part", 9, false, 1, {4000, 4000, 206000, 293000}},
        {"Letter", 1, true, 49, {4000, 4000, 211900, 275400}},
        {"postcard", 43, true, 1, {4000, 4000, 96000, 144000}},
        // 100 x 150 mm saved in the private part under code 300.
        {"custom size", 300, true, 1, {4000, 4000, 96000, 146000}},
        {"custom size without its record", 301, true, 1, {4000, 4000, 206000, 293000}},
        {"custom size without a private part, Letter country", 300, false, 1, {4000, 4000, 211900, 275400}},
        {"custom size without a private part, A4 country", 300, false, 49, {4000, 4000, 206000, 293000}},
        {"unknown paper, Letter country", 8, true, 1, {4000, 4000, 211900, 275400}},
        {"unknown paper, A4 country", 500, true, 44, {4000, 4000, 206000, 293000}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set on each pass, since the country is what picks the fallback paper.
        machine().MutableSettings().country = c.country;
        UiDevmode devmode = Defaults();
        devmode.pub.dmPaperSize = c.paper;
        // The devmode gives no size of its own: a custom size is measured.
        devmode.pub.dmFields &= ~DWORD(DM_PAPERWIDTH | DM_PAPERLENGTH);
        // The record sits in slot 7, not the first, so it is found by its code 300; code 301 has
        // no record and gets A4.
        devmode.priv.CustomPaperSize[7] = CustomPaperRecord{2362, 3543, u"Card", {}, 300, 1, 2362.f, 3543.f};
        // Without a private part the record is not read: both dmDriverExtra and the byte count
        // passed below leave it out.
        if (!c.privatePart) devmode.pub.dmDriverExtra = 0;
        Adjustments adjustments;
        adjustments.AddArea();
        PrintPropertiesCollection collection = adjustments.Collection();
        const DWORD bytes = c.privatePart ? sizeof(devmode) : sizeof(devmode.pub);
        EXPECT_EQ(mxdc_(nullptr, bytes, &devmode.pub, &collection), S_OK);
        EXPECT_EQ(adjustments.Area(), c.area);
    }
}

// A custom size without a sound record of its code in the private part is
// the size the devmode gives in its paper width and length; a size it gives
// that the printer cannot take is not.
TEST_F(PageAdjustments, CustomSizeTheDevmodeGivesIsThePage) {
    // One custom size given by the devmode's own dmPaperWidth and dmPaperLength, in tenths of a
    // millimetre as DEVMODE keeps them, beside a record in slot 4 that may or may not apply.
    struct Case {
        const char* what;
        SHORT width, length;
        bool privatePart;
        INT32 recordCode;
        INT16 recordWidth, recordHeight;
        std::vector<LONG> area;
    };
    // 1000 x 1500 is 100 x 150 mm, giving 96000 and 146000 as the record did in the test above;
    // 500 x 500 is 50 x 50 mm, too small, so the page falls back to A4.
    const Case cases[] = {
        {"100 x 150 mm, a record of another code", 1000, 1500, true, 301, 3543, 4724, {4000, 4000, 96000, 146000}},
        {"100 x 150 mm, its record empty", 1000, 1500, true, 300, 0, 0, {4000, 4000, 96000, 146000}},
        {"100 x 150 mm without a private part", 1000, 1500, false, 300, 3543, 4724, {4000, 4000, 96000, 146000}},
        {"too small, no record: A4", 500, 500, true, 301, 3543, 4724, {4000, 4000, 206000, 293000}},
        {"too small, no private part: A4", 500, 500, false, 300, 3543, 4724, {4000, 4000, 206000, 293000}},
    };
    // Country 49 makes the fallback A4 for every case.
    machine().MutableSettings().country = 49;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiDevmode devmode = Defaults();
        devmode.pub.dmPaperSize = 300;
        devmode.pub.dmPaperWidth = c.width;
        devmode.pub.dmPaperLength = c.length;
        // With code 301 or a zero size the record does not apply, so the devmode's width and
        // length decide.
        devmode.priv.CustomPaperSize[4] =
            CustomPaperRecord{c.recordWidth, c.recordHeight, u"Big", {}, c.recordCode, 1, 0.f, 0.f};
        if (!c.privatePart) devmode.pub.dmDriverExtra = 0;
        Adjustments adjustments;
        adjustments.AddArea();
        PrintPropertiesCollection collection = adjustments.Collection();
        const DWORD bytes = c.privatePart ? sizeof(devmode) : sizeof(devmode.pub);
        EXPECT_EQ(mxdc_(nullptr, bytes, &devmode.pub, &collection), S_OK);
        EXPECT_EQ(adjustments.Area(), c.area);
    }
}

// A private part that the caller's bytes do not hold whole is not read.
TEST_F(PageAdjustments, PrivatePartPastTheCallersBytesIsNotRead) {
    UiDevmode devmode = Defaults();
    devmode.pub.dmPaperSize = 300;
    devmode.pub.dmFields &= ~DWORD(DM_PAPERWIDTH | DM_PAPERLENGTH);
    devmode.priv.CustomPaperSize[0] = CustomPaperRecord{2362, 3543, u"Card", {}, 300, 1, 2362.f, 3543.f};
    machine().MutableSettings().country = 49;
    Adjustments adjustments;
    adjustments.AddArea();
    PrintPropertiesCollection collection = adjustments.Collection();
    // One byte short of the whole devmode: the same record that gives 100 x 150 mm when everything
    // is passed is ignored, and with no width or length the page falls back to A4.
    EXPECT_EQ(mxdc_(nullptr, sizeof(devmode) - 1, &devmode.pub, &collection), S_OK);
    EXPECT_EQ(adjustments.Area(), (std::vector<LONG>{4000, 4000, 206000, 293000}));
}

TEST_F(PageAdjustments, CompressionAndResolution) {
    UiDevmode devmode = Defaults();
    // The same devmode serves each pass and only its quality changes: 0 and -3 give 600 dots per
    // inch, 600 reads back the 300 offered, the compression becomes 0 and a property the call does
    // not know keeps its 9.
    for (SHORT quality : {SHORT(0), SHORT(-3), SHORT(600)}) {
        SCOPED_TRACE(quality);
        devmode.pub.dmPrintQuality = quality;
        Adjustments adjustments;
        adjustments.AddInt(u"MxdcImageCompressionType", 5);
        adjustments.AddInt(u"MxdcDotsPerInch", 300);
        adjustments.AddInt(u"SomethingElse", 9);
        PrintPropertiesCollection collection = adjustments.Collection();
        EXPECT_EQ(mxdc_(nullptr, sizeof(devmode), &devmode.pub, &collection), S_OK);
        EXPECT_EQ(adjustments.Int(0), 0);
        EXPECT_EQ(adjustments.Int(1), quality < 1 ? 600 : 300);
        EXPECT_EQ(adjustments.Int(2), 9);
    }
}

// E_NOTIMPL comes back for an empty collection, a count without an array and no collection at all.
TEST_F(PageAdjustments, AdjustmentsThatDoNotApply) {
    UiDevmode devmode = Defaults();
    devmode.pub.dmPrintQuality = 600;
    // Nothing to fill: not implemented.
    Adjustments none;
    PrintPropertiesCollection empty = none.Collection();
    EXPECT_EQ(mxdc_(nullptr, sizeof(devmode), &devmode.pub, &empty), E_NOTIMPL);
    PrintPropertiesCollection noArray{3, nullptr};
    EXPECT_EQ(mxdc_(nullptr, sizeof(devmode), &devmode.pub, &noArray), E_NOTIMPL);
    EXPECT_EQ(mxdc_(nullptr, sizeof(devmode), &devmode.pub, nullptr), E_NOTIMPL);

    // An area of the wrong size, or without a devmode, is left alone.
    Adjustments wrongSize;
    // 15 bytes is not the four LONGs of an area, so it is not written.
    wrongSize.AddArea(15);
    PrintPropertiesCollection collection = wrongSize.Collection();
    EXPECT_EQ(mxdc_(nullptr, sizeof(devmode), &devmode.pub, &collection), E_NOTIMPL);
    EXPECT_EQ(wrongSize.Area(), (std::vector<LONG>{-1, -1, -1, -1}));
    Adjustments noDevmode;
    noDevmode.AddArea();
    noDevmode.AddInt(u"MxdcDotsPerInch", 300);
    collection = noDevmode.Collection();
    // Without a devmode nothing is filled, not even the resolution, which keeps its 300.
    EXPECT_EQ(mxdc_(nullptr, 0, nullptr, &collection), E_NOTIMPL);
    EXPECT_EQ(noDevmode.Area(), (std::vector<LONG>{-1, -1, -1, -1}));
    EXPECT_EQ(noDevmode.Int(1), 300);

    // A property of the wrong type ends the walk with what was reached.
    Adjustments wrongType;
    // The walk stops at the Int64 property: the compression before it is set to 0, the area after
    // it is left alone, and the result is S_OK because something was filled; below, the very first
    // property stops the walk, so the result is E_NOTIMPL and the compression keeps its 5.
    wrongType.AddInt(u"MxdcImageCompressionType", 5);
    wrongType.AddInt(u"MxdcDotsPerInch", 300, kPropertyTypeInt64);
    wrongType.AddArea();
    collection = wrongType.Collection();
    EXPECT_EQ(mxdc_(nullptr, sizeof(devmode), &devmode.pub, &collection), S_OK);
    EXPECT_EQ(wrongType.Int(0), 0);
    EXPECT_EQ(wrongType.Area(), (std::vector<LONG>{-1, -1, -1, -1}));
    Adjustments areaAsNumber;
    areaAsNumber.AddInt(u"MxdcImageableArea", 7);
    areaAsNumber.AddInt(u"MxdcImageCompressionType", 5);
    collection = areaAsNumber.Collection();
    EXPECT_EQ(mxdc_(nullptr, sizeof(devmode), &devmode.pub, &collection), E_NOTIMPL);
    EXPECT_EQ(areaAsNumber.Int(1), 5);
}

}  // namespace
}  // namespace tam::test
