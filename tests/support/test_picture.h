// Where a test saves a picture of what it drew, for a person to look at: in
// the folder $TAM_PAINT_PNG_DIR names, where it is kept; without it, a file
// of this process in the temporary folder, removed when the test ends, so
// that a test run leaves nothing behind.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tam::test {

class TestPicture {
public:
    explicit TestPicture(const std::string& name) {
        if (const char* folder = std::getenv("TAM_PAINT_PNG_DIR"); folder && *folder) {
            path_ = std::filesystem::path(folder) / name;
            keep_ = true;
        } else {
            path_ = std::filesystem::temp_directory_path() / ("tam-picture-" + std::to_string(getpid()) + "-" + name);
        }
    }
    ~TestPicture() {
        std::error_code ec;
        if (!keep_) std::filesystem::remove(path_, ec);
    }
    TestPicture(const TestPicture&) = delete;
    TestPicture& operator=(const TestPicture&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

}  // namespace tam::test
