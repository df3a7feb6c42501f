// StringFromGUID2 writes the registry form of a GUID: upper-case hex in
// braces, 38 characters and the terminator, and nothing into a buffer
// too small for all of it.
#include <gtest/gtest.h>
#include <objbase.h>

#include <string>

namespace {

constexpr GUID kUsbPrint = {0x28D78FAD, 0x5A12, 0x11D1, {0xAE, 0x5B, 0x00, 0x00, 0xF8, 0x03, 0xA8, 0xC2}};
constexpr GUID kLeadingZeros = {0x0000000A, 0x000B, 0x00C0, {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}};

TEST(StringFromGuid2, WritesTheRegistryFormAndCountsTheTerminator) {
    struct Case {
        const char* name;
        GUID guid;
        const char16_t* text;
    };
    const Case cases[] = {
        {"usb printing", kUsbPrint, u"{28D78FAD-5A12-11D1-AE5B-0000F803A8C2}"},
        {"leading zeros", kLeadingZeros, u"{0000000A-000B-00C0-0102-030405060708}"},
    };
    for (const auto& c : cases) {
        OLECHAR text[60];
        std::fill(std::begin(text), std::end(text), u'#');
        EXPECT_EQ(StringFromGUID2(c.guid, text, 60), 39) << c.name;
        EXPECT_EQ(std::u16string(text), c.text) << c.name;
        EXPECT_EQ(text[39], u'#') << c.name;
    }
}

TEST(StringFromGuid2, ABufferTooSmallGetsNothing) {
    OLECHAR text[39];
    std::fill(std::begin(text), std::end(text), u'#');
    EXPECT_EQ(StringFromGUID2(kUsbPrint, text, 38), 0);
    EXPECT_EQ(text[0], u'#');
    EXPECT_EQ(StringFromGUID2(kUsbPrint, text, 39), 39);
    EXPECT_EQ(text[38], u'\0');
}

}  // namespace
