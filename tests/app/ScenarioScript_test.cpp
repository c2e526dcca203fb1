/*
 * Checks how scenario text becomes commands, with no game running. tokenizeScenarioLine splits one
 * line into tokens that remember whether they were quoted. ScenarioScript::parse turns a whole
 * text into numbered commands, checked against the standard command table, or fails with a
 * ScenarioError that holds the line and the reason. Type names, fields and argument values are
 * checked at this stage too, so such mistakes show up before anything is played.
 */
#include <gtest/gtest.h>

#include "app/ScenarioCommandTable.h"
#include "app/ScenarioScript.h"

namespace mp {
namespace {

TEST(ScenarioTokens, QuotesCommentsAndEscapes) {
    std::vector<ScenarioToken> t;
    std::string error;
    // Without the C++ escapes the text after log reads "a \"quoted\" # word". A # inside quotes is
    // plain text, and only the one after the closing quote starts a comment.
    ASSERT_TRUE(tokenizeScenarioLine("  expect log \"a \\\"quoted\\\" # word\"  # a comment", t, error));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].text, "expect");
    EXPECT_FALSE(t[0].quoted);
    EXPECT_EQ(t[2].text, "a \"quoted\" # word");
    EXPECT_TRUE(t[2].quoted);

    // The vector is used again without being cleared, so a size of 3 also shows that the old
    // tokens are dropped. An empty pair of quotes still counts as a token, which is how a script
    // can give an empty value.
    ASSERT_TRUE(tokenizeScenarioLine("set X.y \"\"", t, error));
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[2].text, "");

    ASSERT_TRUE(tokenizeScenarioLine("   # only a comment", t, error));
    EXPECT_TRUE(t.empty());

    EXPECT_FALSE(tokenizeScenarioLine("expect log \"never closed", t, error));
    EXPECT_EQ(error, "unterminated quote");
    // A quote may not open in the middle of a word: this is an error, not the single word abcd.
    EXPECT_FALSE(tokenizeScenarioLine("expect log ab\"cd\"", t, error));
}

TEST(ScenarioScript, ReadsCommandsAndTheirLineNumbers) {
    ScenarioScript s;
    ScenarioError e;
    ASSERT_TRUE(s.parse("# header\nstart Sandbox\n\nwait 0.5\nexpect scene Sandbox # here\n"
                        "expect SandboxTicker.ticks 3\nexpect log~ \"hit 1\"\n",
                        ScenarioCommandTable::standard(), e))
        << e.line << ": " << e.message;
    const auto& l = s.lines();
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0].number, 2);
    EXPECT_EQ(l[0].command, "start");
    EXPECT_EQ(l[1].command, "wait");
    // The second word joins the command name when it is a form of expect, such as scene or log~.
    // Otherwise the command is plain expect and that word is its first argument, as with
    // SandboxTicker.ticks below.
    EXPECT_EQ(l[2].command, "expect scene");
    EXPECT_EQ(l[2].text, "expect scene Sandbox");
    EXPECT_EQ(l[3].command, "expect");
    EXPECT_EQ(l[3].arg(0), "SandboxTicker.ticks");
    EXPECT_EQ(l[4].command, "expect log~");
    EXPECT_EQ(l[4].arg(0), "hit 1");
}

TEST(ScenarioScript, NamesTheFirstMalformedLine) {
    struct Case {
        const char* source;
        int line;
        const char* messagePart;
    };
    // Each script has one bad line, and the two-line ones show that the number follows it. Where a
    // line is wrong in two ways the argument count is reported first: expect SandboxTicker lacks
    // both a field and a value, and the message is about the count. With a value added, the
    // missing field is reported instead. 99999999999 is a whole number but lies beyond the 32-bit
    // limit of 2147483647.
    const Case cases[] = {
        {"wait 1\nfly away\n", 2, "unknown command 'fly'"},
        {"wait\n", 1, "takes 1 argument, not 0"},
        {"frames 1 2\n", 1, "takes 1 argument, not 2"},
        {"wait soon\n", 1, "not a number of seconds"},
        {"wait -1\n", 1, "not a number of seconds"},
        {"frames 2.5\n", 1, "not a whole number"},
        {"wait 1\nstart Sandbox\n", 2, "only be the first command"},
        {"expect log \"open\n", 1, "unterminated quote"},
        {"call NoSuchType.go\n", 1, "unknown type 'NoSuchType'"},
        {"call SandboxVolley.fly\n", 1, "no operation 'fly'"},
        {"call SandboxVolley.hit 3\n", 1, "takes no argument"},
        {"call SandboxClock.setTimeScale\n", 1, "needs a float argument"},
        {"call SandboxClock.setTimeScale fast\n", 1, "not a valid float"},
        {"set SandboxTicker.nothing 1\n", 1, "no field 'nothing'"},
        {"set SandboxTicker.ticks 1.5\n", 1, "not a valid int"},
        {"set SandboxKeeper.panel x\n", 1, "reference"},
        {"expect SandboxVolley.serve maybe\n", 1, "not a valid bool"},
        {"expect SandboxTicker\n", 1, "takes 2 arguments"},
        {"expect SandboxTicker 3\n", 1, "is not <Type>.<field>"},
        {"expect rotation /Left 0 0 0 1\n", 1, "'expect rotation' is no form of expect (its forms: active, advert"},
        {"expect active SandboxTicker.ticks\n", 1, "not a reference"},
        {"expect pref unlockedLevels many\n", 1, "not a 32-bit integer"},
        {"pref unlockedLevels 99999999999\n", 1, "not a 32-bit integer"},
        {"network sometimes\n", 1, "not online or offline"},
        {"expect timescale x\n", 1, "not a number"},
        {"\"wait\" 1\n", 1, "unknown command"},
        {"expect analytics \"progresion start LevelStart Level 1\"\n", 1, "no kind of event"},
        {"expect analytics \"progression start\"\n", 1, "progression start|complete|fail"},
        {"expect analytics \"progression begin LevelStart Level 1\"\n", 1, "'begin' is not start"},
        {"expect analytics \"progression start LevelStart Level one\"\n", 1, "not a whole-number score"},
        {"expect analytics \"ad Show interstitial primary Pause\"\n", 1, "'Show' is no ad action"},
        {"expect analytics \"ad show popup primary Pause\"\n", 1, "'popup' is no ad type"},
        {"expect analytics \"design\"\n", 1, "design <id>"},
        {"expect analytics \"session start\"\n", 1, "session end"},
    };
    for (const auto& c : cases) {
        ScenarioScript s;
        ScenarioError e;
        EXPECT_FALSE(s.parse(c.source, ScenarioCommandTable::standard(), e)) << c.source;
        EXPECT_EQ(e.line, c.line) << c.source;
        // Only a part of the message is compared, so the wording around it can change without
        // breaking the case.
        EXPECT_NE(e.message.find(c.messagePart), std::string::npos) << c.source << " -> " << e.message;
    }
}

}  // namespace
}  // namespace mp
