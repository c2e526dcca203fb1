/*
 * Parses JSON text into a flat array of nodes in document order, with names and strings packed
 * into one buffer. Two readers feed the same JsonDocBuilder: QuickReader goes first, and if it
 * gives up the document is reset and nlohmann's parser starts over. A container is followed
 * directly by its contents, and a node's `end` gives the index just past its subtree, which is how
 * JsonRef steps between siblings. A JsonRef is just a document pointer and an index, so refs and
 * the text views they return stop being valid when the document is parsed again or destroyed.
 */
#include "engine/assets/JsonDoc.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

namespace mp {

using json = nlohmann::json;

// Turns parser events into the flat node array.
class JsonDocBuilder : public nlohmann::json_sax<json> {
public:
    explicit JsonDocBuilder(JsonDoc& doc) : doc_(doc) {}

    bool null() override {
        leaf(JsonRef::Type::Null);
        return true;
    }
    // leaf returns a reference into nodes_, good until the next push may move the array, so the
    // value is stored at once. The comma then yields true, which tells the parser to carry on.
    bool boolean(bool v) override { return leaf(JsonRef::Type::Bool).b = v, true; }
    bool number_integer(number_integer_t v) override { return leaf(JsonRef::Type::Int).i = v, true; }
    bool number_unsigned(number_unsigned_t v) override { return leaf(JsonRef::Type::Uint).u = v, true; }
    bool number_float(number_float_t v, const string_t&) override { return leaf(JsonRef::Type::Float).f = v, true; }
    bool string(string_t& v) override { return text(v); }
    // Takes a view so QuickReader can pass a slice of its input. The characters are copied, and
    // the node holds an offset rather than a pointer because strings_ moves as it grows.
    bool text(std::string_view v) {
        JsonDoc::Node& n = leaf(JsonRef::Type::String);
        n.s.offset = static_cast<uint32_t>(doc_.strings_.size());
        n.s.length = static_cast<uint32_t>(v.size());
        doc_.strings_ += v;
        return true;
    }
    // JSON text has no binary values; returning false would stop the parse.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(JsonRef::Type::Object); }
    bool start_array(std::size_t) override { return open(JsonRef::Type::Array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override { return keyText(k); }
    // A name arrives before its value, so its place is held here until push creates the node it
    // belongs to.
    bool keyText(std::string_view k) {
        keyOffset_ = static_cast<uint32_t>(doc_.strings_.size());
        keyLength_ = static_cast<uint32_t>(k.size());
        doc_.strings_ += k;
        return true;
    }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) override {
        doc_.errorByte = byte;
        doc_.errorText = e.what();
        return false;
    }

private:
    // A leaf has no children, so its `end` is its own index plus one: the leaf at index 7 ends at
    // 8.
    JsonDoc::Node& leaf(JsonRef::Type t) {
        JsonDoc::Node& n = push(t);
        n.end = static_cast<uint32_t>(doc_.nodes_.size());
        return n;
    }
    // Adds a node, counts it in the innermost open container and gives it its name. For
    // {"a":[1,2]} the nodes are the object, the array named a, then 1 and 2; their ends are 4, 4,
    // 3 and 4, and the containers count 1 and 2.
    JsonDoc::Node& push(JsonRef::Type t) {
        if (!open_.empty()) {
            ++doc_.nodes_[open_.back()].count;
            if (doc_.nodes_[open_.back()].type == JsonRef::Type::Object) {
                pendingKeyOffset_ = keyOffset_;
                pendingKeyLength_ = keyLength_;
            } else {
                // Without this, array elements would carry the name of the last member read.
                pendingKeyOffset_ = pendingKeyLength_ = 0;
            }
        }
        JsonDoc::Node& n = doc_.nodes_.emplace_back();
        n.type = t;
        n.keyOffset = pendingKeyOffset_;
        n.keyLength = pendingKeyLength_;
        return n;
    }
    // The container's `end` stays 0 until close, when the size of its subtree is known.
    bool open(JsonRef::Type t) {
        push(t);
        open_.push_back(static_cast<uint32_t>(doc_.nodes_.size() - 1));
        return true;
    }
    bool close() {
        doc_.nodes_[open_.back()].end = static_cast<uint32_t>(doc_.nodes_.size());
        open_.pop_back();
        return true;
    }

    JsonDoc& doc_;
    // Indices of the containers still open, innermost last; indices stay right when nodes_ is
    // reallocated, pointers would not.
    std::vector<uint32_t> open_;
    // The last name read; the pending pair below is what push writes into the new node.
    uint32_t keyOffset_ = 0, keyLength_ = 0;
    uint32_t pendingKeyOffset_ = 0, pendingKeyLength_ = 0;
};

namespace {
// A direct reader for the plain JSON our files hold: ASCII text with the short escapes, numbers as
// JSON writes them, comments. It is several times quicker than the general parser, which start-up
// felt. Whatever else it meets (a \u escape, a byte beyond ASCII, a file that is not well formed)
// it gives up on, and the general parser reads the file instead: the same document, or its exact
// error.
class QuickReader {
public:
    // Keeps pointers into `text`, which must outlive the reader.
    QuickReader(const std::string& text, JsonDocBuilder& out)
        : p_(text.data()), end_(text.data() + text.size()), out_(out) {}

