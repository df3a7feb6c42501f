/*
 * Recognizes and writes program images: ReadProgramImage reads at most one byte past the size
 * limit, checks the first line for the marker, and sorts the second line into a layer program
 * ("@name") or a host path ("/..."), leaving any other file Unknown; ProgramImageText writes the
 * two lines it reads back.
 */
#include "machine/programimage.h"

#include <fstream>

namespace w32 {

namespace {

constexpr const char* kFirstLine = "#!tam-program";
// A program image is a few lines; anything longer is some other file.
constexpr std::streamsize kMaxImage = 4096;

}  // namespace

ProgramImage ReadProgramImage(const std::filesystem::path& hostFile) {
    std::ifstream in(hostFile, std::ios::binary);
    std::string text(size_t(kMaxImage) + 1, '\0');
    // One byte past kMaxImage is read so that a longer file shows itself: 4097 bytes read means it
    // is too long.
    in.read(text.data(), kMaxImage + 1);
    text.resize(size_t(in.gcount()));
    ProgramImage image;
    if (text.size() > size_t(kMaxImage)) return image;
    const size_t firstEnd = text.find('\n');
    if (firstEnd == std::string::npos || text.compare(0, firstEnd, kFirstLine) != 0) return image;
    size_t secondEnd = text.find('\n', firstEnd + 1);
    // A second line with no newline runs to the end of what was read.
    if (secondEnd == std::string::npos) secondEnd = text.size();
    std::string target = text.substr(firstEnd + 1, secondEnd - firstEnd - 1);
    // Drops a CR so that a file with CRLF endings still reads.
    if (!target.empty() && target.back() == '\r') target.pop_back();
    // "@" alone (size 1) stays Unknown; "@rundll32" gives Layer with target "rundll32".
    if (target.size() > 1 && target[0] == '@') {
        image.kind = ProgramImage::Kind::Layer;
        image.target = target.substr(1);
    } else if (!target.empty() && target[0] == '/') {
        image.kind = ProgramImage::Kind::Host;
        image.target = target;
    }
    return image;
}

std::string ProgramImageText(const std::string& target) { return std::string(kFirstLine) + "\n" + target + "\n"; }

}  // namespace w32
