// Where a test saves a picture of what it drew, for a person to look at: in
// the folder $TAM_PICTURES_DIR names, where it is kept; without it, a test
// that needs the file for itself gets one of this process in the temporary
// folder, removed when the test ends, so that a test run leaves nothing
// behind, and a test that saves a picture only for a person saves none.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace tam::test {

// The folder that keeps the pictures tests take, when one is asked for.
inline std::optional<std::filesystem::path> PicturesFolder() {
    const char* folder = std::getenv("TAM_PICTURES_DIR");
    if (!folder || !*folder) return std::nullopt;
    return std::filesystem::path(folder);
}

class TestPicture {
public:
    explicit TestPicture(const std::string& name) {
        if (auto folder = PicturesFolder()) {
            path_ = *folder / name;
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