    // False means "not read here", not "malformed". Nodes may already have been added by then, so
    // the caller has to discard them. Anything left after the root value also counts as failure.
    bool read() {
        if (!space() || p_ == end_ || !value(0) || !space()) return false;
        return p_ == end_;
    }

private:
    // Bounds the recursion of value, object and array. The root is at depth 0, so a value at depth
    // 401 is left to the general parser.
    static constexpr int kMaxDepth = 400;

    // Skips white space and comments; false on a comment left open.
    bool space() {
        for (;;) {
            while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
            // A lone slash or any other character is left in place for the caller to refuse.
            if (end_ - p_ < 2 || p_[0] != '/') return true;
            if (p_[1] == '/') {
                p_ += 2;
                while (p_ < end_ && *p_ != '\n' && *p_ != '\r') {
                    if (static_cast<unsigned char>(*p_) >= 0x80) return false;
                    ++p_;
                }
            } else if (p_[1] == '*') {
                const char* close = nullptr;
                for (const char* q = p_ + 2; q + 1 < end_; ++q) {
                    if (static_cast<unsigned char>(*q) >= 0x80) return false;
                    if (q[0] == '*' && q[1] == '/') {
                        close = q;
                        break;
                    }
                }
                if (!close) return false;
                p_ = close + 2;
            } else {
                return true;
            }
        }
    }

    bool value(int depth) {
        if (p_ == end_ || depth > kMaxDepth) return false;
        switch (*p_) {
            case '{': return object(depth);
            case '[': return array(depth);
            // The view may point into scratch_, which the next string overwrites; text copies it
            // straight away.
            case '"': {
                std::string_view s;
                return string(s) && out_.text(s);
            }
            case 't': return word("true") && out_.boolean(true);
            case 'f': return word("false") && out_.boolean(false);
            case 'n': return word("null") && out_.null();
            // Whatever is left is tried as a number, which fails on its first character if that is
            // neither a minus sign nor a digit.
            default: return number();
        }
    }

    bool object(int depth) {
        ++p_;
        out_.start_object(0);
        if (!space()) return false;
        // The empty object is settled before the loop, so after a comma the loop insists on
        // another name and {"a":1,} is refused.
        if (p_ < end_ && *p_ == '}') {
            ++p_;
            return out_.end_object();
        }
        for (;;) {
            std::string_view k;
            if (p_ == end_ || *p_ != '"' || !string(k)) return false;
            // Handed over before the value is read, both because push needs the name first and
            // because reading a string value may overwrite scratch_.
            out_.keyText(k);
            if (!space() || p_ == end_ || *p_ != ':') return false;
            ++p_;
            if (!space() || !value(depth + 1) || !space() || p_ == end_) return false;
            if (*p_ == '}') {
                ++p_;
                return out_.end_object();
            }
            if (*p_ != ',') return false;
            ++p_;
            if (!space()) return false;
        }
    }

    bool array(int depth) {
        ++p_;
        out_.start_array(0);
        if (!space()) return false;
        if (p_ < end_ && *p_ == ']') {
            ++p_;
            return out_.end_array();
        }
        for (;;) {
            // After a comma a value must follow: in [1,] the bracket reaches number and is
            // refused.
            if (!value(depth + 1) || !space() || p_ == end_) return false;
            if (*p_ == ']') {
                ++p_;
                return out_.end_array();
            }
            if (*p_ != ',') return false;
            ++p_;
            if (!space()) return false;
        }
    }

