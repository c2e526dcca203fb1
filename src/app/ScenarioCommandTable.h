#pragma once
// The scenario commands by name. Each command is two small functions: `check` runs when the file is
// read (a non-empty answer makes the script malformed: exit 2) and `run` runs when its line is
// reached (a non-empty answer is what was found instead: exit 1).
//
// To add a command, write its two functions in the Scenario*Commands.cpp file of its kind (or a
// new one) and add one entry in that file's add...Commands function:
//
//   table.add({"key", 2, 2, checkKey, runKey});   // "key <Name> down|up|tap"
//
// A name of two words ("expect fill") is matched before the one-word name ("expect"), so the
// forms of expect are separate entries; "expect" alone is the <Type>.<field> <value> form.
// Arguments are counted before `check` runs, so check only needs to look at their meaning.
#include <functional>
#include <map>
#include <string>

#include "app/ScenarioScript.h"

namespace mp {

class ScenarioContext;

struct ScenarioCommand {
    std::string name;
    int minArgs = 0;
    int maxArgs = 0;
    std::function<std::string(const ScenarioLine&)> check;
    std::function<std::string(ScenarioContext&, const ScenarioLine&)> run;
};

class ScenarioCommandTable {
public:
    void add(ScenarioCommand command);
    // The entry for the words of a line (two-word names first), or null.
    const ScenarioCommand* match(const std::vector<ScenarioToken>& words, size_t& wordsUsed) const;
    const ScenarioCommand* find(const std::string& name) const;
    // The second words of the two-word names that start with `first` ("scene", "active", ... for expect).
    std::vector<std::string> secondWords(const std::string& first) const;

    // Every command this build knows.
    static const ScenarioCommandTable& standard();

private:
    std::map<std::string, ScenarioCommand> byName_;
};

// The groups of commands; standard() adds them all.
void addFlowCommands(ScenarioCommandTable& table);    // start, wait, frames, call, set
void addDeviceCommands(ScenarioCommandTable& table);  // pref, network
void addExpectCommands(ScenarioCommandTable& table);  // every expect form
void addInputCommands(ScenarioCommandTable& table);   // press, key
void addMoreExpectCommands(ScenarioCommandTable& table);  // expect fill, expect analytics
void addAutoplayCommand(ScenarioCommandTable& table);     // autoplay
void addAdCommands(ScenarioCommandTable& table);          // ads, consent, ad, expect advert

}  // namespace mp
