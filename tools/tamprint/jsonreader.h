// The reader of the print tool's JSON documents. It goes once over the
// text's bytes and builds no tree of the whole document: the entries of one
// list (the document's pages) are each read into a small tree of their own,
// handed on and dropped, so that reading a long document costs its pages'
// time and a page's memory.
//
// The text is JSON as RFC 8259 gives it, with // and /* */ comments where
// white space may stand, a UTF-8 byte order mark at the start, and a NUL
// byte taken as the end of the text. Strings must be UTF-8 and are given
// unescaped; a number without fraction or exponent is whole (signed only
// when negative) while it fits 64 bits; a number too large for a double is
// refused. A key given twice in one object stops the reading: the reader
// would otherwise have to choose one of the two.
//
// A syntax error is described as the JSON library of the Debian archive
// (nlohmann-json) describes it, with its line and column, by having that
// library read the text again up to the mistake: the words a user sees do
// not depend on which reader found it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tamprint {

class JsonTree;

// A value of a tree (an object, a list, a string, a number, true, false or
// null), valid as long as its tree is unchanged. A default value is none.
class JsonValue {
public:
    enum class Kind : uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Object, Array };

    JsonValue() = default;
    JsonValue(const JsonTree* tree, uint32_t node) : tree_(tree), node_(node) {}

    bool Exists() const { return tree_ != nullptr; }
    Kind Type() const;
    bool IsObject() const { return Exists() && Type() == Kind::Object; }
    bool IsArray() const { return Exists() && Type() == Kind::Array; }
    bool IsStructured() const { return IsObject() || IsArray(); }
    bool IsString() const { return Exists() && Type() == Kind::String; }
    bool IsBoolean() const { return Exists() && Type() == Kind::Boolean; }
    bool IsNumber() const;
    // A whole number: negative (Integer) or not (Unsigned).
    bool IsWhole() const { return Exists() && (Type() == Kind::Integer || Type() == Kind::Unsigned); }
    bool IsUnsigned() const { return Exists() && Type() == Kind::Unsigned; }

    std::string_view String() const;  // a string's text; empty for others
    bool Boolean() const;
    double Number() const;            // any number as a double
    int64_t Integer() const;          // a negative whole number
    uint64_t Unsigned() const;        // a whole number of 0 or more

    // An object's members or a list's entries.
    size_t Size() const;
    bool Empty() const { return Size() == 0; }
    // The first member or entry, and the one after this.
    JsonValue First() const;
    JsonValue Next() const;
    // A member's key.
    std::string_view Key() const;
    // The member of an object with the key, or none.
    JsonValue Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key).Exists(); }
    // The entry `index` of a list (its members in order for an object).
    JsonValue operator[](size_t index) const;

    // The offset of the value's first byte in the text.
    size_t Start() const;
    // The line the value's object or list starts on; 0 for other values.
    int Line() const;
    // The value as compact JSON text (as the JSON library writes it).
    std::string Dump() const;

    class Iterator {
    public:
        Iterator(const JsonTree* tree, uint32_t node) : tree_(tree), node_(node) {}
        JsonValue operator*() const { return JsonValue(tree_, node_); }
        Iterator& operator++() {
            const JsonValue next = JsonValue(tree_, node_).Next();
            tree_ = next.tree_;
            node_ = next.node_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return tree_ != other.tree_ || node_ != other.node_; }

    private:
        const JsonTree* tree_;
        uint32_t node_;
    };
    Iterator begin() const {
        const JsonValue first = First();
        return Iterator(first.tree_, first.node_);
    }
    Iterator end() const { return Iterator(nullptr, 0); }

private:
    const JsonTree* tree_ = nullptr;
    uint32_t node_ = 0;
};

// A tree of values read from a text, which it refers to: strings without
// escapes stay in the text, others are kept unescaped in the tree.
class JsonTree {
public:
    // Where a string's bytes lie: in the text, or in the tree's own store.
    struct Span {
        size_t offset = 0;
        size_t length = 0;
        bool stored = false;
    };
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Node {
        JsonValue::Kind kind = JsonValue::Kind::Null;
        bool boolean = false;
        size_t start = 0;     // the offset of its first byte in the text
        Span key;             // a member's key
        Span string;          // a string's text
        union {
            double real;
            int64_t integer;
            uint64_t whole;
        } number{};
        uint32_t first = kNone;  // an object's or list's first member or entry
        uint32_t next = kNone;   // the member or entry after this one
        uint32_t count = 0;      // an object's or list's members or entries
    };

    JsonValue Root() const { return nodes_.empty() ? JsonValue() : JsonValue(this, 0); }
    std::string_view Text(const Span& span) const {
        return std::string_view((span.stored ? store_.data() : text_.data()) + span.offset, span.length);
    }
    const Node& At(uint32_t node) const { return nodes_[node]; }
    std::string_view Source() const { return text_; }

private:
    friend class JsonParser;
    std::string_view text_;
    std::vector<Node> nodes_;
    std::string store_;
};

// The outcome of reading a text.
struct JsonReadResult {
    enum class Kind { Read, SyntaxError, DuplicateKey } kind = Kind::Read;
    std::string text;  // a syntax error's description ("parse error at line 2, column 5: ..."), or the key given twice
};

// Reads `text` into `root`. When the root is an object, the entries of the
// list under its member `streamedKey` are each read into a tree of their
// own and handed to `entry` with their index while the reading goes on; in
// `root` that list keeps no entries, only their count (Size()).
using JsonEntryFunction = std::function<void(JsonValue entry, size_t index)>;
JsonReadResult ReadJson(std::string_view text, std::string_view streamedKey, const JsonEntryFunction& entry,
                        JsonTree& root);

}  // namespace tamprint
