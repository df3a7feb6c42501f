// Reading a printer's SLP attribute reply, and the IPv6 text form.
#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <string>

#include "setup/install/discovery/slpreply.h"
#include "support/case_names.h"

namespace {

// Every reply pattern compiles in the C++ library's ECMAScript engine.
TEST(SlpReplyPatterns, Compile) {
    // The std::regex constructor throws std::regex_error on a pattern it cannot compile; streaming
    // the pattern names the one that failed.
    for (const char* pattern : {kSlpModelPattern, kSlpPrinterNamePattern, kSlpAddressPattern, kSlpMacPattern})
        EXPECT_NO_THROW(std::regex(pattern, std::regex::ECMAScript)) << pattern;
}

// An attribute reply as a printer sends it: a binary header with NULs
// before the attribute text.
std::string SlpReplyBytes(const std::string& attributes) {
    // The explicit length of 20 is needed because the header holds embedded NULs; without it the
    // string would stop at the first NUL.
    return std::string("\x02\x07\x00\x00\x80\x00\x00\x00\x00\x00\x31\xcc\x00\x02" "en\x00\x00\x00\x50", 20) + attributes;
}

TEST(SlpReply, ReadsModelNameAndMacInBothEndings) {
    const std::string reply = SlpReplyBytes(
        "(printer-name=Office-1 East),(x-device-id=MFG:Korvan;MDL:T45 Series-2;CMD:PJL;),"
        "(x-ip-addr=192.0.2.20),(x-mac-addr=02B4C7A1B2C3)");
    NetPrinterInfo record;
    // The model is the MDL value of x-device-id up to its semicolon, so "T45 Series-2" keeps its
    // space and hyphen. The MAC is kept exactly as sent, and the call returns 1.
    EXPECT_EQ(ParseSlpAttributes(record, reply.data(), int(reply.size())), 1);
    EXPECT_EQ(std::u16string(record.model), u"T45 Series-2");
    EXPECT_EQ(std::u16string(record.printerName), u"Office-1 East");
    EXPECT_EQ(std::u16string(record.mac), u"02B4C7A1B2C3");
    EXPECT_EQ(std::u16string(record.address), u"");  // the reported address is only logged
    EXPECT_EQ(record.seen, 1);
}

TEST(SlpReply, MissingAttributesLeaveTheirFields) {
    const std::string reply = SlpReplyBytes("(x-device-id=MFG:Korvan;CMD:PJL;),(x-ip-addr=192.0.2.20)");
    NetPrinterInfo record;
    // The MAC field is preset so the test can show that an absent attribute leaves its field
    // untouched. The model stays empty because the device id has no MDL value.
    record.mac[0] = u'x';
    ParseSlpAttributes(record, reply.data(), int(reply.size()));
    EXPECT_EQ(std::u16string(record.model), u"");
    EXPECT_EQ(std::u16string(record.printerName), u"");
    EXPECT_EQ(std::u16string(record.mac), u"x");
}

TEST(SlpReply, GroupIsCutToTheBuffer) {
    const std::string reply = SlpReplyBytes("(x-mac-addr=" + std::string(40, 'A') + ")");
    char out[8];
    ASSERT_TRUE(RegexSearchGroup(reply.data(), int(reply.size()), kSlpMacPattern, out, sizeof(out)));
    // The 40-character group does not fit the 8-byte buffer, so the call still succeeds and gives
    // 7 characters plus a terminator.
    EXPECT_STREQ(out, "AAAAAAA");
    EXPECT_FALSE(RegexSearchGroup(reply.data(), int(reply.size()), kSlpModelPattern, out, sizeof(out)));
    // When nothing matches, the buffer is set to an empty string, replacing the "AAAAAAA" left by
    // the previous call.
    EXPECT_STREQ(out, "");
    // Only the bytes given are searched.
    EXPECT_FALSE(RegexSearchGroup(reply.data(), int(reply.size()) - 1, kSlpMacPattern, out, sizeof(out)));
}

struct Ipv6FormCase {
    const char* name;
    BYTE bytes[16];
    const char16_t* text;
};

class Ipv6Text : public testing::TestWithParam<Ipv6FormCase> {};

TEST_P(Ipv6Text, IsWritten) {
    WCHAR out[46];
    // 46 wide characters is the standard size for the longest IPv6 text form plus its terminator.
    FormatIpv6Address(GetParam().bytes, out, 46);
    EXPECT_EQ(std::u16string(out), GetParam().text);
}

// The table covers these rules: hex is lowercase with leading zeros dropped; the longest run of
// zero groups becomes "::"; among equal runs the first one wins (FirstOfEqualRuns has two 2-group
// runs, and the first is compressed); a single zero group is also compressed; and a run may sit at
// the start or the end.
const Ipv6FormCase kIpv6Forms[] = {
    {"LinkLocal", {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x1a, 0x2b, 0xff, 0xfe, 0x3c, 0x4d, 0x5e}, u"fe80::21a:2bff:fe3c:4d5e"},
    {"TrailingRun", {0, 1}, u"1::"},
    {"InnerRun", {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0, 0, 0, 0, 8}, u"1:2:3:4:5::8"},
    {"Loopback", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, u"::1"},
    {"AllZero", {}, u"::"},
    {"FirstOfEqualRuns", {0, 1, 0, 0, 0, 0, 0, 2, 0, 3, 0, 0, 0, 0, 0, 4}, u"1::2:3:0:0:4"},
    {"SingleZeroGroup", {0, 1, 0, 2, 0, 3, 0, 0, 0, 5, 0, 6, 0, 7, 0, 8}, u"1:2:3::5:6:7:8"},
    {"NoZero", {0xab, 0xcd, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0x10, 0}, u"abcd:1:2:3:4:5:6:1000"},
};

// The lambda makes each case's name the suffix of its test name, as in
// Table/Ipv6Text.IsWritten/Loopback.
INSTANTIATE_TEST_SUITE_P(Table, Ipv6Text, testing::ValuesIn(kIpv6Forms),
                         [](const testing::TestParamInfo<Ipv6FormCase>& info) { return std::string(info.param.name); });

}  // namespace
