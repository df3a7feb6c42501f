// The print tool's JSON reader (see jsonreader.h).
#include "jsonreader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace tamprint {

// Dereferences `tree_` without a check, so it needs a value that exists; the other accessors call
// Exists() before Type().
JsonValue::Kind JsonValue::Type() const { return tree_->At(node_).kind; }

bool JsonValue::IsNumber() const {
    if (!Exists()) return false;
    const Kind kind = Type();
    return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float;
}

std::string_view JsonValue::String() const { return IsString() ? tree_->Text(tree_->At(node_).string) : std::string_view(); }

bool JsonValue::Boolean() const { return IsBoolean() && tree_->At(node_).boolean; }

// Whole numbers are converted to double, so integers above 2^53 lose precision; for example
// 9007199254740993 reads back as 9007199254740992.
double JsonValue::Number() const {
    if (!Exists()) return 0;
    const JsonTree::Node& node = tree_->At(node_);
    switch (node.kind) {
        case Kind::Integer: return double(node.number.integer);
        case Kind::Unsigned: return double(node.number.whole);
        case Kind::Float: return node.number.real;
        default: return 0;
    }
}

// Only negative whole numbers are Kind::Integer, so "5" (Kind::Unsigned) gives 0 here; callers
// wanting any whole number must check IsUnsigned() and use Unsigned() for those.
int64_t JsonValue::Integer() const { return Exists() && Type() == Kind::Integer ? tree_->At(node_).number.integer : 0; }

uint64_t JsonValue::Unsigned() const { return IsUnsigned() ? tree_->At(node_).number.whole : 0; }

// For the streamed list in the root this is the number of entries handed on, even though none of
// them are linked under it.
size_t JsonValue::Size() const { return IsStructured() ? tree_->At(node_).count : 0; }

// An empty object or list keeps `first` at kNone, which becomes a value that does not exist and so
// ends iteration.
JsonValue JsonValue::First() const {
    if (!IsStructured()) return {};
    const uint32_t first = tree_->At(node_).first;
    return first == JsonTree::kNone ? JsonValue() : JsonValue(tree_, first);
}

JsonValue JsonValue::Next() const {
    if (!Exists()) return {};
    const uint32_t next = tree_->At(node_).next;
    return next == JsonTree::kNone ? JsonValue() : JsonValue(tree_, next);
}

std::string_view JsonValue::Key() const { return Exists() ? tree_->Text(tree_->At(node_).key) : std::string_view(); }

// A linear scan over the members. At most one member can match, because the reader stops at a key
// given twice.
JsonValue JsonValue::Find(std::string_view key) const {
    if (!IsObject()) return {};
    for (JsonValue member : *this)
        if (member.Key() == key) return member;
    return {};
}

// Walks `index` steps from the first entry, so each call is linear; indexing every entry in turn
// is quadratic, where the range loop is linear. An index past the end gives a value that does not
// exist.
JsonValue JsonValue::operator[](size_t index) const {
    JsonValue entry = First();
    for (size_t i = 0; i < index && entry.Exists(); ++i) entry = entry.Next();
    return entry;
}

size_t JsonValue::Start() const { return Exists() ? tree_->At(node_).start : 0; }

int JsonValue::Line() const {
    if (!IsStructured()) return 0;
    const std::string_view before = tree_->Source().substr(0, tree_->At(node_).start);
    return int(std::count(before.begin(), before.end(), '\n')) + 1;
}

