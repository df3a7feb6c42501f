// Which texts are addresses of a family, as a printer's reply must hold them
// to be kept.
#include <gtest/gtest.h>

#include <string>

#include "setup/install/discovery/addresstext.h"
#include "support/case_names.h"

namespace {

// These are the expected answers of the IPv4 and IPv6 checks. No case expects both to be true.
struct AddressCase {
    const char* text;
    bool ipv4;
    bool ipv6;
};
// An empty text would print as nothing, so the word "empty" is printed instead.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << (*c.text ? c.text : "empty"); }

// The IPv4 text must be exactly four dot-separated numbers of at most 255, with no trailing space;
// a four-digit part such as 0001 is refused. The IPv6 text allows "::" once, an IPv4 tail in last
// place, and at most four hex digits per group. Without "::" it needs all eight groups.
const AddressCase kAddresses[] = {
    {"192.168.1.20", true, false},
    {"0.0.0.0", true, false},
    {"255.255.255.255", true, false},
    {"256.1.1.1", false, false},
    {"1.2.3", false, false},
    {"1.2.3.4.5", false, false},
    {"1..3.4", false, false},
    {"1.2.3.4 ", false, false},
    {"0001.2.3.4", false, false},
    {"fe80::2f1a:42ff:fe00:1", false, true},
    {"2001:db8:0:0:0:0:0:1", false, true},
    {"::", false, true},
    {"::1", false, true},
    {"1::", false, true},
    {"::ffff:192.168.1.20", false, true},
    {"1:2:3:4:5:6:1.2.3.4", false, true},
    {"1:2:3:4:5:6:7:8:9", false, false},
    {"1:2:3:4:5:6:7", false, false},
    {"1::2::3", false, false},
    {":1::2", false, false},
    {"12345::", false, false},
    {"fe80::g", false, false},
    {"::1.2.3.4:5", false, false},
    {"printer", false, false},
    {"", false, false},
};

class AddressTexts : public testing::TestWithParam<AddressCase> {};

TEST_P(AddressTexts, AreTakenForTheirFamilyOnly) {
    EXPECT_EQ(IsIpv4Text(GetParam().text), GetParam().ipv4);
    EXPECT_EQ(IsIpv6Text(GetParam().text), GetParam().ipv6);
}

INSTANTIATE_TEST_SUITE_P(Texts, AddressTexts, testing::ValuesIn(kAddresses),
                         [](const testing::TestParamInfo<AddressCase>& info) {
                             // Dots and colons cannot appear in gtest names, so the name is made
                             // from the text through SpeltName.
                             return tam::test::SpeltName(std::string_view(info.param.text));
                         });

}  // namespace
