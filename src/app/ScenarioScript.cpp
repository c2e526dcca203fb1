/*
 * Turns script text into checked command lines that can be run later. load fetches the text and
 * hands it to parse, which splits each line into words, asks the command table which command the
 * leading words name, and then checks the argument count and the command's own check. The first
 * line that fails ends the parse, and the lines accepted before it stay stored, so the result is
 * complete only when true comes back. Each stored line keeps a bare pointer to its command, which
 * therefore has to outlive the script.
 */
#include "app/ScenarioScript.h"

#include <cctype>

#include <fstream>
#include <sstream>

#include "app/ScenarioCommandTable.h"
#include "engine/core/NameList.h"
#include "engine/core/TextFile.h"

namespace mp {

namespace {
// The carriage return counts as blank because getline removes just the newline, so a file with
// CRLF endings splits into the same words.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}
}  // namespace

bool tokenizeScenarioLine(const std::string& line, std::vector<ScenarioToken>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (isBlank(c)) {
            ++i;
            continue;
        }
        if (c == '#') break;
        ScenarioToken token;
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character is kept as it is: "a\b" stays three
                // characters long.
                if (q == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) q = line[i++];
                token.text += q;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
            // So "a"b is refused rather than read as two words, while "a"#note is accepted.
            if (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
                error = "a quoted text must be followed by a space";
                return false;
            }
        } else {
            while (i < line.size() && !isBlank(line[i]) && line[i] != '#') {
                if (line[i] == '"') {
                    error = "a quote in the middle of a word";
                    return false;
                }
                token.text += line[i++];
            }
        }
        // A quoted "" arrives here with empty text and still counts as an argument; an unquoted
        // word has at least one character.
        out.push_back(std::move(token));
    }
    return true;
}

bool ScenarioScript::parse(const std::string& source, const ScenarioCommandTable& table, ScenarioError& error) {
    lines_.clear();
    std::istringstream in(source);
    std::string raw;
    int number = 0;
    std::vector<ScenarioToken> words;
    while (std::getline(in, raw)) {
        ++number;
        std::string why;
        auto fail = [&](const std::string& message) {
            // The reported text is the whole line with its comment, unlike line.text, which is cut
            // at the comment.
            error = {number, trimmed(raw), message};
            return false;
        };
        if (!tokenizeScenarioLine(raw, words, why)) return fail(why);
        if (words.empty()) continue;

        ScenarioLine line;
        line.number = number;
        line.index = static_cast<int>(lines_.size());
        // The text shown in messages stops where the comment starts.
        std::string shown = raw;
        {
            // The words no longer know their positions, so the raw line is scanned again for the #
            // that starts the comment. The character after a backslash inside quotes is skipped,
            // so \" does not end the quote and a # after it still belongs to the text.
            bool inQuote = false;
            for (size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '\\' && inQuote) {
                    ++i;
                    continue;
                }
                if (raw[i] == '"') inQuote = !inQuote;
                if (raw[i] == '#' && !inQuote) {
                    shown = raw.substr(0, i);
                    break;
                }
            }
        }
        line.text = trimmed(shown);

        size_t used = 0;
        // A quoted first word is refused as a command, even if its text spells one.
        const ScenarioCommand* handler = words[0].quoted ? nullptr : table.match(words, used);
        if (!handler) return fail("unknown command '" + words[0].text + "'");
        line.handler = handler;
        line.command = handler->name;
        // match has set used to the number of words that form the command: "expect scene
        // GamePlay", matched as "expect scene", uses 2 and leaves one argument.
        line.args.assign(words.begin() + static_cast<long>(used), words.end());
        const int n = static_cast<int>(line.args.size());
        // "expect rotation ...": a lower-case word that is no form of the command (type names start
        // with a capital, forms do not).
        if (n > 0 && !line.args[0].quoted && std::islower(static_cast<unsigned char>(line.args[0].text[0])) &&
            line.args[0].text.find('.') == std::string::npos) {
            const std::vector<std::string> forms = table.secondWords(handler->name);
            if (!forms.empty()) {
                return fail("'" + handler->name + " " + line.args[0].text + "' is no form of " + handler->name +
                            " (its forms: " + nameList(forms) + "; or " + handler->name + " <Type>.<field> ...)");
            }
        }
        if (n < handler->minArgs || n > handler->maxArgs) {
            std::string want = handler->minArgs == handler->maxArgs
                                   ? std::to_string(handler->minArgs)
                                   : std::to_string(handler->minArgs) + " to " + std::to_string(handler->maxArgs);
            return fail("'" + handler->name + "' takes " + want + " argument" + (want == "1" ? "" : "s") + ", not " +
                        std::to_string(n));
        }
        // Runs after the count check, so it can read the arguments the command requires without
        // testing that they are there.
        if (handler->check) {
            why = handler->check(line);
            if (!why.empty()) return fail(why);
        }
        lines_.push_back(std::move(line));
    }
    return true;
}

bool ScenarioScript::load(const std::string& path, const ScenarioCommandTable& table, ScenarioError& error) {
    std::string text, why;
    if (!TextFile::read(path, text, why)) {
        error = {0, "", "the script " + why};
        // parse is not reached on this path, so lines of an earlier load are dropped here.
        lines_.clear();
        return false;
    }
    return parse(text, table, error);
}

}  // namespace mp