std::string JsonValue::Dump() const {
    // Scalars are written by the JSON library, so that numbers and escapes
    // read as it writes them; lists and objects are walked here without
    // recursion, so that a deeply nested value cannot exhaust the stack.
    const auto scalar = [](JsonValue value) -> std::string {
        switch (value.Type()) {
            case Kind::Null: return "null";
            case Kind::Boolean: return value.Boolean() ? "true" : "false";
            case Kind::Integer: return nlohmann::json(value.Integer()).dump();
            case Kind::Unsigned: return nlohmann::json(value.Unsigned()).dump();
            case Kind::Float: return nlohmann::json(value.Number()).dump();
            case Kind::String: return nlohmann::json(std::string(value.String())).dump();
            default: return {};
        }
    };
    // A value that does not exist is written as JSON null rather than as an empty string.
    if (!Exists()) return "null";
    std::string text;
    struct Open {
        JsonValue container, next;
    };
    std::vector<Open> open;
    JsonValue value = *this;
    for (;;) {
        // Inside an object, each member's key is written before its value, as a JSON string
        // followed by a colon.
        if (!open.empty() && open.back().container.IsObject())
            text += nlohmann::json(std::string(value.Key())).dump() + ":";
        if (value.IsStructured()) {
            text += value.IsObject() ? '{' : '[';
            // The container is opened with its first member as the one due next; the inner loop
            // below writes its members one at a time.
            open.push_back(Open{value, value.First()});
        } else {
            text += scalar(value);
        }
        // The next value: the next entry of the innermost open container,
        // closing those that are done.
        for (;;) {
            if (open.empty()) return text;
            Open& top = open.back();
            if (top.next.Exists()) {
                // A comma goes before every entry except the container's first, found by comparing
                // node indices. For example, [1,2] is written as "[", "1", ",2", "]".
                if (top.next.node_ != top.container.First().node_) text += ',';
                value = top.next;
                top.next = top.next.Next();
                break;
            }
            // Once a container has no entries left, its bracket is closed and the loop moves on to
            // the entry after it in the enclosing container.
            text += top.container.IsObject() ? '}' : ']';
            open.pop_back();
        }
    }
}

namespace {

// Asks the JSON library what is wrong with a text this reader refused: it
// names the mistake and its place as users of the tool have always seen it.
class SyntaxErrorOnly : public nlohmann::json::json_sax_t {
public:
    // Every value callback returns true so that the library keeps reading; only parse_error
    // matters to this handler.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false stops the library at the first error, once its message has been kept.
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        message = e.what();
        // The library's messages start with their tag
        // ("[json.exception.parse_error.101] "); the user needs what follows.
        if (!message.empty() && message.front() == '[') {
            const size_t end = message.find("] ");
            // Everything up to and including "] " is removed, so only the library's description of
            // the mistake is left.
            if (end != std::string::npos) message.erase(0, end + 2);
        }
        return false;
    }
    std::string message;
};

// The arguments ask for strict reading, so anything after the value is an error, and for comments
// to be ignored, as this reader also allows them.
std::string DescribeSyntaxError(std::string_view text, size_t at) {
    SyntaxErrorOnly handler;
    nlohmann::json::sax_parse(text.begin(), text.end(), &handler, nlohmann::json::input_format_t::json, true, true);
    if (!handler.message.empty()) return handler.message;
    // Both readers take the same texts; should they ever differ, the place
    // is still named.
    const std::string_view before = text.substr(0, at);
    const size_t lineStart = before.rfind('\n');
    return "parse error at line " + std::to_string(std::count(before.begin(), before.end(), '\n') + 1) + ", column " +
           std::to_string(lineStart == std::string_view::npos ? at : at - lineStart - 1) + ": syntax error";
}

}  // namespace

// One reading of a text. It keeps its own stack of open objects and lists,
// so that a deeply nested text does not exhaust the program's.
class JsonParser {
public:
    // Clears the root tree's nodes and store, so whatever `root` held before is lost. The text
    // must outlive `root`, because spans and Source() refer to it.
    JsonParser(std::string_view text, std::string_view streamedKey, const JsonEntryFunction& entry, JsonTree& root)
        : text_(text), streamedKey_(streamedKey), onEntry_(entry), root_(root) {
        root_.text_ = entry_.text_ = text;
        root_.nodes_.clear();
        root_.store_.clear();
    }

