// Overlay form files: a form's full path, and the form's page found in a
// form file between the rotation mark behind the header and the last page
// end, whatever bytes of the header or the page's data look like marks.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "job_fixture.h"
#include "machine/debuglog.h"
#include "pcl6/gdi/spool/forms.h"

namespace tam::test {
namespace {

class FormFiles : public JobTest {
protected:
    std::u16string Folder() {
        WCHAR folder[MAX_PATH];
        EXPECT_TRUE(Form_GetFolder(folder));
        return folder;
    }
    // A form file of `data` behind the marker and `header`, opened for the merge.
    PDEV* OpenForm(const OverlayFormHeader& header, const Bytes& data) {
        const std::u16string path = u"C:\\form.dfd";
        std::ofstream out(HostPath(path), std::ios::binary);
        out.write("K731MOverlayStart", FORM_MARKER_SIZE);
        out.write(reinterpret_cast<const char*>(&header), sizeof(header));
        out.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        out.close();
        PDEV* pdev = StartJob();
        pdev->Job.State.Forms.FormReadHandle =
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(pdev->Job.State.Forms.FormReadHandle, INVALID_HANDLE_VALUE);
        return pdev;
    }
};

TEST_F(FormFiles, FormsFolderAndFullPaths) {
    const std::u16string folder = Folder();
    EXPECT_TRUE(folder == u"C:\\Users\\Public\\Brevant\\Form" ||
                folder == u"C:\\ProgramData\\Documents\\Brevant\\Form")
        << w32::ToUtf8(folder);
    const struct {
        const char16_t* name;
        std::u16string path;
    } cases[] = {
        {u"C:\\forms\\logo", u"C:\\forms\\logo"},  // a drive path stands
        {u" logo", u" logo"},                      // so does a name beginning with a space
        {u"logo", folder + u"\\logo"},
        {u"\\logo", folder + u"\\logo"},           // no doubled separator
    };
    for (const auto& c : cases) {
        WCHAR path[MAX_PATH];
        ASSERT_TRUE(Form_FullPath(c.name, path)) << w32::ToUtf8(c.name);
        EXPECT_EQ(std::u16string(path), c.path);
    }
    WCHAR path[MAX_PATH];
    EXPECT_FALSE(Form_FullPath(std::u16string(MAX_PATH, u'a').c_str(), path));
}

TEST_F(FormFiles, APathTooLongForTheSettingsLeavesTheJobWithoutItsForm) {
    PDEV* pdev = StartJob();
    pdev->Job.JobDevmode.priv.OverlayMode = 2;
    // Within the field as a name, past it with the folder in front.
    std::u16string name(250, u'n');
    lstrcpynW(pdev->Job.JobDevmode.priv.FormName, name.c_str(), 256);
    UINT32 flags = 0;
    Form_PrepareJob(pdev, &flags);
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(pdev->Job.State.Forms.FormPath[0], 0);

    lstrcpynW(pdev->Job.JobDevmode.priv.FormName, u"logo", 256);
    Form_PrepareJob(pdev, &flags);
    EXPECT_EQ(flags, UINT32(OUTF_FORM_RECORD));
    // The job keeps the full path in its own state; its settings keep the name.
    EXPECT_EQ(std::u16string(pdev->Job.State.Forms.FormPath), Folder() + u"\\logo");
    EXPECT_EQ(std::u16string(pdev->Job.JobDevmode.priv.FormName), u"logo");
}

TEST_F(FormFiles, ThePageLiesBetweenTheRotationMarkAndTheLastPageEnd) {
    OverlayFormHeader header{};
    // Header fields whose bytes read as a rotation mark.
    header.FormWidth = 0x007629F8;
    const Bytes data = Hex(
        "74 D3 60 00 60 00 F8 2A 75 C3 00 00 F8 29 76"  // origin and rotation: the page starts behind them
        " C8 C1 06 00 C1 00 00 F8 31 44"                  // image data that looks like a page end
        " 86 C1 01 00 F8 31 44"                           // the page's own end
        " 49 41");                                        // the session's end behind it
    PDEV* pdev = OpenForm(header, data);
    DWORD start = 0, length = 0;
    ASSERT_TRUE(Spool_FindPageMarks(pdev, &start, &length));
    EXPECT_EQ(start, DWORD(FORM_DATA_OFFSET + 15));
    EXPECT_EQ(length, DWORD(11));  // up to the PageCopies of the last end
    EXPECT_EQ(pdev->Job.State.Forms.FormHeader.FormWidth, 0x007629F8);
    CloseHandle(pdev->Job.State.Forms.FormReadHandle);
    pdev->Job.State.Forms.FormReadHandle = nullptr;
}

TEST_F(FormFiles, AFileWithoutItsMarksHasNoPage) {
    for (const char* data : {"74 D3 60 00 60 00 F8 2A 75 C1 01 00 F8 31 44", "D3 60 00 60 00 F8 2A 75 C3 00 00 F8 29 76 86"}) {
        PDEV* pdev = OpenForm(OverlayFormHeader{}, Hex(data));
        DWORD start = 1, length = 1;
        EXPECT_FALSE(Spool_FindPageMarks(pdev, &start, &length));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(length, 0u);
        // The missing mark is reported as an internal check of the job.
        EXPECT_TRUE(pdev->Job.JobFlags & JOBF_CHECK_REPORTED);
        CloseHandle(pdev->Job.State.Forms.FormReadHandle);
        pdev->Job.State.Forms.FormReadHandle = nullptr;
    }
}

}  // namespace
}  // namespace tam::test
