/*
 * Turns an INF file's bytes into sections of split lines, in two passes. Load reads the bytes with
 * ReadFileBytes and decodes them with DecodeText. Parse first gathers each section's raw lines,
 * joining continuations and merging sections whose folded names match. It then builds the string
 * table from [Strings], and only after that splits every line with SplitLine and Field, so %name%
 * resolves wherever [Strings] sits in the file. index_ maps folded names to positions in
 * sections_, which Section, Fields and Value look up.
 */
#include "setupapi/inffile.h"

#include <algorithm>

#include "machine/paths.h"

namespace w32::setup {

namespace {

// A raw line: the text before any comment, with its quoting kept, so that
// fields can be split after the sections are known.
struct RawLine {
    std::u16string text;
};

// A carriage return counts as blank, so trimming also removes the \r that a CRLF line end leaves
// after the text is split at \n.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == 0x1A; }

std::u16string_view Trim(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The line without its comment (";" outside quotes).
std::u16string_view StripComment(std::u16string_view line) {
    // Each quote toggles the state, so a doubled "" inside quotes toggles twice and changes
    // nothing; k = "a;b" ; note yields k = "a;b".
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == u'"') quoted = !quoted;
        if (line[i] == u';' && !quoted) return line.substr(0, i);
    }
    return line;
}

// One field: quotes removed ("" inside quotes is one quote) and %name%
// replaced; blanks outside quotes at either end are dropped.
std::u16string Field(std::u16string_view raw, const std::unordered_map<std::u16string, std::u16string>* strings) {
    raw = Trim(raw);
    std::u16string out;
    bool quoted = false;
    for (size_t i = 0; i < raw.size(); ++i) {
        char16_t c = raw[i];
        if (c == u'"') {
            // Inside quotes, "say ""hi""" gives say "hi".
            if (quoted && i + 1 < raw.size() && raw[i + 1] == u'"') {
                out += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
            continue;
        }
        if (c == u'%' && strings) {
            // A percent sign with no closing one later is copied as an ordinary character.
            size_t close = raw.find(u'%', i + 1);
            if (close != std::u16string_view::npos) {
                std::u16string_view name = raw.substr(i + 1, close - i - 1);
                // "%%" gives one percent sign, so 50%% becomes 50%.
                if (name.empty()) {
                    out += u'%';
                } else {
                    auto it = strings->find(FoldInfName(name));
                    // An unknown name stays as it is written, as Windows leaves it.
                    out += it != strings->end() ? it->second : std::u16string(raw.substr(i, close - i + 1));
                }
                // Scanning resumes after the closing percent sign, so substituted text is never
                // scanned again.
                i = close;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Splits at the first "=" and at commas, outside quotes.
InfLine SplitLine(std::u16string_view text, const std::unordered_map<std::u16string, std::u16string>* strings) {
    InfLine line;
    bool quoted = false;
    size_t start = 0;
    std::vector<std::u16string_view> raw;
    // The loop runs to text.size() inclusive so that the last piece is emitted at the end.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] == u'"') quoted = !quoted;
        if (i == text.size() || (!quoted && text[i] == u',') ||
            (!quoted && text[i] == u'=' && !line.hasKey && raw.empty())) {
            if (i < text.size() && text[i] == u'=') {
                line.hasKey = true;
                line.key = Field(text.substr(start, i - start), strings);
            } else {
                raw.push_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    // Fields are unquoted and substituted after splitting, so a comma inside a substituted string
    // never splits a field.
    for (auto part : raw) line.fields.push_back(Field(part, strings));
    // A line "key =" has one empty field.
    return line;
}

}  // namespace

std::u16string FoldInfName(std::u16string_view name) {
    std::u16string folded(name);
    for (auto& c : folded) c = FoldNameChar(c);
    return folded;
}

bool SameInfName(std::u16string_view a, std::u16string_view b) { return NamesEqual(a, b); }

DWORD ReadFileBytes(const std::u16string& path, std::string& bytes) {
    bytes.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // Nothing to close here; the open's error is returned as it is.
    if (file == INVALID_HANDLE_VALUE) return GetLastError();
    char buffer[65536];
    DWORD read = 0;
    DWORD status = ERROR_SUCCESS;
    while (true) {
        // On a read error, the bytes read so far stay in bytes beside the error status.
        if (!ReadFile(file, buffer, sizeof(buffer), &read, nullptr)) {
            status = GetLastError();
            break;
        }
        if (read == 0) break;
        bytes.append(buffer, read);
        // INF files are small; anything past 64 MB is not one.
        if (bytes.size() > (64u << 20)) {
            status = ERROR_FILE_INVALID;
            break;
        }
    }
    CloseHandle(file);
    return status;
}

std::u16string DecodeText(const std::string& bytes) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // A trailing odd byte is dropped: with 5 bytes, bytes 2 and 3 make one unit and byte 4 is
    // ignored.
    if (bytes.size() >= 2 && ((byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF))) {
        bool big = byte(0) == 0xFE;
        std::u16string text;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += big ? char16_t((byte(i) << 8) | byte(i + 1)) : char16_t((byte(i + 1) << 8) | byte(i));
        return text;
    }
    UINT codePage = CP_ACP;
    size_t start = 0;
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        codePage = CP_UTF8;
        start = 3;
    }
    // An empty body, such as a BOM alone, returns early without converting zero bytes.
    if (bytes.size() == start) return {};
    int length = MultiByteToWideChar(codePage, 0, bytes.data() + start, int(bytes.size() - start), nullptr, 0);
    // If the conversion fails, length is 0 and the text is empty.
    std::u16string text(size_t(std::max(length, 0)), u'\0');
    if (length > 0)
        MultiByteToWideChar(codePage, 0, bytes.data() + start, int(bytes.size() - start), text.data(), length);
    return text;
}

DWORD InfFile::Load(const std::u16string& path) {
    std::string bytes;
    // On a read error Parse is not called, so sections from an earlier load stay.
    if (DWORD status = ReadFileBytes(path, bytes)) return status;
    Parse(DecodeText(bytes));
    return ERROR_SUCCESS;
}

void InfFile::Parse(std::u16string_view text) {
    // Parse replaces everything; a second call does not merge with the first.
    sections_.clear();
    index_.clear();
    // First the sections with their raw lines, continuations joined.
    std::vector<std::pair<std::u16string, std::vector<RawLine>>> raw;
    std::unordered_map<std::u16string, size_t> rawIndex;
    std::vector<RawLine>* current = nullptr;
    std::u16string pending;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == std::u16string_view::npos) end = text.size();
        std::u16string_view line = Trim(StripComment(text.substr(start, end - start)));
        start = end + 1;
        if (!line.empty() && line.back() == u'\\' && start <= text.size()) {
            pending += line.substr(0, line.size() - 1);
            continue;
        }
        // Pieces are trimmed before they are joined, so "a,\" followed by "  b" gives "a,b".
        std::u16string whole = pending + std::u16string(line);
        pending.clear();
        std::u16string_view trimmed = Trim(whole);
        if (trimmed.empty()) continue;
        if (trimmed.front() == u'[') {
            size_t close = trimmed.find(u']');
            // Text after "]" is ignored; with no "]" the rest of the line is the name.
            std::u16string name(Trim(trimmed.substr(1, close == std::u16string_view::npos ? std::u16string_view::npos
                                                                                          : close - 1)));
            std::u16string folded = FoldInfName(name);
            auto it = rawIndex.find(folded);
            // A repeated [X] adds its lines to the first [X], keeping that one's spelling.
            if (it == rawIndex.end()) {
                it = rawIndex.emplace(folded, raw.size()).first;
                raw.emplace_back(name, std::vector<RawLine>());
            }
            current = &raw[it->second].second;
            continue;
        }
        // Lines before the first section belong to none.
        if (current) current->push_back(RawLine{std::u16string(trimmed)});
    }

    std::unordered_map<std::u16string, std::u16string> strings;
    if (auto it = rawIndex.find(u"STRINGS"); it != rawIndex.end()) {
        for (const auto& line : raw[it->second].second) {
            // String values are read without substitution, so a %x% inside one stays literal.
            InfLine split = SplitLine(line.text, nullptr);
            if (!split.hasKey) continue;
            // A string's value is its text with the quotes taken off.
            size_t equals = line.text.find(u'=');
            // emplace keeps the first definition of a name that appears twice.
            strings.emplace(FoldInfName(split.key), Field(std::u16string_view(line.text).substr(equals + 1), nullptr));
        }
    }
    for (auto& [name, lines] : raw) {
        // sections_ keeps the order in which the sections first appear.
        index_.emplace(FoldInfName(name), sections_.size());
        std::vector<InfLine> parsed;
        for (const auto& line : lines) parsed.push_back(SplitLine(line.text, &strings));
        sections_.emplace_back(name, std::move(parsed));
    }
}

bool InfFile::HasSection(std::u16string_view name) const { return index_.count(FoldInfName(name)) != 0; }

const std::vector<InfLine>* InfFile::Section(std::u16string_view name) const {
    auto it = index_.find(FoldInfName(name));
    // The pointer points into sections_ and is valid only until the next Parse or Load.
    return it == index_.end() ? nullptr : &sections_[it->second].second;
}

std::vector<std::u16string> InfFile::Fields(std::u16string_view section, std::u16string_view key) const {
    const auto* lines = Section(section);
    if (!lines) return {};
    for (const auto& line : *lines)
        if (line.hasKey && SameInfName(line.key, key)) return line.fields;
    return {};
}

std::u16string InfFile::Value(std::u16string_view section, std::u16string_view key) const {
    auto fields = Fields(section, key);
    // A "key =" line has one empty field, so it too gives an empty string.
    return fields.empty() ? std::u16string() : fields.front();
}

}  // namespace w32::setup
