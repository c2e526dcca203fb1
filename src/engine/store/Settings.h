#pragma once
// The game's settings file (assets/settings.json, or the one given with --settings): links, ad
// identifiers, simulated ad behaviour and other values that belong in data rather than code.
// Read once at start-up; getters take dotted keys and a default for what is absent.
//
//   Settings& settings = engine.emplaceService<Settings>(engine.log());
//   settings.load("assets/settings.json");
//   std::string id = settings.getString("links.packageName", "");
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Service.h"

namespace mp {

class Log;

class Settings : public Service {
public:
    explicit Settings(Log& log);

    // Reads the file. A missing or broken file is one error line naming it, and every getter then
    // answers its default. Returns whether the file was read.
    bool load(const std::string& path);
    // The same from text, for tests and tools; `origin` names it in messages.
    bool loadText(const std::string& text, const std::string& origin);

    // Dotted keys walk objects ("links.packageName"); a number walks into an array ("ads.units.0").
    // An absent key yields the default quietly; a value of the wrong kind yields the default with
    // an error line naming the key and the file.
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0.0f) const;
    bool getBool(const std::string& key, bool defaultValue = false) const;
    // Like getString, but an absent key is an error line too: for values the game cannot do without.
    std::string requireString(const std::string& key, const std::string& defaultValue = "") const;

    bool has(const std::string& key) const { return find(key) != nullptr; }
    // The raw value at a key, or null: for lists and records that callers read themselves.
    const nlohmann::json* find(const std::string& key) const;
    const nlohmann::json& root() const { return root_; }

    bool loaded() const { return loaded_; }
    const std::string& origin() const { return origin_; }

private:
    void wrongKind(const std::string& key, const char* wanted) const;

    Log& log_;
    nlohmann::json root_ = nlohmann::json::object();
    std::string origin_;
    bool loaded_ = false;
};

}  // namespace mp
