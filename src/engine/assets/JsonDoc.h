#pragma once
// A read-only JSON document kept in one flat array of nodes. Big scene files are parsed straight
// into it (a quick reader of our own for plain files, nlohmann's event parser for anything else; no
// tree of maps), which makes reading and freeing them cheap.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mp {

class JsonDoc;

// A value inside a JsonDoc; invalid (a missing member) when doc is null.
class JsonRef {
public:
    enum class Type : uint8_t { Null, Bool, Int, Uint, Float, String, Array, Object };

    JsonRef() = default;
    JsonRef(const JsonDoc* doc, uint32_t index) : doc_(doc), index_(index) {}

    bool valid() const { return doc_ != nullptr; }
    Type type() const;
    bool isNull() const { return valid() && type() == Type::Null; }
    bool isBool() const { return valid() && type() == Type::Bool; }
    bool isNumber() const { return valid() && (type() == Type::Int || type() == Type::Uint || type() == Type::Float); }
    bool isInteger() const { return valid() && (type() == Type::Int || type() == Type::Uint); }
    bool isString() const { return valid() && type() == Type::String; }
    bool isArray() const { return valid() && type() == Type::Array; }
    bool isObject() const { return valid() && type() == Type::Object; }

    bool asBool() const;
    double asDouble() const;  // any number
    // False when not a whole number within int's range.
    bool asInt(int& out) const;
    // False when not a number or beyond float's range (1e39 would become infinity, and spread).
    bool asFloat(float& out) const;
    std::string_view text() const;  // strings
    std::string str() const { return std::string(text()); }

    // Arrays and objects.
    uint32_t size() const;
    JsonRef operator[](uint32_t i) const;  // arrays; walks, fine for short lists
    JsonRef find(std::string_view key) const;  // objects; invalid when absent
    bool contains(std::string_view key) const { return find(key).valid(); }
    std::string_view key() const;  // the member name, for values inside an object

    class Iterator {
    public:
        Iterator(const JsonDoc* doc, uint32_t index) : doc_(doc), index_(index) {}
        JsonRef operator*() const { return {doc_, index_}; }
        Iterator& operator++();
        bool operator!=(const Iterator& o) const { return index_ != o.index_; }

    private:
        const JsonDoc* doc_;
        uint32_t index_;
    };
    // The elements of an array or the member values of an object (key() names them).
    Iterator begin() const;
    Iterator end() const;

private:
    const JsonDoc* doc_ = nullptr;
    uint32_t index_ = 0;
};

class JsonDoc {
public:
    // Parses text (comments allowed). On failure returns false and sets errorByte (1-based, where
    // parsing stopped) and errorText (the parser's own explanation).
    bool parse(const std::string& text);
    // The general parser alone (parse uses it for what its quick reader leaves; tests hold the two
    // to the same documents).
    bool parseGeneral(const std::string& text);
    JsonRef root() const { return nodes_.empty() ? JsonRef() : JsonRef(this, 0); }
    size_t errorByte = 0;
    std::string errorText;

private:
    void reset(const std::string& text);
    friend class JsonRef;
    friend class JsonDocBuilder;
    struct Node {
        JsonRef::Type type = JsonRef::Type::Null;
        uint32_t end = 0;       // one past this node's subtree: its next sibling
        uint32_t count = 0;     // elements or members
        uint32_t keyOffset = 0;  // into strings_, for members of an object
        uint32_t keyLength = 0;
        union {
            bool b;
            int64_t i;
            uint64_t u;
            double f;
            struct {
                uint32_t offset, length;
            } s;
        };
        Node() : u(0) {}
    };
    std::vector<Node> nodes_;
    std::string strings_;
};

}  // namespace mp
