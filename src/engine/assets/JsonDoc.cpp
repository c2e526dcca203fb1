#include "engine/assets/JsonDoc.h"

#include <climits>
#include <cmath>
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
    bool boolean(bool v) override { return leaf(JsonRef::Type::Bool).b = v, true; }
    bool number_integer(number_integer_t v) override { return leaf(JsonRef::Type::Int).i = v, true; }
    bool number_unsigned(number_unsigned_t v) override { return leaf(JsonRef::Type::Uint).u = v, true; }
    bool number_float(number_float_t v, const string_t&) override { return leaf(JsonRef::Type::Float).f = v, true; }
    bool string(string_t& v) override {
        JsonDoc::Node& n = leaf(JsonRef::Type::String);
        n.s.offset = static_cast<uint32_t>(doc_.strings_.size());
        n.s.length = static_cast<uint32_t>(v.size());
        doc_.strings_ += v;
        return true;
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(JsonRef::Type::Object); }
    bool start_array(std::size_t) override { return open(JsonRef::Type::Array); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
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
    JsonDoc::Node& leaf(JsonRef::Type t) {
        JsonDoc::Node& n = push(t);
        n.end = static_cast<uint32_t>(doc_.nodes_.size());
        return n;
    }
    JsonDoc::Node& push(JsonRef::Type t) {
        if (!open_.empty()) {
            ++doc_.nodes_[open_.back()].count;
            if (doc_.nodes_[open_.back()].type == JsonRef::Type::Object) {
                pendingKeyOffset_ = keyOffset_;
                pendingKeyLength_ = keyLength_;
            } else {
                pendingKeyOffset_ = pendingKeyLength_ = 0;
            }
        }
        JsonDoc::Node& n = doc_.nodes_.emplace_back();
        n.type = t;
        n.keyOffset = pendingKeyOffset_;
        n.keyLength = pendingKeyLength_;
        return n;
    }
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
    std::vector<uint32_t> open_;
    uint32_t keyOffset_ = 0, keyLength_ = 0;
    uint32_t pendingKeyOffset_ = 0, pendingKeyLength_ = 0;
};

bool JsonDoc::parse(const std::string& text) {
    nodes_.clear();
    strings_.clear();
    nodes_.reserve(text.size() / 12 + 16);
    strings_.reserve(text.size() / 3);
    errorByte = 0;
    errorText.clear();
    JsonDocBuilder builder(*this);
    bool ok = json::sax_parse(text, &builder, json::input_format_t::json, true, true);
    if (!ok) {
        nodes_.clear();
        if (errorText.empty()) errorText = "malformed JSON";
    }
    return ok;
}

JsonRef::Type JsonRef::type() const { return doc_->nodes_[index_].type; }

bool JsonRef::asBool() const { return isBool() && doc_->nodes_[index_].b; }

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
    if (n.type == Type::Int && n.i >= INT_MIN && n.i <= INT_MAX) {
        out = static_cast<int>(n.i);
        return true;
    }
    if (n.type == Type::Uint && n.u <= static_cast<uint64_t>(INT_MAX)) {
        out = static_cast<int>(n.u);
        return true;
    }
    return false;
}

bool JsonRef::asFloat(float& out) const {
    if (!isNumber()) return false;
    const double d = asDouble();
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

JsonRef JsonRef::operator[](uint32_t i) const {
    uint32_t k = 0;
    for (JsonRef e : *this)
        if (k++ == i) return e;
    return {};
}

JsonRef JsonRef::find(std::string_view k) const {
    if (!isObject()) return {};
    for (JsonRef e : *this)
        if (e.key() == k) return e;
    return {};
}

std::string_view JsonRef::key() const {
    const auto& n = doc_->nodes_[index_];
    return std::string_view(doc_->strings_).substr(n.keyOffset, n.keyLength);
}

JsonRef::Iterator& JsonRef::Iterator::operator++() {
    index_ = doc_->nodes_[index_].end;
    return *this;
}

JsonRef::Iterator JsonRef::begin() const {
    if (!isArray() && !isObject()) return end();
    return Iterator(doc_, index_ + 1);
}

JsonRef::Iterator JsonRef::end() const {
    if (!valid()) return Iterator(nullptr, 0);
    return Iterator(doc_, doc_->nodes_[index_].end);
}

}  // namespace mp
