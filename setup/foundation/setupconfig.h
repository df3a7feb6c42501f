// The setup description "SetupCFG.xml": the one document that holds it for
// the whole run, the readers through which every part of Setup queries it by
// XPath, and the values read from it at start-up.
//
// Queries are wide XPath texts; "/SERTUP_INFO/..." and "SERTUP_INFO/..." name
// the same elements. Queries, keys and texts travel as UTF-8 inside the
// document, so keys and values outside ASCII are found and read back as they
// are. A query that pugixml cannot parse answers as a query that matched
// nothing. Every buffer a reader fills is given with its capacity in WCHAR
// (terminator included); a longer text is cut, never written past the end.
#pragma once
#include <windows.h>

#include <afx.h>

#include <pugixml.hpp>

#include <cstddef>
#include <vector>

// One node that a list reader found: the value of the requested attribute
// (or of the attribute that matched the key) and the node's text, each cut
// to 1023 characters.
struct XmlNodeText {
    WCHAR attributeValue[1024];
    WCHAR text[1024];
};

// The setup description, loaded once by LoadSetupConfig and only read after.
extern pugi::xml_document SetupDocument;
// The product heading (Headingline/Content) that replaces "%Text%" in texts.
extern WCHAR HeadingText[1024];
// MultiFunc/Type: "1" marks a multifunction model.
extern WCHAR MultiFuncType[256];
// The folder that holds the installation files, without a final backslash.
// The install wizard sets it before anything reads it.
extern WCHAR InstallSourceFolder[264];

// Loads "SetupCFG.xml" from the program's own folder into SetupDocument. A
// file that is missing or not well-formed ends the process with exit code 1
// after writing "XMLload fail" to the debugger output.
void LoadSetupConfig();
// Reads HeadingText and MultiFuncType from the loaded description.
void LoadHeadingText();
void LoadMultiFuncType();
// Copies InstallSourceFolder\Setup\SetupCFG.xml into the installed program
// folder (system folder, the CreateFolder/Folder/Dir levels, uisname).
void CopySetupConfig();
// "/XPSTYLE" for the XP-era systems (GetOsVersionId 7, 8, 12, 14), else
// "/W7STYLE".
void GetStyleNodeName(CString& styleNode);

// The readers. Each first requires a loaded document, and refuses a query
// that names only the root element ("SERTUP_INFO"); a refused call answers
// false and leaves the caller's output as it was.
//
// Every node the query selects, in document order, with its value of the
// attribute (empty name: none) and its text. The vector is emptied once the
// query has been evaluated.
bool SelectXmlValues(LPCWSTR query, const char* attributeName, std::vector<XmlNodeText>& values);
// The first element on the path and every sibling node that follows it,
// whatever its name, each with its value of the attribute and its text.
bool GetXmlChildValues(LPCWSTR query, const char* attributeName, std::vector<XmlNodeText>& values);
// One record for every attribute (of any name) of every selected node whose
// value equals the key exactly: that value and the node's text.
bool GetXmlValueListByKey(LPCWSTR query, LPCWSTR key, std::vector<XmlNodeText>& values);
// The text of the first selected node that has an attribute equal to the
// key; false, and the buffer untouched, when none has.
bool GetXmlValueByKey(LPCWSTR query, LPCWSTR key, LPWSTR buffer, size_t capacity);
// The text of the first selected node; the empty text when nothing matched
// (still true).
bool GetXmlNodeText(LPCWSTR query, LPWSTR buffer, size_t capacity);

template <size_t N>
bool GetXmlValueByKey(LPCWSTR query, LPCWSTR key, WCHAR (&buffer)[N]) {
    return GetXmlValueByKey(query, key, buffer, N);
}
template <size_t N>
bool GetXmlNodeText(LPCWSTR query, WCHAR (&buffer)[N]) {
    return GetXmlNodeText(query, buffer, N);
}
