/*
 * Checks the command-line parser: defaults taken from the environment, the forms an option can
 * take, the message for each kind of refusal, and the help text. The parsing tests go through
 * parse, which uses Argv to turn a list of words into the argc and argv a main function would get,
 * and then calls parseOptions with an Options to fill and a string for the error.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/Options.h"

namespace mp {
namespace {

// ptrs points into the strings held by words, so the two live and die together. words must not
// change once the pointers are taken, and a copy of an Argv would still point at the strings of
// the first.
struct Argv {
    std::vector<std::string> words;
    std::vector<char*> ptrs;
    explicit Argv(std::vector<std::string> w) : words(std::move(w)) {
        // The program name takes the place of argv[0]. It goes in before the pointers are
        // collected, because an insert afterwards could move the strings.
        words.insert(words.begin(), "metro-patrol");
        for (auto& s : words) ptrs.push_back(s.data());
    }
    int argc() { return static_cast<int>(ptrs.size()); }
    char** argv() { return ptrs.data(); }
};

bool parse(std::vector<std::string> words, Options& o, std::string& error) {
    Argv a(std::move(words));
    return parseOptions(a.argc(), a.argv(), o, error);
}

TEST(Options, DefaultsFollowTheEnvironment) {
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    Options o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error)) << error;
    EXPECT_EQ(o.dataDir, "/tmp/xdg-test/metro-patrol");
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 720);
    EXPECT_EQ(o.level, 0);
    EXPECT_EQ(o.assetsDir, MP_SOURCE_DIR "/assets");
    EXPECT_EQ(o.settingsPath, o.assetsDir + "/settings.json");

    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/someone", 1);
    // The same Options is filled a second time, so the data folder must be worked out afresh and
    // not kept from the first call.
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_EQ(o.dataDir, "/home/someone/.local/share/metro-patrol");
}

TEST(Options, ReadsEveryKindOfOption) {
    Options o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--level", "3", "--data-dir", "/tmp/d", "--offline", "--fresh-data",
                       "--scenario=/tmp/s.scn", "--width", "800", "--assets", "/tmp/a", "--seed", "7"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.offline);
    EXPECT_TRUE(o.freshData);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_EQ(o.level, 3);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.scenarioPath, "/tmp/s.scn");
    EXPECT_EQ(o.width, 800);
    EXPECT_EQ(o.seed, 7u);
    // The settings default follows a replaced assets folder.
    EXPECT_EQ(o.settingsPath, "/tmp/a/settings.json");
}

TEST(Options, RejectsWhatItCannotUse) {
    struct Case {
        std::vector<std::string> words;
        const char* messagePart;
    };
    // The two long numbers fail differently: 99999999999 can be read but is too large for the
    // option, while 99999999999999999999 does not even fit in 64 bits and is reported as no whole
    // number. Text after the digits, as in 2x, is refused too, not dropped.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--level"}, "needs a value"},
        {{"--level", "three"}, "not a whole number"},
        {{"--level", "99999999999"}, "out of range"},
        {{"--level", "2x"}, "not a whole number"},
        {{"--width", "99999999999999999999"}, "not a whole number"},
        {{"--headless=yes"}, "takes no value"},
        {{"--data-dir", ""}, "non-empty"},
        {{"level"}, "unknown option"},
        {{"--scenario", MP_SOURCE_DIR "/tests/e2e/sandbox.scn", "--bench"}, "--bench runs on its own"},
        {{"--analytics-dump", "--scenario", MP_SOURCE_DIR "/tests/e2e/sandbox.scn"}, "would skip the script"},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(parse(c.words, o, error)) << c.words[0];
        EXPECT_NE(error.find(c.messagePart), std::string::npos) << error;
    }
}

TEST(Options, HelpListsEveryOption) {
    std::string help = optionsHelp();
    for (const char* name : {"--headless", "--offscreen", "--fullscreen", "--width", "--height", "--data-dir",
                             "--level", "--settings", "--assets", "--offline", "--scenario", "--fresh-data",
                             "--bench", "--autoplay", "--seed", "--help"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace mp