    // A string at p_ (on its opening quote); `out` views the text or, with escapes, scratch_.
    bool string(std::string_view& out) {
        const char* start = ++p_;
        bool escaped = false;
        for (;; ++p_) {
            if (p_ == end_) return false;
            const unsigned char c = static_cast<unsigned char>(*p_);
            if (c == '"') break;
            // JSON does not allow raw control characters inside a string.
            if (c < 0x20 || c >= 0x80) return false;
            if (c == '\\') {
                escaped = true;
                // Steps over the escaped character so that \" does not end the string. The
                // character itself is judged in the second loop.
                if (++p_ == end_) return false;
            }
        }
        const char* stop = p_++;
        // Without escapes the view points straight into the input and nothing is copied here.
        if (!escaped) {
            out = std::string_view(start, static_cast<size_t>(stop - start));
            return true;
        }
        scratch_.clear();
        for (const char* q = start; q < stop; ++q) {
            if (*q != '\\') {
                scratch_ += *q;
                continue;
            }
            // Cannot run past `stop`: the first loop took escapes in pairs, so a backslash has its
            // partner before the closing quote.
            switch (*++q) {
                case '"': scratch_ += '"'; break;
                case '\\': scratch_ += '\\'; break;
                case '/': scratch_ += '/'; break;
                case 'b': scratch_ += '\b'; break;
                case 'f': scratch_ += '\f'; break;
                case 'n': scratch_ += '\n'; break;
                case 'r': scratch_ += '\r'; break;
                case 't': scratch_ += '\t'; break;
                default: return false;  // \u and anything unknown: the general parser's
            }
        }
        out = scratch_;
        return true;
    }

    // What follows the word is not looked at; "truex" fails afterwards, when the caller finds x
    // instead of a comma, a bracket or the end.
    bool word(const char* w) {
        const size_t n = std::strlen(w);
        if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, w, n) != 0) return false;
        p_ += n;
        return true;
    }

    // As JSON writes numbers; converted as the general parser converts them (whole numbers as
    // 64-bit integers while they fit, everything else by strtod).
    bool number() {
        const char* start = p_;
        bool negative = false, whole = true;
        if (p_ < end_ && *p_ == '-') {
            negative = true;
            ++p_;
        }
        if (p_ == end_ || !std::isdigit(static_cast<unsigned char>(*p_))) return false;
        // A leading zero stands alone: "012" is read as 0, and the caller then refuses the 1.
        if (*p_ == '0') ++p_;
        else
            while (p_ < end_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        if (p_ < end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !std::isdigit(static_cast<unsigned char>(*p_))) return false;
            while (p_ < end_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !std::isdigit(static_cast<unsigned char>(*p_))) return false;
            while (p_ < end_ && std::isdigit(static_cast<unsigned char>(*p_))) ++p_;
        }
        char token[64];
        const size_t n = static_cast<size_t>(p_ - start);
        // Tokens of 64 characters or more do not fit with their terminator and go to the general
        // parser.
        if (n >= sizeof token) return false;
        std::memcpy(token, start, n);
        token[n] = '\0';
        if (whole) {
            // strtoll and strtoull set errno on overflow but do not clear it on success, so an old
            // value would look like a failure.
            errno = 0;
            if (negative) {
                const long long v = std::strtoll(token, nullptr, 10);
                if (errno == 0) return out_.number_integer(v);
            } else {
                // 18446744073709551615 still fits; one more overflows and falls through to become
                // a double.
                const unsigned long long v = std::strtoull(token, nullptr, 10);
                if (errno == 0) return out_.number_unsigned(v);
            }
        }
        const double d = std::strtod(token, nullptr);
        if (!std::isfinite(d)) return false;  // the general parser reports the overflow
        std::string unused;
        return out_.number_float(d, unused);
    }

    const char* p_;
    const char* end_;
    JsonDocBuilder& out_;
    std::string scratch_;
};
}  // namespace

bool JsonDoc::parse(const std::string& text) {
    reset(text);
    JsonDocBuilder quick(*this);
    // When this fails, its half-built nodes are wiped by the reset in parseGeneral, which also
    // supplies the error position and text.
    if (QuickReader(text, quick).read()) return true;
    return parseGeneral(text);
}

