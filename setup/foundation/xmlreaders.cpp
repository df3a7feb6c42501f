// The five readers of the setup description. Each evaluates a wide XPath
// query on SetupDocument (converted to UTF-8, the document's own encoding)
// and hands back attribute values and node texts as UTF-16.
//
// A node's text is its own value when it is character data, else the value
// of its first character-data child, else empty: pugixml's xml_text.
#include <windows.h>

#include "setup/foundation/setupconfig.h"
#include "setup/foundation/textcopy.h"

#include <string>

pugi::xml_document SetupDocument;

namespace {

// The checks every reader makes first: a document with a root element, and a
// query that is not just the root element's name. Gives the query as UTF-8.
bool AcceptQuery(LPCWSTR query, std::string& utf8) {
    const pugi::xml_node root = SetupDocument.document_element();
    if (!root || !query) return false;
    utf8 = foundation::ToUtf8(query);
    return utf8 != root.name();
}

const char* NodeText(const pugi::xpath_node& found) {
    if (found.node()) return found.node().text().get();
    // A query may select an attribute: its text is its value.
    return found.attribute() ? found.attribute().value() : "";
}

const char* AttributeOf(const pugi::xml_node& node, const char* name) {
    if (!node || !name || !*name) return "";
    return node.attribute(name).value();
}

void Fill(WCHAR (&field)[1024], const char* utf8) {
    const std::u16string wide = foundation::FromUtf8(utf8);
    foundation::CopyCut(field, 1024, wide.data(), wide.size());
}

void Append(std::vector<XmlNodeText>& values, const char* attribute, const char* text) {
    XmlNodeText& record = values.emplace_back();
    Fill(record.attributeValue, attribute);
    Fill(record.text, text);
}

// The nodes a query selects; an expression pugixml cannot parse selects none.
pugi::xpath_node_set Select(const std::string& query) {
    try {
        return SetupDocument.select_nodes(query.c_str());
    } catch (const pugi::xpath_exception&) {
        return {};
    }
}

}  // namespace

bool SelectXmlValues(LPCWSTR query, const char* attributeName, std::vector<XmlNodeText>& values) {
    std::string utf8;
    if (!AcceptQuery(query, utf8)) return false;
    const pugi::xpath_node_set nodes = Select(utf8);
    values.clear();
    for (const pugi::xpath_node& found : nodes) Append(values, AttributeOf(found.node(), attributeName), NodeText(found));
    return !nodes.empty();
}

bool GetXmlChildValues(LPCWSTR query, const char* attributeName, std::vector<XmlNodeText>& values) {
    std::string utf8;
    if (!AcceptQuery(query, utf8)) return false;
    values.clear();
    pugi::xml_node node = SetupDocument.first_element_by_path(utf8.c_str(), '/');
    if (!node) return false;
    for (; node; node = node.next_sibling()) Append(values, AttributeOf(node, attributeName), node.text().get());
    return true;
}

bool GetXmlValueListByKey(LPCWSTR query, LPCWSTR key, std::vector<XmlNodeText>& values) {
    std::string utf8;
    if (!AcceptQuery(query, utf8)) return false;
    values.clear();
    const std::string wanted = foundation::ToUtf8(key);
    for (const pugi::xpath_node& found : Select(utf8))
        for (const pugi::xml_attribute& attribute : found.node().attributes())
            if (wanted == attribute.value()) Append(values, attribute.value(), NodeText(found));
    return !values.empty();
}

bool GetXmlValueByKey(LPCWSTR query, LPCWSTR key, LPWSTR buffer, size_t capacity) {
    std::string utf8;
    if (!buffer || capacity == 0 || !AcceptQuery(query, utf8)) return false;
    const std::string wanted = foundation::ToUtf8(key);
    for (const pugi::xpath_node& found : Select(utf8)) {
        for (const pugi::xml_attribute& attribute : found.node().attributes()) {
            if (wanted != attribute.value()) continue;
            const std::u16string text = foundation::FromUtf8(NodeText(found));
            foundation::CopyCut(buffer, capacity, text.data(), text.size());
            return true;
        }
    }
    return false;
}

bool GetXmlNodeText(LPCWSTR query, LPWSTR buffer, size_t capacity) {
    std::string utf8;
    if (!buffer || capacity == 0 || !AcceptQuery(query, utf8)) return false;
    pugi::xpath_node found;
    try {
        found = SetupDocument.select_node(utf8.c_str());
    } catch (const pugi::xpath_exception&) {
        found = {};
    }
    const std::u16string text = foundation::FromUtf8(found ? NodeText(found) : "");
    foundation::CopyCut(buffer, capacity, text.data(), text.size());
    return true;
}
