/*
 * Checks the shell's path questions against the machine's disk: whether a name exists, whether it
 * is a folder, and whether a folder is empty. The cases cover names in any case, null input, a
 * trailing backslash, files and missing paths given where a folder is expected, and junctions
 * followed to their targets.
 */
#include <gtest/gtest.h>
#include <shlwapi.h>

#include <filesystem>
#include <fstream>

#include "machine/links.h"
#include "support/machine_fixture.h"

namespace {

using PathOnDisk = tam::test::MachineTest;

TEST_F(PathOnDisk, ExistsAndDirectoryQuestions) {
    std::filesystem::create_directories(HostPath(u"C:\\Data\\Empty"));
    std::ofstream(HostPath(u"C:\\Data\\file.txt")) << "x";

    // The name matches in whatever case it is written.
    EXPECT_TRUE(PathFileExistsW(u"c:\\data\\FILE.txt"));
    EXPECT_TRUE(PathFileExistsW(u"C:\\Data"));
    EXPECT_FALSE(PathFileExistsW(u"C:\\Data\\none.txt"));
    EXPECT_FALSE(PathFileExistsW(nullptr));

    // PathIsDirectoryW answers the directory attribute value, not merely TRUE.
    EXPECT_EQ(PathIsDirectoryW(u"C:\\Data"), BOOL(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_FALSE(PathIsDirectoryW(u"C:\\Data\\file.txt"));
    EXPECT_FALSE(PathIsDirectoryW(u"C:\\Nothing"));

    EXPECT_TRUE(PathIsDirectoryEmptyW(u"C:\\Data\\Empty"));
    // A trailing backslash is accepted.
    EXPECT_TRUE(PathIsDirectoryEmptyW(u"C:\\Data\\Empty\\"));
    EXPECT_FALSE(PathIsDirectoryEmptyW(u"C:\\Data"));
    // A file is not an empty folder, and a missing path is not one either.
    EXPECT_FALSE(PathIsDirectoryEmptyW(u"C:\\Data\\file.txt"));
    EXPECT_FALSE(PathIsDirectoryEmptyW(u"C:\\Nothing"));
}

// A junction is as empty as the folder it leads to, and an empty folder
// holding only a link to a full one is not empty.
TEST_F(PathOnDisk, EmptinessLooksThroughLinks) {
    std::filesystem::create_directories(HostPath(u"C:\\Data\\Empty"));
    std::filesystem::create_directories(HostPath(u"C:\\Holder"));
    std::ofstream(HostPath(u"C:\\Data\\file.txt")) << "x";
    // Each call makes a junction at the first path leading to the second.
    w32::MakeJunction(u"C:\\ToEmpty", u"C:\\Data\\Empty");
    w32::MakeJunction(u"C:\\Holder\\ToData", u"C:\\Data");
    EXPECT_TRUE(PathIsDirectoryEmptyW(u"C:\\ToEmpty"));
    EXPECT_FALSE(PathIsDirectoryEmptyW(u"C:\\Holder\\ToData"));
    EXPECT_FALSE(PathIsDirectoryEmptyW(u"C:\\Holder"));
}

}  // namespace
