// The messages of the network searches: the requests byte for byte, the
// reading of SLP and SNMP answers, and the attribute values of a reply.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "setup/install/discovery/slpattribute.h"
#include "setup/install/discovery/slpmessages.h"
#include "setup/install/discovery/snmpmessages.h"
#include "support/case_names.h"
#include "support/net/peers.h"

namespace {

namespace net = tam::test::net;

// Reads pairs of hex digits, with spaces allowed between the pairs, into bytes.
std::vector<uint8_t> Hex(const char* text) {
    std::vector<uint8_t> bytes;
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        // Each pair is parsed as base 16 by std::stoi.
        bytes.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
        p += 2;
    }
    return bytes;
}

TEST(SlpRequest, IsTheAttributeRequestByteForByte) {
    const std::vector<uint8_t> expected = Hex(
        "02 06 00 00 38 20 00 00 00 00 31 CC 00 02 65 6E 00 00 00 17"
        " 73 65 72 76 69 63 65 3A 70 72 69 6E 74 65 72 3A 72 61 77 2D 74 63 70"
        " 00 07 44 45 46 41 55 4C 54 00 00 00 00");
    // Checking the table's own length first makes a mistyped table fail here rather than in the
    // comparison below.
    ASSERT_EQ(expected.size(), 56u);
    // Only the first 56 bytes of kSlpAttributeRequest are compared.
    EXPECT_EQ(std::vector<uint8_t>(kSlpAttributeRequest, kSlpAttributeRequest + 56), expected);
}

struct SnmpRequestCase {
    const char* name;
    SnmpObject object;
    // This is the byte expected at index 36, the only place where the three requests differ.
    uint8_t last;
};
void PrintTo(const SnmpRequestCase& c, std::ostream* os) { *os << c.name; }
const SnmpRequestCase kSnmpRequests[] = {
    {"SysObjectId", SnmpObject::SysObjectId, 0x02},
    {"SysName", SnmpObject::SysName, 0x05},
    {"SysDescr", SnmpObject::SysDescr, 0x01},
};
class SnmpRequest : public testing::TestWithParam<SnmpRequestCase> {};

TEST_P(SnmpRequest, IsTheGetRequestByteForByte) {
    std::vector<uint8_t> expected = Hex(
        "30 26 02 01 00 04 06 76 65 73 70 65 72 A0 19 02 01 00 02 01 00 02 01 00"
        " 30 0E 30 0C 06 08 2B 06 01 02 01 01 00 00 05 00");
    expected[36] = GetParam().last;
    // All 40 bytes are compared, so BuildSnmpGetRequest must write the whole buffer.
    BYTE request[40];
    BuildSnmpGetRequest(GetParam().object, request);
    EXPECT_EQ(std::vector<uint8_t>(request, request + 40), expected);
}
INSTANTIATE_TEST_SUITE_P(All, SnmpRequest, testing::ValuesIn(kSnmpRequests),
                         [](const auto& info) { return std::string(info.param.name); });

// --- ExtractSlpAttribute ---

struct ExtractCase {
    const char* name;
    std::string reply;
    int given;       // bytes of the reply passed (-1: all)
    int resultSize;
    int result;      // 0, or nonzero
    const char* value;
};

// At 39 characters, this is eight full groups of four digits with seven colons.
const std::string kLongIpv6 = "2001:0db8:0000:0000:0000:ff00:0042:8329";
void PrintTo(const ExtractCase& c, std::ostream* os) { *os << c.name; }

const ExtractCase kExtracts[] = {
    {"AddressBeforeParenthesis", std::string("\x02\x07\0\0", 4) + "(x-ip-addr=192.168.1.20)", -1, 256, 0, "192.168.1.20"},
    {"LongIpv6Text", "(x-ip-addr=" + kLongIpv6 + "),(x=1)", -1, 256, 0, kLongIpv6.c_str()},
    {"NoKey", "(printer-name=Office)", -1, 256, 1, ""},
    {"NoParenthesis", "(x-ip-addr=192.0.2.5", -1, 256, 1, ""},
    {"ParenthesisPastTheBytesGiven", "(x-ip-addr=192.0.2.5)", 20, 256, 1, ""},
    {"KeyPastTheBytesGiven", "(printer-name=a)(x-ip-addr=192.0.2.5)", 17, 256, 1, ""},
    {"ValueLongerThanTheBuffer", "(x-ip-addr=192.0.2.5)", -1, 8, 1, ""},
    {"ValueThatJustFits", "(x-ip-addr=192.0.2.5)", -1, 10, 0, "192.0.2.5"},
    {"EmptyValue", "(x-ip-addr=)", -1, 256, 0, ""},
};
class ExtractSlp : public testing::TestWithParam<ExtractCase> {};

