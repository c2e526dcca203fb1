#pragma once
// A scenario file read whole before anything runs: one command a line, "double quotes" around
// text with spaces, # to the end of the line is a comment. Every line is checked against the
// command table here, so a typo stops the script before the game has moved a frame.
#include <string>
#include <vector>

namespace mp {

class ScenarioCommandTable;
struct ScenarioCommand;

struct ScenarioToken {
    std::string text;
    bool quoted = false;
};

struct ScenarioLine {
    int number = 0;          // 1-based line in the file
    int index = 0;           // 0-based among the lines that hold a command
    std::string text;        // the line as written, without its comment and outer blanks
    std::string command;     // the table key: "wait", "expect scene", "expect" (the field form)...
    std::vector<ScenarioToken> args;  // the words after the command's own words
    const ScenarioCommand* handler = nullptr;

    const std::string& arg(size_t i) const { return args.at(i).text; }
};

struct ScenarioError {
    int line = 0;
    std::string text;     // the offending line
    std::string message;
};

// Splits one line into words. Inside quotes, \" and \\ stand for " and \. Returns false with a
// message for an unterminated quote.
bool tokenizeScenarioLine(const std::string& line, std::vector<ScenarioToken>& out, std::string& error);

class ScenarioScript {
public:
    // Reads and checks the whole text. On the first malformed line returns false and fills `error`.
    bool parse(const std::string& source, const ScenarioCommandTable& table, ScenarioError& error);
    // Reads a file; a file that cannot be read is reported as line 0.
    bool load(const std::string& path, const ScenarioCommandTable& table, ScenarioError& error);

    const std::vector<ScenarioLine>& lines() const { return lines_; }

private:
    std::vector<ScenarioLine> lines_;
};

}  // namespace mp
