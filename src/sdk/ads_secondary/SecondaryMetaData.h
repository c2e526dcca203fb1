#pragma once
// A metadata record of the secondary network: a category ("gdpr") and boolean or text values by key
// ("consent"). The network keeps the last record of each category and applies it when it starts.
#include <map>
#include <string>
#include <variant>

namespace mp {

class SecondaryMetaData {
public:
    using Value = std::variant<bool, std::string>;
    explicit SecondaryMetaData(std::string category) : category_(std::move(category)) {}

    void Set(const std::string& key, bool value) { values_[key] = value; }
    void Set(const std::string& key, const std::string& value) { values_[key] = value; }
    const std::string& category() const { return category_; }
    const std::map<std::string, Value>& values() const { return values_; }
    // The boolean under key, or `fallback` when it is absent or not a boolean.
    bool getBool(const std::string& key, bool fallback) const {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        const bool* b = std::get_if<bool>(&it->second);
        return b ? *b : fallback;
    }
    bool has(const std::string& key) const { return values_.count(key) != 0; }

private:
    std::string category_;
    std::map<std::string, Value> values_;
};

}  // namespace mp