TEST_P(ExtractSlp, ReadsOnlyTheBytesGivenAndTheRoomThereIs) {
    const ExtractCase& c = GetParam();
    // The reply lies at the end of a buffer of its own size, so that a read
    // past it is seen by the address checks of the sanitizer build.
    const int given = c.given < 0 ? int(c.reply.size()) : c.given;
    std::vector<char> reply(c.reply.begin(), c.reply.begin() + given);
    // The four spare 'Z' bytes past resultSize catch any write past the room given.
    std::vector<char> result(size_t(c.resultSize) + 4, 'Z');
    // The key passed includes the '=', so the value starts right after it.
    const int answer = ExtractSlpAttribute(reply.data(), given, "x-ip-addr=", result.data(), c.resultSize);
    // 0 means the value was extracted. Any other value means it was not.
    if (c.result == 0)
        EXPECT_EQ(answer, 0);
    else
        EXPECT_NE(answer, 0);
    // The buffer starts full of 'Z', so a failed extraction is expected to write a terminator at
    // index 0.
    EXPECT_STREQ(result.data(), c.value);
    EXPECT_EQ(std::string(result.data() + c.resultSize, 4), "ZZZZ");  // nothing written past the buffer
}
INSTANTIATE_TEST_SUITE_P(All, ExtractSlp, testing::ValuesIn(kExtracts),
                         [](const auto& info) { return std::string(info.param.name); });

// --- SLP replies ---

TEST(SlpReply, AcceptsOnlyAnAttributeReplyToTheSearch) {
    const std::string attributes = "(printer-name=Office-1),(x-device-id=MDL:Korvan T45;)";
    SlpAttributeReply reply;
    // IsPrinterSlpReply returns whether it accepts the datagram and, on success, fills reply.
    auto accepts = [&](const net::Bytes& bytes) { return IsPrinterSlpReply(bytes.data(), bytes.size(), reply); };
    const net::Bytes good = net::SlpAttributeReply(0x31CC, "en", attributes);
    ASSERT_TRUE(accepts(good));
    // attributes is read only up to attributesLength, without relying on a terminator.
    EXPECT_EQ(std::string(reply.attributes, size_t(reply.attributesLength)), attributes);
    EXPECT_FALSE(accepts(net::SlpAttributeReply(0x31CD, "en", attributes)));                 // another request's
    EXPECT_FALSE(accepts(net::SlpAttributeReply(0x31CC, "en", attributes, 3)));              // an error
    EXPECT_FALSE(accepts(net::SlpAttributeReply(0x31CC, "en", attributes, 0, 400)));         // longer than it is
    EXPECT_FALSE(accepts(net::SlpAttributeReply(0x31CC, "en", attributes, 0, -1, 1)));       // version 1
    EXPECT_FALSE(accepts(net::SlpAttributeReply(0x31CC, "en", attributes, 0, -1, 2, 11)));   // an attribute request
    net::Bytes cut = good;
    cut.resize(30);  // the attribute list runs past the datagram
    // Byte 4 is set to the datagram's new size of 30. The refusal is expected because the
    // attribute list runs past those 30 bytes.
    cut[4] = 30;
    EXPECT_FALSE(accepts(cut));
    // Ten bytes are too few for the reply to be accepted.
    EXPECT_FALSE(accepts(net::Bytes(good.begin(), good.begin() + 10)));
}

// --- SNMP answers ---

net::Bytes ObjectIdAnswer(const std::string& value, bool longForm, const std::string& community = "vesper",
                          const std::string& oid = "1.3.6.1.2.1.1.2.0") {
    // The value has tag 0x06, an object identifier. The default community and object are those of
    // the accepted cases.
    return net::SnmpGetResponse(community, 0, oid, 0x06, net::OidContents(value), longForm);
}

