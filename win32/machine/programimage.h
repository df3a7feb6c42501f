// Programs the machine knows: a program image on the drive that is a small
// text file, "#!tam-program" on its first line and on its second the path
// of the host executable that runs as that program (or "@" and the name of
// a program of the layer itself, such as "@rundll32"). Because it is a file
// of the drive, a copy of it made by an installer runs too.
#pragma once
#include <filesystem>
#include <string>

namespace w32 {

struct ProgramImage {
    enum class Kind { Unknown, Host, Layer };
    Kind kind = Kind::Unknown;
    std::string target;  // the host executable, or the layer program's name
};

// What the image at `hostFile` is (Unknown for any other file).
ProgramImage ReadProgramImage(const std::filesystem::path& hostFile);
// The text of an image that runs `hostExecutable` (an absolute path), or,
// for a name starting with '@', the layer's program of that name.
std::string ProgramImageText(const std::string& target);

// The layer's programs.
constexpr const char* kRundll32Program = "rundll32";

}  // namespace w32
