// The readers of the setup description, on the package's description and on
// small ones that show an edge: what each reader answers for a present,
// missing or empty element, several matches, texts and keys outside ASCII,
// texts longer than their field, and queries pugixml cannot parse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/foundation/setupconfig.h"
#include "setup_fixture.h"
#include "support/case_names.h"

namespace tam::test {
namespace {

using Records = std::vector<std::pair<std::u16string, std::u16string>>;

// Each record becomes one (attributeValue, text) pair in the same order, so a whole answer is
// checked with one EXPECT_EQ, and gtest prints both vectors on a mismatch.
Records Flatten(const std::vector<XmlNodeText>& values) {
    Records records;
    for (const XmlNodeText& value : values) records.emplace_back(value.attributeValue, value.text);
    return records;
}

// One query of each list reader on the package's description.
struct ListCase {
    const char* name;
    // Chooses which of the three list readers the case calls.
    enum Reader { Select, Children, KeyList } reader;
    const char16_t* query;
    const char* attribute;  // the attribute name, or for KeyList unused
    const char16_t* key;    // KeyList only
    // found is the reader's expected return value, and records is the whole vector expected
    // afterwards; it is empty when nothing matched.
    bool found;
    Records records;
};
// Prints the case by its name, so a failure message does not dump the struct's bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Children cases list every sibling of the path's last step, and they take the path with or
// without a leading slash. Select cases list each node that matches. A missing attribute gives an
// empty attributeValue and the read still counts as found. KeyList matches the key with case kept,
// so the lower-case key finds nothing.
const ListCase kListCases[] = {
    {"FolderLevelsInOrder", ListCase::Children, u"/SERTUP_INFO/CreateFolder/Folder/Dir", "", nullptr, true,
     {{u"", u"\\Korvan"}, {u"", u"\\T4x"}}},
    {"PathWithoutLeadingSlash", ListCase::Children, u"SERTUP_INFO/CreateFolder/Folder/Dir", "", nullptr, true,
     {{u"", u"\\Korvan"}, {u"", u"\\T4x"}}},
    {"SiblingsWithAttribute", ListCase::Children, u"/SERTUP_INFO/MODEL/Model_Info", "type", nullptr, true,
     {{u"1", u"Korvan T42 Series"}, {u"2", u"Korvan T45 Series"}, {u"4", u"Korvan T46 Series"}}},
    {"SiblingsOfMissingPath", ListCase::Children, u"/SERTUP_INFO/NoSuch/Dir", "", nullptr, false, {}},
    {"SelectAllWithId", ListCase::Select, u"SERTUP_INFO/COPYFILES/W7STYLE/Common", "ID", nullptr, true,
     {{u"W7SYS", u"\\Windows\\System32\\"}, {u"W7WOW", u"\\Windows\\SysWOW64\\"}}},
    {"SelectAttributeTheNodeLacks", ListCase::Select, u"SERTUP_INFO/TwainFile/sourcefile", "ID", nullptr, true,
     {{u"", u"Twain\\%Systembit%\\KorvanDS.ds"},
      {u"", u"Twain\\%Systembit%\\KorvanDSui.dll"},
      {u"", u"Twain\\Common\\KorvanDS.ini"}}},
    {"SelectNothing", ListCase::Select, u"SERTUP_INFO/COPYFILES/NOSTYLE/Common", "ID", nullptr, false, {}},
    {"KeyListSeveralMatches", ListCase::KeyList, u"/SERTUP_INFO/Hardware/Hardware_Info", nullptr,
     u"Korvan T45 Series", true,
     {{u"Korvan T45 Series", u"USBPRINT\\KorvanT45_Series8C21"},
      {u"Korvan T45 Series", u"WSDPRINT\\KorvanT45_Series8C21"}}},
    {"KeyListIsCaseSensitive", ListCase::KeyList, u"/SERTUP_INFO/Hardware/Hardware_Info", nullptr,
     u"korvan t45 series", false, {}},
    {"KeyListOfGroup", ListCase::KeyList, u"SERTUP_INFO/COPYFILES/sourcefile", nullptr, u"W7SYS", true,
     {{u"W7SYS", u"System\\%Systembit%\\KorvanStatus_%Systembit%.dll"}, {u"W7SYS", u"System\\%Systembit%\\KorvanPort.dll"}}},
};

class ListReaders : public SetupTest, public testing::WithParamInterface<ListCase> {};

TEST_P(ListReaders, AnswerWithRecordsInDocumentOrder) {
    const ListCase& c = GetParam();
    // SiblingsOfMissingPath and SelectNothing expect an empty vector, so a reader that finds
    // nothing must also clear these two records.
    std::vector<XmlNodeText> values(2);  // stale records a reader must drop
    bool found = false;
    // The switch covers all three enumerators, so there is no default branch.
    switch (c.reader) {
        case ListCase::Select: found = SelectXmlValues(c.query, c.attribute, values); break;
        case ListCase::Children: found = GetXmlChildValues(c.query, c.attribute, values); break;
        case ListCase::KeyList: found = GetXmlValueListByKey(c.query, c.key, values); break;
    }
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(Flatten(values), c.records);
}

// Each case's name becomes its test name, so every name in kListCases must be distinct and valid
// as a gtest name.
INSTANTIATE_TEST_SUITE_P(PackageDescription, ListReaders, testing::ValuesIn(kListCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The keyed and single readers on the package's description.
struct TextCase {
    const char* name;
    const char16_t* query;
    // A non-null empty key, as in RootNameIsRefusedForKeys, still goes to GetXmlValueByKey.
    const char16_t* key;  // null: GetXmlNodeText
    // This is the reader's expected return value, which does not always follow whether text was
    // written: a missing path read as node text returns true with an empty text.
    bool found;
    const char16_t* text;  // what the buffer holds afterwards
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << tam::test::CaseName(c.name); }

// Read by key, a miss returns false and leaves the buffer unchanged. Read as node text, a missing
// path or a query pugixml cannot parse returns true with an empty text. The bare root name and a
// null query are refused by both readers.
const TextCase kTextCases[] = {
    {"KeyExact", u"/SERTUP_INFO/DLL_NORMAL/source_dll", u"Pro", true, u"Tamproc.dll"},
    {"KeyOtherCaseMisses", u"/SERTUP_INFO/DLL_NORMAL/source_dll", u"pro", false, u"untouched"},
    {"KeyMissingLeavesBuffer", u"/SERTUP_INFO/DLL_NORMAL/source_dll", u"Nothing", false, u"untouched"},
    {"KeyGivesNonAsciiText", u"/SERTUP_INFO/PRTCHMFILE/source_chm", u"Simplified_Chinese", true,
     u"Help\\Simplified_Chinese\\Korvan帮助.chm"},
    {"KeyFirstOfSeveral", u"/SERTUP_INFO/Hardware/Hardware_Info", u"Korvan T42 Series", true,
     u"USBPRINT\\KorvanT42_Series8C1E"},
    {"NodeText", u"/SERTUP_INFO/CreateFolder/uisexe", nullptr, true, u"Setup\\%Systembit%\\Setup.exe"},
    {"NodeTextFirstOfSeveral", u"SERTUP_INFO/CreateFolder/Folder/Dir", nullptr, true, u"\\Korvan"},
    {"NodeTextOfMissingPathIsEmpty", u"/SERTUP_INFO/CreateFolder/NoSuch", nullptr, true, u""},
    {"NodeTextOfElementWithoutText", u"/SERTUP_INFO/CreateFolder", nullptr, true, u""},
    {"RootNameIsRefused", u"SERTUP_INFO", nullptr, false, u"untouched"},
    {"RootNameIsRefusedForKeys", u"SERTUP_INFO", u"", false, u"untouched"},
    {"BadQueryReadsAsMissingText", u"/SERTUP_INFO/[", nullptr, true, u""},
    {"BadQueryReadsAsMissingKey", u"/SERTUP_INFO/DLL_NORMAL/source_dll[@ID=", u"Pro", false, u"untouched"},
    {"NullQueryIsRefused", nullptr, nullptr, false, u"untouched"},
};

class TextReaders : public SetupTest, public testing::WithParamInterface<TextCase> {};

TEST_P(TextReaders, FillTheBufferOrLeaveIt) {
    const TextCase& c = GetParam();
    WCHAR buffer[1024];
    // Prefilling the buffer shows whether a reader that returns false wrote into it anyway.
    lstrcpyW(buffer, u"untouched");
    // Without a size, both readers are relied on to stay within the 1024-character buffer for the
    // texts of the package's description.
    const bool found = c.key ? GetXmlValueByKey(c.query, c.key, buffer) : GetXmlNodeText(c.query, buffer);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(std::u16string(buffer), c.text);
}

INSTANTIATE_TEST_SUITE_P(PackageDescription, TextReaders, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A description that shows the edges of node texts and keys.
constexpr char kEdgeDescription[] = R"(<?xml version="1.0" encoding="utf-8"?>
<SERTUP_INFO>
  <CreateFolder>
    <Folder><Dir>\Korvan</Dir><Note>not a level</Note><Dir>\T4x</Dir></Folder>
  </CreateFolder>
  <Mixed>first run<b/>second run</Mixed>
  <Data><![CDATA[a<b & c>d]]></Data>
  <SCANNERMENT>
    <Element ID="扫描仪" Other="x">扫描仪驱动</Element>
    <Element ID="" Name="blank">empty key</Element>
    <Element ID="twice" Alias="twice">two attributes</Element>
  </SCANNERMENT>
</SERTUP_INFO>)";

// The query names Dir, yet the Note element between the two Dir elements is returned too, in
// document order. This means the reader walks all children of Folder.
TEST_F(SetupTest, ChildValuesTakeEverySiblingWhateverItsName) {
    UseDescription(kEdgeDescription);
    std::vector<XmlNodeText> values;
    // ASSERT stops the test here, so the comparison never runs on a failed read.
    ASSERT_TRUE(GetXmlChildValues(u"/SERTUP_INFO/CreateFolder/Folder/Dir", "", values));
    EXPECT_EQ(Flatten(values), (Records{{u"", u"\\Korvan"}, {u"", u"not a level"}, {u"", u"\\T4x"}}));
}

// In Mixed, the empty element b splits the text into two runs, and only the first is returned.
// CDATA content comes back as written, with its markup characters kept literal.
TEST_F(SetupTest, NodeTextIsTheFirstRunOfCharacterData) {
    UseDescription(kEdgeDescription);
    WCHAR text[64];
    ASSERT_TRUE(GetXmlNodeText(u"/SERTUP_INFO/Mixed", text));
    EXPECT_EQ(std::u16string(text), u"first run");
    ASSERT_TRUE(GetXmlNodeText(u"/SERTUP_INFO/Data", text));
    EXPECT_EQ(std::u16string(text), u"a<b & c>d");
    ASSERT_TRUE(GetXmlNodeText(u"/SERTUP_INFO/Mixed/text()", text));  // a text node is its own text
    EXPECT_EQ(std::u16string(text), u"first run");
}

// A key matches the value of any attribute of the element, not just ID. An empty key matches an
// attribute whose value is empty.
TEST_F(SetupTest, KeysMatchAnyAttributeByteForByte) {
    UseDescription(kEdgeDescription);
    WCHAR text[64];
    ASSERT_TRUE(GetXmlValueByKey(u"/SERTUP_INFO/SCANNERMENT/Element", u"扫描仪", text));
    EXPECT_EQ(std::u16string(text), u"扫描仪驱动");
    ASSERT_TRUE(GetXmlValueByKey(u"/SERTUP_INFO/SCANNERMENT/Element", u"x", text));  // not the ID attribute
    EXPECT_EQ(std::u16string(text), u"扫描仪驱动");
    ASSERT_TRUE(GetXmlValueByKey(u"/SERTUP_INFO/SCANNERMENT/Element", u"", text));  // an empty value
    EXPECT_EQ(std::u16string(text), u"empty key");
    ASSERT_TRUE(GetXmlValueByKey(u"/SERTUP_INFO/SCANNERMENT/Element", u"blank", text));
    EXPECT_EQ(std::u16string(text), u"empty key");

    std::vector<XmlNodeText> values;
    // Both attributes of the one element hold the key, so that element yields two identical
    // records.
    ASSERT_TRUE(GetXmlValueListByKey(u"/SERTUP_INFO/SCANNERMENT/Element", u"twice", values));
    EXPECT_EQ(Flatten(values), (Records{{u"twice", u"two attributes"}, {u"twice", u"two attributes"}}));
    // The vector still holds two records from the call above, and it must come back with exactly
    // one.
    ASSERT_TRUE(GetXmlValueListByKey(u"/SERTUP_INFO/SCANNERMENT/Element", u"扫描仪", values));
    EXPECT_EQ(Flatten(values), (Records{{u"扫描仪", u"扫描仪驱动"}}));
    // The predicate selects by ID, while the attribute asked for is Other. The record therefore
    // carries "x".
    ASSERT_TRUE(SelectXmlValues(u"/SERTUP_INFO/SCANNERMENT/Element[@ID='扫描仪']", "Other", values));
    EXPECT_EQ(Flatten(values), (Records{{u"x", u"扫描仪驱动"}}));
}

// The ID attribute has 1100 characters and the text 1500. Each field of a record comes back as its
// first 1023 characters.
TEST_F(SetupTest, LongTextsAreCutToTheirFieldOrBuffer) {
    // 1500 characters, then a character outside the basic plane across the
    // cut of a small buffer.
    std::string xml = "<SERTUP_INFO><Long ID=\"" + std::string(1100, 'k') + "\">" + std::string(1500, 'x') +
                      "</Long><Wide>abcd\xF0\x9F\x96\xA8</Wide></SERTUP_INFO>";
    UseDescription(xml.c_str());
    std::vector<XmlNodeText> values;
    ASSERT_TRUE(SelectXmlValues(u"/SERTUP_INFO/Long", "ID", values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(std::u16string(values[0].attributeValue), std::u16string(1023, u'k'));
    EXPECT_EQ(std::u16string(values[0].text), std::u16string(1023, u'x'));

    // Filling with '#' shows which characters the reader wrote.
    WCHAR small[6];
    for (WCHAR& c : small) c = u'#';
    // The size is 6, but "abcd" (4) plus a surrogate pair (2) plus the terminator (1) need 7. The
    // pair is dropped whole and the terminator goes at index 4.
    ASSERT_TRUE(GetXmlNodeText(u"/SERTUP_INFO/Wide", small, 6));
    EXPECT_EQ(std::u16string(small), u"abcd");  // the pair does not fit and is not split
    WCHAR tiny[3] = {u'#', u'#', u'#'};
    // The 1100-character key is found although record fields hold only 1023 characters, so the key
    // is compared in full. With a size of 2, one "x" and the terminator fit.
    ASSERT_TRUE(GetXmlValueByKey(u"/SERTUP_INFO/Long", std::u16string(1100, u'k').c_str(), tiny, 2));
    EXPECT_EQ(std::u16string(tiny), u"x");
    // Index 2 lies past the size given, so it must keep its '#'.
    EXPECT_EQ(tiny[2], u'#');
}

// Once the document is dropped, every reader returns false and changes neither the buffer nor the
// vector.
TEST_F(SetupTest, WithoutADocumentEveryReaderRefusesAndTouchesNothing) {
    SetupDocument.reset();
    WCHAR text[16];
    lstrcpyW(text, u"untouched");
    std::vector<XmlNodeText> values(1);
    lstrcpyW(values[0].text, u"kept");
    EXPECT_FALSE(GetXmlNodeText(u"/SERTUP_INFO/CreateFolder/uisname", text));
    EXPECT_FALSE(GetXmlValueByKey(u"/SERTUP_INFO/DLL_NORMAL/source_dll", u"Pro", text));
    EXPECT_FALSE(SelectXmlValues(u"/SERTUP_INFO/CreateFolder/Folder/Dir", "", values));
    EXPECT_FALSE(GetXmlChildValues(u"/SERTUP_INFO/CreateFolder/Folder/Dir", "", values));
    EXPECT_FALSE(GetXmlValueListByKey(u"/SERTUP_INFO/DLL_NORMAL/source_dll", u"Pro", values));
    EXPECT_EQ(std::u16string(text), u"untouched");
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(std::u16string(values[0].text), u"kept");
}

// The bare root name is refused without touching the vector. A query pugixml cannot parse also
// returns false, but it empties the vector, unlike the text reader, which answers such a query
// with true and an empty text.
TEST_F(SetupTest, RootQueryLeavesTheVectorAsItWas) {
    std::vector<XmlNodeText> values(1);
    lstrcpyW(values[0].text, u"kept");
    EXPECT_FALSE(SelectXmlValues(u"SERTUP_INFO", "", values));
    EXPECT_FALSE(GetXmlChildValues(u"SERTUP_INFO", "", values));
    EXPECT_FALSE(GetXmlValueListByKey(u"SERTUP_INFO", u"", values));
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(std::u16string(values[0].text), u"kept");
    // A bad query is evaluated to nothing: the vector is emptied.
    EXPECT_FALSE(SelectXmlValues(u"//[", "", values));
    EXPECT_TRUE(values.empty());
}

}  // namespace
}  // namespace tam::test
