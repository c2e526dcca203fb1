/*
 * Keeps the scenario commands in a map by name and finds the one a script line asks for.
 * standard() fills one shared table from the groups' add functions on first use. match() picks an
 * entry through find(), and the pointer it gives points into the map.
 */
#include "app/ScenarioCommandTable.h"

#include "app/ScenarioScreenshot.h"

namespace mp {

void ScenarioCommandTable::add(ScenarioCommand command) {
    // Copied first, since command is moved from on the next line. A second entry under the same
    // name replaces the first.
    std::string name = command.name;
    byName_[name] = std::move(command);
}

const ScenarioCommand* ScenarioCommandTable::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : &it->second;
}

std::vector<std::string> ScenarioCommandTable::secondWords(const std::string& first) const {
    std::vector<std::string> out;
    const std::string prefix = first + " ";
    for (const auto& [name, command] : byName_)
        if (name.rfind(prefix, 0) == 0) out.push_back(name.substr(prefix.size()));
    return out;
}

const ScenarioCommand* ScenarioCommandTable::match(const std::vector<ScenarioToken>& words, size_t& wordsUsed) const {
    if (words.empty()) return nullptr;
    // A quoted second word is an argument, so it never joins the name.
    if (words.size() >= 2 && !words[1].quoted)
        if (const ScenarioCommand* two = find(words[0].text + " " + words[1].text)) {
            wordsUsed = 2;
            return two;
        }
    wordsUsed = 1;
    return find(words[0].text);
}

const ScenarioCommandTable& ScenarioCommandTable::standard() {
    static const ScenarioCommandTable table = [] {
        ScenarioCommandTable t;
        addFlowCommands(t);
        addDeviceCommands(t);
        addExpectCommands(t);
        addInputCommands(t);
        addMoreExpectCommands(t);
        addAutoplayCommand(t);
        addAdCommands(t);
        ScenarioScreenshot::addCommand(t);
        return t;
    }();
    return table;
}

}  // namespace mp