    JsonReadResult Read() {
        JsonReadResult result;
        if (!ReadAll()) {
            // A key given twice also makes ReadAll fail, so `duplicate_` decides which of the two
            // kinds of failure is reported.
            result.kind = duplicate_ ? JsonReadResult::Kind::DuplicateKey : JsonReadResult::Kind::SyntaxError;
            result.text = duplicate_ ? duplicateKey_ : DescribeSyntaxError(text_, at_);
        }
        return result;
    }

private:
    // `tree` is the tree that holds the container's node. A streamed list's node is in the root,
    // while each of its entries goes into `entry_`.
    struct Frame {
        JsonTree* tree;
        uint32_t node;
        bool object;
        bool streaming = false;  // the list whose entries are handed on
        uint32_t last = JsonTree::kNone;
        // An object's keys, once it has many: finding a key given twice
        // stays linear in the object's size.
        std::unique_ptr<std::unordered_set<std::string>> keys;
    };
    // The set is built when a key arrives at an object that already has 15 members (count + 1 >=
    // 16).
    static constexpr size_t kKeysForASet = 16;

    // A NUL byte counts as the end, so whatever follows it is never read.
    bool AtEnd() const { return at_ >= text_.size() || text_[at_] == '\0'; }
    char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }

    bool ReadAll() {
        // A leading 0xEF byte is accepted only as the start of the full three-byte order mark;
        // otherwise the text is refused.
        if (Peek() == '\xEF') {
            if (text_.substr(0, 3) != "\xEF\xBB\xBF") return false;
            at_ = 3;
        }
        if (!SkipSpace()) return false;
        for (;;) {
            // A value is due; in the streamed list it starts an entry's tree.
            if (!stack_.empty() && stack_.back().streaming) {
                entry_.nodes_.clear();
                entry_.store_.clear();
            }
            bool closed = false;
            const char c = Peek();
            if (c == '{' || c == '[') {
                const bool object = c == '{';
                // Only a list that is the direct member named `streamedKey` of a root object
                // streams; lists nested deeper, or lists under any other key, are built in their
                // tree.
                const bool streams =
                    !object && stack_.size() == 1 && stack_.back().tree == &root_ && stack_.back().object &&
                    !streamedKey_.empty() && root_.Text(pendingKey_) == streamedKey_;
                // The tree is chosen before the frame is pushed, so the container's node goes into
                // its parent's tree; the first entry of a streamed list becomes node 0 of the
                // cleared `entry_`.
                JsonTree* tree = Target();
                const uint32_t node = Append(object ? JsonValue::Kind::Object : JsonValue::Kind::Array, at_);
                ++at_;
                stack_.push_back(Frame{tree, node, object, streams, JsonTree::kNone, nullptr});
                if (!SkipSpace()) return false;
                // An empty container is closed at once and goes on to the separator loop as a
                // finished value.
                if (Peek() == (object ? '}' : ']')) {
                    ++at_;
                    Close();
                    closed = true;
                } else if (object && !ReadKey()) {
                    return false;
                }
                // A container that is not empty has its first value due next, and for an object
                // that value's key has already been read.
                if (!closed) continue;
            } else if (!ReadScalar()) {
                return false;
            }
            // A value is done: a separator, the end of its container, or
            // the end of the text.
            for (;;) {
                if (!SkipSpace()) return false;
                // Once the top-level value is done, only space and comments may follow; any other
                // byte before the end makes the text refused.
                if (stack_.empty()) return AtEnd();
                const Frame& top = stack_.back();
                const char next = Peek();
                if (next == ',') {
                    ++at_;
                    if (!SkipSpace()) return false;
                    // After a comma in an object the next key is read here. A trailing comma such
                    // as "[1,]" fails when ']' is then tried as a value.
                    if (top.object && !ReadKey()) return false;
                    break;
                }
                // Anything other than a comma or the matching bracket is refused.
                if (next != (top.object ? '}' : ']')) return false;
                ++at_;
                Close();
            }
        }
    }

    // The tree a new value goes into: the root's, or the tree of the entry
    // of the streamed list it is in.
    JsonTree* Target() {
        if (stack_.empty()) return &root_;
        // Values nested inside an entry use the entry frame's own tree, which is `&entry_`,
        // because that frame was pushed with Target() as its tree.
        return stack_.back().streaming ? &entry_ : stack_.back().tree;
    }

    // A new value of the kind, starting at `start`, in the tree it belongs
    // to, as the last member or entry of the object or list it is in.
    uint32_t Append(JsonValue::Kind kind, size_t start) {
        Frame* parent = stack_.empty() ? nullptr : &stack_.back();
        // An entry of the streamed list is only counted on the list's root node; it is not linked,
        // because it lives in `entry_`.
        if (parent && parent->streaming) ++root_.nodes_[parent->node].count;
        JsonTree& tree = *Target();
        const uint32_t index = uint32_t(tree.nodes_.size());
        JsonTree::Node node;
        node.kind = kind;
        node.start = start;
        if (parent && !parent->streaming) {
            if (parent->object) node.key = pendingKey_;
            // The container is linked before push_back, because push_back may reallocate `nodes_`
            // and would leave `container` dangling.
            JsonTree::Node& container = tree.nodes_[parent->node];
            if (parent->last == JsonTree::kNone)
                container.first = index;
            else
                tree.nodes_[parent->last].next = index;
            ++container.count;
            parent->last = index;
        }
        tree.nodes_.push_back(node);
        return index;
    }

    // A value has been read whole: an entry of the streamed list is handed on.
    void Done() {
        // The count was raised when the entry started in Append, so count - 1 is its index; for
        // example, the third entry gives count 3 and index 2.
        if (!stack_.empty() && stack_.back().streaming) onEntry_(entry_.Root(), root_.nodes_[stack_.back().node].count - 1);
    }

    void Close() {
        // The frame is popped first, so that Done sees the enclosing frame and can tell whether a
        // whole streamed entry has just ended.
        stack_.pop_back();
        Done();
    }

    // A key, its colon and the space after it. A key given twice stops the
    // reading.
    bool ReadKey() {
        Frame& top = stack_.back();
        if (Peek() != '"') return false;
        JsonTree::Span key;
        // The key goes into the object's own tree, so its span resolves through that tree's text
        // or store.
        if (!ReadString(*top.tree, key)) return false;
        const std::string_view name = top.tree->Text(key);
        const JsonTree::Node& object = top.tree->nodes_[top.node];
        bool twice = false;
        if (top.keys) {
            twice = !top.keys->insert(std::string(name)).second;
        } else {
            // Below the threshold, duplicates are found by walking the members already read.
            // `object` stays valid because nothing is appended to `nodes_` during the walk.
            for (uint32_t member = object.first; member != JsonTree::kNone && !twice; member = top.tree->nodes_[member].next)
                twice = top.tree->Text(top.tree->nodes_[member].key) == name;
            // For example, when the 16th key arrives, count is 15; the set is filled with the 15
            // existing keys and this one, and later keys are checked in constant time.
            if (!twice && object.count + 1 >= kKeysForASet) {
                top.keys = std::make_unique<std::unordered_set<std::string>>();
                for (uint32_t member = object.first; member != JsonTree::kNone; member = top.tree->nodes_[member].next)
                    top.keys->insert(std::string(top.tree->Text(top.tree->nodes_[member].key)));
                top.keys->insert(std::string(name));
            }
        }
        if (twice) {
            duplicate_ = true;
            duplicateKey_ = std::string(name);
            return false;
        }
        // The key waits in `pendingKey_` until Append gives it to the member's value.
        pendingKey_ = key;
        if (!SkipSpace() || Peek() != ':') return false;
        ++at_;
        return SkipSpace();
    }

    bool ReadScalar() {
        const char c = Peek();
        if (c == '"') {
            JsonTree::Span span;
            const size_t start = at_;
            // The start offset is taken before the opening quote, so the node's start points at
            // the quote.
            if (!ReadString(*Target(), span)) return false;
            const uint32_t node = Append(JsonValue::Kind::String, start);
            Target()->nodes_[node].string = span;
            Done();
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9')) return ReadNumber();
        // Literals are matched as prefixes: "trueX" reads true and is then refused at 'X' by the
        // separator check.
        static constexpr std::string_view kLiterals[] = {"true", "false", "null"};
        for (const std::string_view literal : kLiterals) {
            if (text_.substr(at_, literal.size()) != literal) continue;
            const uint32_t node = Append(literal == "null" ? JsonValue::Kind::Null : JsonValue::Kind::Boolean, at_);
            Target()->nodes_[node].boolean = literal == "true";
            at_ += literal.size();
            Done();
            return true;
        }
        return false;
    }

    bool ReadNumber() {
        const size_t start = at_;
        const auto digits = [&] {
            const size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ > from;
        };
        const bool negative = Peek() == '-';
        if (negative) ++at_;
        // A leading zero stands alone, so "012" reads 0 and is then refused at '1'. "-" on its own
        // and "1." are refused for lack of digits.
        if (Peek() == '0')
            ++at_;
        else if (!digits())
            return false;
        bool whole = true;
        if (Peek() == '.') {
            ++at_;
            if (!digits()) return false;
            whole = false;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++at_;
            if (Peek() == '+' || Peek() == '-') ++at_;
            if (!digits()) return false;
            whole = false;
        }
        const char* first = text_.data() + start;
        const char* last = text_.data() + at_;
        JsonTree::Node number;
        number.kind = JsonValue::Kind::Float;
        // "-0" becomes Integer 0. A whole number that does not fit, such as -9223372036854775809
        // or 18446744073709551616, fails from_chars here and falls back to Float.
        if (whole && negative && std::from_chars(first, last, number.number.integer).ec == std::errc())
            number.kind = JsonValue::Kind::Integer;
        else if (whole && !negative && std::from_chars(first, last, number.number.whole).ec == std::errc())
            number.kind = JsonValue::Kind::Unsigned;
        if (number.kind == JsonValue::Kind::Float) {
            const auto read = std::from_chars(first, last, number.number.real);
            if (read.ec == std::errc::result_out_of_range) {
                // Too small a number is read as the nearest double (0 or a
                // subnormal); too large a one is refused.
                number.number.real = std::strtod(std::string(first, last).c_str(), nullptr);
            } else if (read.ec != std::errc()) {
                return false;
            }
            if (!std::isfinite(number.number.real)) return false;
        }
        const uint32_t node = Append(number.kind, start);
        Target()->nodes_[node].number = number.number;
        Done();
        return true;
    }

    // A string from its opening quote: its span in the text when it holds
    // no escape, else unescaped into the tree's store. Its bytes must be
    // well-formed UTF-8 without control characters.
    bool ReadString(JsonTree& tree, JsonTree::Span& span) {
        ++at_;
        const size_t begin = at_;
        bool stored = false;
        size_t storeStart = 0;
        const auto store = [&](size_t from, size_t to) {
            if (stored) tree.store_.append(text_.data() + from, to - from);
        };
        size_t runStart = begin;  // bytes not yet stored
        for (;;) {
            // A string with no closing quote before the end of the text is refused.
            if (at_ >= text_.size()) return false;
            const unsigned char c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                store(runStart, at_);
                span = stored ? JsonTree::Span{storeStart, tree.store_.size() - storeStart, true}
                              : JsonTree::Span{begin, at_ - begin, false};
                ++at_;
                return true;
            }
            // Raw control bytes are refused, tab, line breaks and NUL among them; they can only
            // appear as escapes.
            if (c < 0x20) return false;
            if (c < 0x80) {
                if (c != '\\') {
                    ++at_;
                    continue;
                }
                if (!stored) {
                    stored = true;
                    storeStart = tree.store_.size();
                }
                store(runStart, at_);
                if (!ReadEscape(tree.store_)) return false;
                runStart = at_;
                continue;
            }
            const size_t length = Utf8Length(at_);
            if (length == 0) return false;
            at_ += length;
        }
    }

    // The length of the well-formed UTF-8 sequence at `at` (of 2 to 4
    // bytes), or 0.
    size_t Utf8Length(size_t at) const {
        const auto byte = [&](size_t i) -> unsigned { return at + i < text_.size() ? static_cast<unsigned char>(text_[at + i]) : 0u; };
        const auto tail = [&](size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
            return byte(i) >= low && byte(i) <= high;
        };
        const unsigned lead = byte(0);
        if (lead >= 0xC2 && lead <= 0xDF) return tail(1) ? 2 : 0;
        if (lead == 0xE0) return tail(1, 0xA0) && tail(2) ? 3 : 0;
        if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) return tail(1) && tail(2) ? 3 : 0;
        if (lead == 0xED) return tail(1, 0x80, 0x9F) && tail(2) ? 3 : 0;
        if (lead == 0xF0) return tail(1, 0x90) && tail(2) && tail(3) ? 4 : 0;
        if (lead >= 0xF1 && lead <= 0xF3) return tail(1) && tail(2) && tail(3) ? 4 : 0;
        if (lead == 0xF4) return tail(1, 0x80, 0x8F) && tail(2) && tail(3) ? 4 : 0;
        return 0;
    }

    // An escape from its backslash, appended to `out` in UTF-8.
    bool ReadEscape(std::string& out) {
        ++at_;
        // An escape at the very end reads '\0' from Peek and is refused by the default case.
        const char c = Peek();
        ++at_;
        switch (c) {
            case '"': out += '"'; return true;
            case '\\': out += '\\'; return true;
            case '/': out += '/'; return true;
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'u': break;
            default: return false;
        }
        uint32_t code = 0;
        if (!Hex4(code)) return false;
        if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
        if (code >= 0xD800 && code <= 0xDBFF) {
            uint32_t low = 0;
            if (text_.substr(at_, 2) != "\\u") return false;
            at_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xF0 | (code >> 18));
            out += char(0x80 | ((code >> 12) & 0x3F));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
        return true;
    }

    // Accumulates into `code`, so the caller passes 0; fewer than four bytes left is refused
    // before any are read.
    bool Hex4(uint32_t& code) {
        if (at_ + 4 > text_.size()) return false;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = uint32_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = uint32_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = uint32_t(c - 'A' + 10);
            else
                return false;
            code = code * 16 + digit;
        }
        return true;
    }

    // White space and comments. A // comment ends at a line break or a NUL
    // byte; a /* comment must be closed.
    bool SkipSpace() {
        for (;;) {
            while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
                ++at_;
            if (Peek() != '/') return true;
            const char kind = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
            if (kind == '/') {
                at_ += 2;
                while (at_ < text_.size() && text_[at_] != '\n' && text_[at_] != '\r' && text_[at_] != '\0') ++at_;
                if (at_ < text_.size()) ++at_;
            } else if (kind == '*') {
                const size_t end = text_.find("*/", at_ + 2);
                if (end == std::string_view::npos) return false;
                if (text_.substr(at_ + 2, end - at_ - 2).find('\0') != std::string_view::npos) return false;
                at_ = end + 2;
            } else {
                // A '/' that does not start a comment is refused.
                return false;
            }
        }
    }

    std::string_view text_;
    size_t at_ = 0;
    std::string_view streamedKey_;
    // Only a reference is kept, so the function must outlive the parser, as it does in ReadJson.
    const JsonEntryFunction& onEntry_;
    JsonTree& root_;
    // Reused for every entry of the streamed list, so at most one entry's nodes are held at a
    // time.
    JsonTree entry_;
    std::vector<Frame> stack_;
    // The most recent key read; it labels the next value appended to an object.
    JsonTree::Span pendingKey_;
    bool duplicate_ = false;
    std::string duplicateKey_;
};

JsonReadResult ReadJson(std::string_view text, std::string_view streamedKey, const JsonEntryFunction& entry,
                        JsonTree& root) {
    // The parser is a temporary, but `root` keeps referring to `text`, which must outlive it.
    return JsonParser(text, streamedKey, entry, root).Read();
}

}  // namespace tamprint
