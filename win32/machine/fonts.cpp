/*
 * Keeps the machine's standard font tables (host font files, face-name substitutes and font links)
 * and links the host files into a machine's font folder. The tables are constexpr arrays of static
 * storage, so the spans and pointers handed out below stay valid for the whole run and always list
 * entries in table order. FindStandardFont looks a font up by its folder file name.
 * LinkStandardFonts walks the same font table, so each font it links is one that FindStandardFont
 * can find by the link's name.
 */
#include "machine/fonts.h"

#include <system_error>

#include "machine/machine.h"
#include "machine/paths.h"
#include "machine/unicode.h"

namespace w32 {

namespace {

// The fonts of Debian's fonts-dejavu-core, fonts-liberation2 and
// fonts-wqy-microhei, under the names the packages give them.
constexpr StandardFont kFonts[] = {
    {u"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", u"DejaVu Sans (TrueType)"},
    {u"DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", u"DejaVu Sans Bold (TrueType)"},
    {u"DejaVuSansMono.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", u"DejaVu Sans Mono (TrueType)"},
    {u"DejaVuSansMono-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf",
     u"DejaVu Sans Mono Bold (TrueType)"},
    {u"DejaVuSerif.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", u"DejaVu Serif (TrueType)"},
    {u"DejaVuSerif-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
     u"DejaVu Serif Bold (TrueType)"},
    {u"LiberationSans-Regular.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
     u"Liberation Sans (TrueType)"},
    {u"LiberationSans-Bold.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
     u"Liberation Sans Bold (TrueType)"},
    {u"LiberationSans-Italic.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
     u"Liberation Sans Italic (TrueType)"},
    {u"LiberationSans-BoldItalic.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
     u"Liberation Sans Bold Italic (TrueType)"},
    {u"LiberationSerif-Regular.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
     u"Liberation Serif (TrueType)"},
    {u"LiberationSerif-Bold.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
     u"Liberation Serif Bold (TrueType)"},
    {u"LiberationSerif-Italic.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Italic.ttf",
     u"Liberation Serif Italic (TrueType)"},
    {u"LiberationSerif-BoldItalic.ttf", "/usr/share/fonts/truetype/liberation2/LiberationSerif-BoldItalic.ttf",
     u"Liberation Serif Bold Italic (TrueType)"},
    {u"LiberationMono-Regular.ttf", "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
     u"Liberation Mono (TrueType)"},
    {u"LiberationMono-Bold.ttf", "/usr/share/fonts/truetype/liberation2/LiberationMono-Bold.ttf",
     u"Liberation Mono Bold (TrueType)"},
    {u"LiberationMono-Italic.ttf", "/usr/share/fonts/truetype/liberation2/LiberationMono-Italic.ttf",
     u"Liberation Mono Italic (TrueType)"},
    {u"LiberationMono-BoldItalic.ttf", "/usr/share/fonts/truetype/liberation2/LiberationMono-BoldItalic.ttf",
     u"Liberation Mono Bold Italic (TrueType)"},
    {u"wqy-microhei.ttc", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
     u"WenQuanYi Micro Hei & WenQuanYi Micro Hei Mono (TrueType)"},
};

// The Liberation families have the metrics of the Windows core fonts they
// stand for, so text laid out for those keeps its line breaks. The Chinese,
// Japanese and Korean faces all go to the one CJK collection; those that are
// fixed-pitch on Windows (NSimSun, MingLiU, MS Gothic, MS Mincho and the
// "-Che" faces) to its face with fixed-width Latin letters.
constexpr StandardFontSubstitute kSubstitutes[] = {
    {u"Arial", u"Liberation Sans"},
    {u"Times New Roman", u"Liberation Serif"},
    {u"Courier New", u"Liberation Mono"},
    {u"Arial CE,238", u"Liberation Sans,238"},
    {u"Arial CYR,204", u"Liberation Sans,204"},
    {u"Arial Greek,161", u"Liberation Sans,161"},
    {u"Arial TUR,162", u"Liberation Sans,162"},
    {u"Times New Roman CE,238", u"Liberation Serif,238"},
    {u"Times New Roman CYR,204", u"Liberation Serif,204"},
    {u"Times New Roman Greek,161", u"Liberation Serif,161"},
    {u"Times New Roman TUR,162", u"Liberation Serif,162"},
    {u"Courier New CE,238", u"Liberation Mono,238"},
    {u"Courier New CYR,204", u"Liberation Mono,204"},
    {u"Courier New Greek,161", u"Liberation Mono,161"},
    {u"Courier New TUR,162", u"Liberation Mono,162"},
    {u"Helv", u"Liberation Sans"},
    {u"Helvetica", u"Liberation Sans"},
    {u"MS Shell Dlg", u"Liberation Sans"},
    {u"MS Shell Dlg 2", u"Liberation Sans"},
    {u"MS Sans Serif", u"Liberation Sans"},
    {u"Microsoft Sans Serif", u"Liberation Sans"},
    {u"System", u"Liberation Sans"},
    {u"Tahoma", u"Liberation Sans"},
    {u"Segoe UI", u"Liberation Sans"},
    {u"Verdana", u"Liberation Sans"},
    {u"Calibri", u"Liberation Sans"},
    {u"Times", u"Liberation Serif"},
    {u"Tms Rmn", u"Liberation Serif"},
    {u"MS Serif", u"Liberation Serif"},
    {u"Cambria", u"Liberation Serif"},
    {u"Georgia", u"Liberation Serif"},
    {u"Courier", u"Liberation Mono"},
    {u"Consolas", u"Liberation Mono"},
    {u"Lucida Console", u"Liberation Mono"},
    {u"Fixedsys", u"Liberation Mono"},
    {u"Terminal", u"Liberation Mono"},
    // Simplified Chinese.
    {u"SimSun", u"WenQuanYi Micro Hei"},
    {u"宋体", u"WenQuanYi Micro Hei"},
    {u"NSimSun", u"WenQuanYi Micro Hei Mono"},
    {u"新宋体", u"WenQuanYi Micro Hei Mono"},
    {u"SimHei", u"WenQuanYi Micro Hei"},
    {u"黑体", u"WenQuanYi Micro Hei"},
    {u"Microsoft YaHei", u"WenQuanYi Micro Hei"},
    {u"微软雅黑", u"WenQuanYi Micro Hei"},
    // Traditional Chinese.
    {u"MingLiU", u"WenQuanYi Micro Hei Mono"},
    {u"細明體", u"WenQuanYi Micro Hei Mono"},
    {u"PMingLiU", u"WenQuanYi Micro Hei"},
    {u"新細明體", u"WenQuanYi Micro Hei"},
    {u"Microsoft JhengHei", u"WenQuanYi Micro Hei"},
    // Japanese.
    {u"MS Gothic", u"WenQuanYi Micro Hei Mono"},
    {u"ＭＳ ゴシック", u"WenQuanYi Micro Hei Mono"},
    {u"MS PGothic", u"WenQuanYi Micro Hei"},
    {u"ＭＳ Ｐゴシック", u"WenQuanYi Micro Hei"},
    {u"MS UI Gothic", u"WenQuanYi Micro Hei"},
    {u"MS Mincho", u"WenQuanYi Micro Hei Mono"},
    {u"ＭＳ 明朝", u"WenQuanYi Micro Hei Mono"},
    {u"MS PMincho", u"WenQuanYi Micro Hei"},
    {u"ＭＳ Ｐ明朝", u"WenQuanYi Micro Hei"},
    {u"Meiryo", u"WenQuanYi Micro Hei"},
    {u"Yu Gothic", u"WenQuanYi Micro Hei"},
    // Korean.
    {u"Gulim", u"WenQuanYi Micro Hei"},
    {u"굴림", u"WenQuanYi Micro Hei"},
    {u"GulimChe", u"WenQuanYi Micro Hei Mono"},
    {u"굴림체", u"WenQuanYi Micro Hei Mono"},
    {u"Dotum", u"WenQuanYi Micro Hei"},
    {u"돋움", u"WenQuanYi Micro Hei"},
    {u"DotumChe", u"WenQuanYi Micro Hei Mono"},
    {u"Batang", u"WenQuanYi Micro Hei"},
    {u"바탕", u"WenQuanYi Micro Hei"},
    {u"BatangChe", u"WenQuanYi Micro Hei Mono"},
    {u"Malgun Gothic", u"WenQuanYi Micro Hei"},
};

// The faces dialogs and controls are drawn with, and the family they all
// draw with here, borrow the Chinese characters they lack from the CJK
// collection.
constexpr StandardFontLink kLinks[] = {
    {u"MS Shell Dlg", u"wqy-microhei.ttc,WenQuanYi Micro Hei"},
    {u"MS Shell Dlg 2", u"wqy-microhei.ttc,WenQuanYi Micro Hei"},
    {u"MS Sans Serif", u"wqy-microhei.ttc,WenQuanYi Micro Hei"},
    {u"Microsoft Sans Serif", u"wqy-microhei.ttc,WenQuanYi Micro Hei"},
    {u"Tahoma", u"wqy-microhei.ttc,WenQuanYi Micro Hei"},
    {u"Segoe UI", u"wqy-microhei.ttc,WenQuanYi Micro Hei"},
    {u"Arial", u"wqy-microhei.ttc,WenQuanYi Micro Hei"},
    {u"Liberation Sans", u"wqy-microhei.ttc,WenQuanYi Micro Hei"},
};

}  // namespace

// A view of the static table, not a copy. Every call returns the same entries in the same order,
// so anything built from them comes out the same on each machine.
std::span<const StandardFont> StandardFonts() { return kFonts; }

// Each entry names one face and one linked entry. A face with several linked faces would need
// several entries with the same face, and none here has more than one.
std::span<const StandardFontLink> StandardFontLinks() { return kLinks; }

// Entries are looked up by exact text only through their users. A charset suffix such as ",238" is
// part of the name, so "Arial CE,238" and "Arial" are separate entries.
std::span<const StandardFontSubstitute> StandardFontSubstitutes() { return kSubstitutes; }

// A linear scan over the table; the first entry whose file name matches by NamesEqual wins. The
// result points into the static table, so the caller must not free it. Null means the name is not
// a standard font.
const StandardFont* FindStandardFont(std::u16string_view fileName) {
    for (const auto& font : kFonts)
        if (NamesEqual(font.fileName, fileName)) return &font;
    return nullptr;
}

// hostFontsFolder is a host path: the folder that backs the machine's C:\Windows\Fonts. Fonts are
// linked in table order. If a link fails, the links made before it stay in place and the rest are
// not tried.
void LinkStandardFonts(const std::filesystem::path& hostFontsFolder) {
    for (const auto& font : kFonts) {
        // A fresh error_code for each font, so a failed check on one font does not carry over into
        // the next font's create_symlink test.
        std::error_code ec;
        // The error_code overload never throws. A host file that is missing, or whose status
        // cannot be read, gives false and is skipped, so a host without one of the packages still
        // gets the other fonts. is_regular_file follows symbolic links, so a package file that is
        // itself a link to a font still counts.
        if (!std::filesystem::is_regular_file(font.hostPath, ec)) continue;
        // The link takes the font's folder name, turned to UTF-8 for the host file system, for
        // example "DejaVuSans.ttf". It points at the absolute host path, so the link does not
        // depend on where the folder lies.
        const std::filesystem::path link = hostFontsFolder / ToUtf8(font.fileName);
        std::filesystem::create_symlink(font.hostPath, link, ec);
        // create_symlink fails when the link name already exists, so the folder must not yet hold
        // these names. Calling this twice on one folder throws at the first font whose host file
        // is present.
        if (ec)
            throw MachineError("cannot link " + link.string() + " to " + font.hostPath + ": " + ec.message());
    }
}

}  // namespace w32