struct CheckCase {
    const char* name;
    net::Bytes reply;
    // These are the expected returns of CheckSnmpReply and CheckSnmpReplyShort.
    int longForm;
    int shortForm;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

// The long-form check accepts only a value with the maker's prefix. The short-form check accepts
// any value but needs the matching community and object.
const CheckCase kChecks[] = {
    {"LongFormWithTheMakersPrefix", ObjectIdAnswer("1.3.6.1.4.1.54321.1.7", true), 1, 0},
    {"LongFormWithAnotherPrefix", ObjectIdAnswer("1.3.6.1.4.1.11.2.3.9.1", true), 0, 0},
    {"ShortFormAnyValue", ObjectIdAnswer("1.3.6.1.4.1.11.2.3.9.1", false), 0, 1},
    {"ShortFormOtherCommunity", ObjectIdAnswer("1.3.6.1.4.1.54321.1.7", false, "public"), 0, 0},
    {"ShortFormOtherObject", ObjectIdAnswer("1.3.6.1.4.1.54321.1.7", false, "vesper", "1.3.6.1.2.1.1.5.0"), 0, 0},
    {"LongFormOtherObject", ObjectIdAnswer("1.3.6.1.4.1.54321.1.7", true, "vesper", "1.3.6.1.2.1.1.5.0"), 0, 0},
};
class SnmpCheck : public testing::TestWithParam<CheckCase> {};

TEST_P(SnmpCheck, LooksAtTheBytesThatArrived) {
    const CheckCase& c = GetParam();
    EXPECT_EQ(CheckSnmpReply(c.reply.data(), c.reply.size()), c.longForm);
    EXPECT_EQ(CheckSnmpReplyShort(c.reply.data(), c.reply.size()), c.shortForm);
    // Cut short, a reply passes no check, whatever the buffer held after it.
    for (size_t keep : {size_t(20), size_t(37), size_t(56)}) {  // all shorter than the long form's 57
        // A cut at or beyond the reply's own length is not a cut, so it is skipped.
        if (keep >= c.reply.size()) continue;
        std::vector<uint8_t> buffer(1024, 0);
        const net::Bytes full = ObjectIdAnswer("1.3.6.1.4.1.54321.1.7", c.longForm != 0);
        // The buffer first holds an answer that would pass the check. A check that reads past keep
        // would therefore find valid bytes and pass, so a 0 shows it stopped at keep.
        std::memcpy(buffer.data(), full.data(), full.size());  // an earlier datagram's bytes
        std::memcpy(buffer.data(), c.reply.data(), keep);
        EXPECT_EQ(CheckSnmpReply(buffer.data(), keep), 0) << keep;
        // The short-form check is held to the cuts below 38 bytes only.
        if (keep < 38) {
            EXPECT_EQ(CheckSnmpReplyShort(buffer.data(), keep), 0) << keep;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(All, SnmpCheck, testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SnmpResponseReader, ReadsShortAndLongLengthsAndRefusesTheRest) {
    const std::string descr(300, 'd');  // longer than one-byte lengths carry
    for (bool longForm : {false, true}) {
        // The value has tag 0x04, an octet string. Its 300 characters need more than a one-byte
        // length in either form.
        const net::Bytes reply = net::SnmpGetResponse("vesper", 0, "1.3.6.1.2.1.1.1.0", 0x04,
                                                      net::Bytes(descr.begin(), descr.end()), longForm);
        SnmpResponse response;
        ASSERT_TRUE(ReadSnmpResponse(reply.data(), reply.size(), response)) << longForm;
        EXPECT_EQ(response.community, "vesper");
        EXPECT_EQ(response.oid, SnmpObjectOid(SnmpObject::SysDescr));
        EXPECT_EQ(response.valueTag, 0x04);
        EXPECT_EQ(response.value, descr);
        // Every cut of it is refused.
        for (size_t keep = 0; keep < reply.size(); keep += 7) {
            std::vector<uint8_t> part(reply.begin(), reply.begin() + long(keep));
            EXPECT_FALSE(ReadSnmpResponse(part.data(), part.size(), response)) << keep;
        }
    }
    // A GetRequest is no response.
    BYTE request[40];
    BuildSnmpGetRequest(SnmpObject::SysName, request);
    SnmpResponse response;
    // A request is refused by the response reader even though it is fully formed.
    EXPECT_FALSE(ReadSnmpResponse(request, sizeof(request), response));
}

}  // namespace
