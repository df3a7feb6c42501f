// Deleting what installation copied into Windows folders: the COPYFILES
// groups of the style node below "Common", and the TWAIN files.
//
// A group's folder text follows the drive of the Windows folder ("C:" +
// "\Windows\System32\"), and the file name is the part of a source text
// after its last backslash, with "%Systembit%" standing for "x64" as in the
// copy.
#include <windows.h>

#include "setup/foundation/folders.h"
#include "setup/foundation/pathguard.h"
#include "setup/foundation/setupconfig.h"

#include <vector>

namespace {

// The file a group's folder text and a source text name on the drive;
// false for texts that do not name a file of a folder from the drive's root,
// and for a file that is a link or is reached through one.
bool TargetFile(const CString& drive, LPCWSTR folderText, LPCWSTR sourceText, size_t limit, CString& target) {
    const CString name = foundation::WithSystemBit(foundation::LastPathPart(sourceText));
    if (drive.GetLength() != 2 || !foundation::IsDriveFolderText(folderText) || !foundation::IsPlainFileName(name)) return false;
    target = foundation::JoinPath(drive + folderText, name);
    return size_t(target.GetLength()) <= limit && foundation::IsReachedWithoutLinks(target);
}

}  // namespace

void DeleteCopiedSystemFiles() {
    CString style;
    GetStyleNodeName(style);
    const CString groupQuery = CString(u"SERTUP_INFO/COPYFILES") + style + u"/Common";
    const CString drive = foundation::WindowsDrive();
    std::vector<XmlNodeText> groups, files;
    SelectXmlValues(groupQuery, "ID", groups);
    for (const XmlNodeText& group : groups) {
        // A group without an identifier would take the files of no group.
        if (!group.attributeValue[0]) continue;
        GetXmlValueListByKey(u"SERTUP_INFO/COPYFILES/sourcefile", group.attributeValue, files);
        for (const XmlNodeText& file : files) {
            CString target;
            if (!TargetFile(drive, group.text, file.text, 1023, target)) continue;
            DeleteFileW(target);
            OutputDebugStringW(u"pause wia services for delete");
            OutputDebugStringW(target);
        }
    }
}

void DeleteTwainFiles() {
    const CString drive = foundation::WindowsDrive();
    std::vector<XmlNodeText> targets, sources;
    SelectXmlValues(u"SERTUP_INFO/TwainFile/DstName", "", targets);
    SelectXmlValues(u"SERTUP_INFO/TwainFile/sourcefile", "", sources);
    for (const XmlNodeText& folder : targets) {
        for (const XmlNodeText& source : sources) {
            CString target;
            if (!TargetFile(drive, folder.text, source.text, 511, target)) continue;
            DeleteFileW(target);
            OutputDebugStringW(target);
        }
    }
}