void JsonDoc::reset(const std::string& text) {
    nodes_.clear();
    strings_.clear();
    // A first guess at the space needed, to save regrowth: 1200 characters reserve 116 nodes and
    // 400 bytes of strings. A low guess costs a reallocation, nothing more.
    nodes_.reserve(text.size() / 12 + 16);
    strings_.reserve(text.size() / 3);
    errorByte = 0;
    errorText.clear();
}

bool JsonDoc::parseGeneral(const std::string& text) {
    reset(text);
    JsonDocBuilder builder(*this);
    // The last two arguments refuse text after the root value and allow comments.
    bool ok = json::sax_parse(text, &builder, json::input_format_t::json, true, true);
    if (!ok) {
        // Dropping the partial nodes makes root() invalid, so a failed document cannot be walked.
        nodes_.clear();
        if (errorText.empty()) errorText = "malformed JSON";
    }
    return ok;
}

// Needs a valid ref; the is... tests check that before calling it.
JsonRef::Type JsonRef::type() const { return doc_->nodes_[index_].type; }

bool JsonRef::asBool() const { return isBool() && doc_->nodes_[index_].b; }

// The node's type tells which union member was written. Whole numbers beyond 2^53 may be rounded,
// and a value that is not a number gives 0.
double JsonRef::asDouble() const {
    if (!valid()) return 0;
    const auto& n = doc_->nodes_[index_];
    switch (n.type) {
        case Type::Int: return static_cast<double>(n.i);
        case Type::Uint: return static_cast<double>(n.u);
        case Type::Float: return n.f;
        default: return 0;
    }
}

bool JsonRef::asInt(int& out) const {
    if (!valid()) return false;
    const auto& n = doc_->nodes_[index_];
    // Judged by how the number was written: 3.0 is stored as Float and refused. `out` is left
    // alone on failure.
    if (n.type == Type::Int && n.i >= INT_MIN && n.i <= INT_MAX) {
        out = static_cast<int>(n.i);
        return true;
    }
    // Compared at 64 bits before narrowing, so 3000000000 is refused rather than wrapped to a
    // negative int.
    if (n.type == Type::Uint && n.u <= static_cast<uint64_t>(INT_MAX)) {
        out = static_cast<int>(n.u);
        return true;
    }
    return false;
}

bool JsonRef::asFloat(float& out) const {
    if (!isNumber()) return false;
    const double d = asDouble();
    // Written as a negated <= so that NaN, which fails every comparison, would be refused too.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

std::string_view JsonRef::text() const {
    if (!isString()) return {};
    const auto& n = doc_->nodes_[index_];
    return std::string_view(doc_->strings_).substr(n.s.offset, n.s.length);
}

uint32_t JsonRef::size() const { return isArray() || isObject() ? doc_->nodes_[index_].count : 0; }

// Steps from sibling to sibling, so the cost grows with i; past the end it gives an invalid ref.
JsonRef JsonRef::operator[](uint32_t i) const {
    uint32_t k = 0;
    for (JsonRef e : *this)
        if (k++ == i) return e;
    return {};
}

// Repeated names are all kept as nodes and the first one wins: {"a":1,"a":2} has size 2 and finds
// 1.
JsonRef JsonRef::find(std::string_view k) const {
    if (!isObject()) return {};
    for (JsonRef e : *this)
        if (e.key() == k) return e;
    return {};
}

// Needs a valid ref. The root and array elements have length 0 and give an empty view.
std::string_view JsonRef::key() const {
    const auto& n = doc_->nodes_[index_];
    return std::string_view(doc_->strings_).substr(n.keyOffset, n.keyLength);
}

JsonRef::Iterator& JsonRef::Iterator::operator++() {
    // Jumps over everything nested in the current value to its next sibling.
    index_ = doc_->nodes_[index_].end;
    return *this;
}

JsonRef::Iterator JsonRef::begin() const {
    if (!isArray() && !isObject()) return end();
    // The first child sits right after its container. In an empty container that index equals
    // `end`, so a loop does not start.
    return Iterator(doc_, index_ + 1);
}

JsonRef::Iterator JsonRef::end() const {
    // begin comes here too for an invalid ref, so looping over a missing member does nothing.
    if (!valid()) return Iterator(nullptr, 0);
    return Iterator(doc_, doc_->nodes_[index_].end);
}

}  // namespace mp
