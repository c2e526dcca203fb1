/*
 * Loads settings from the shipped file, from damaged files and from inline text, then reads them
 * back through getters that take dotted keys. Each test checks two things together: the value
 * returned and the lines that reached the shared log. A value that is absent gives the caller's
 * default quietly, one of the wrong kind gives the default plus an error, and a required one that
 * is absent is an error too. After a failed load, the load's own error is the only one, so tests
 * that loop over cases clear the log first.
 */
#include "engine/store/Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "TempDir.h"
#include "engine/core/Log.h"

namespace mp {
namespace {

// The log is declared before the settings because members are built in that order and the settings
// are constructed with it.
struct SettingsTest : ::testing::Test {
    Log log;
    Settings settings{log};
    SettingsTest() { log.setEcho(false); }
};

TEST_F(SettingsTest, ShippedFileHasTheLinksAndTheStartScene) {
    ASSERT_TRUE(settings.load(std::string(MP_SOURCE_DIR) + "/assets/settings.json"));
    EXPECT_EQ(log.size(), 0u);
    EXPECT_FALSE(settings.requireString("links.packageName").empty());
    const std::string details = settings.requireString("links.storeDetailsUrl");
    // This has to stop the test when it fails: with fewer than 4 characters the unsigned
    // subtraction below wraps to a huge position and substr throws.
    ASSERT_GE(details.size(), 4u);
    EXPECT_EQ(details.substr(details.size() - 4), "?id=");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(details.rfind("https://", 0), 0u);
    EXPECT_EQ(settings.requireString("links.moreAppsLink").rfind("https://", 0), 0u);
    EXPECT_EQ(settings.requireString("links.privacyPolicyLink").rfind("https://", 0), 0u);
    EXPECT_EQ(settings.getString("startScene"), "StartUp");
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(SettingsTest, MissingOrBrokenFileIsOneErrorThenDefaults) {
    test::TempDir dir;
    struct Case {
        const char* name;
        const char* contents;  // null: no file at all
        const char* mentions;
    };
    const Case cases[] = {
        {"absent.json", nullptr, "does not exist"},
        {"broken.json", "{\n  \"links\": {\"packageName\": \"a\",\n}", "line 3"},
        {"empty.json", "", "not valid JSON"},
        {"list.json", "[1, 2]", "not an object"},
        // found by fuzz/settings_fuzz: a number beyond any double was thrown past the reader
        {"huge_number.json", "{\"ads\": {\"retrySeconds\": 8e8888}}", "number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const std::string path = dir.file(c.name);
        // An empty string still creates a file of zero bytes, unlike null. The temporary stream
        // closes at the end of the statement, so the contents are on disk before the load.
        if (c.contents) std::ofstream(path) << c.contents;
        EXPECT_FALSE(settings.load(path));
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.lines()[0].level, Log::Level::Error);
        EXPECT_NE(log.lines()[0].text.find(path), std::string::npos) << log.lines()[0].text;
        EXPECT_NE(log.lines()[0].text.find(c.mentions), std::string::npos) << log.lines()[0].text;
        EXPECT_FALSE(settings.loaded());
        EXPECT_EQ(settings.getString("links.packageName", "fallback"), "fallback");
        // Even the required getter stays silent here, although it logs an absent key once a file
        // has loaded, as the end of the next test shows.
        EXPECT_EQ(settings.requireString("links.packageName", "fallback"), "fallback");
        EXPECT_EQ(settings.getInt("ads.retrySeconds", 5), 5);
        EXPECT_EQ(log.size(), 1u);  // the defaults themselves are not errors again
    }
}

TEST_F(SettingsTest, TypedGettersByDottedKey) {
    ASSERT_TRUE(settings.loadText(R"({
        // a comment says why a value is what it is
        "startScene": "MainMenu",
        "ads": {"fill": true, "latency": 0.25, "retry": 5, "whole": 3.0, "half": 3.5, "huge": 4294967296, "vast": 1e39,
                "units": ["first", "second"]},
        "text": "7"
    })", "test.json"));
    EXPECT_EQ(settings.getString("startScene"), "MainMenu");
    EXPECT_TRUE(settings.getBool("ads.fill"));
    EXPECT_FLOAT_EQ(settings.getFloat("ads.latency"), 0.25f);
    EXPECT_FLOAT_EQ(settings.getFloat("ads.retry"), 5.0f);  // a whole number is a fine float
    EXPECT_EQ(settings.getInt("ads.retry"), 5);
    // 3.0 has no fraction and so reads as an int, while 3.5 is refused further down.
    EXPECT_EQ(settings.getInt("ads.whole"), 3);
    EXPECT_EQ(settings.getString("ads.units.1"), "second");
    EXPECT_TRUE(settings.find("ads.units")->is_array());

    // Absent keys, including walks through values that are not objects: quiet defaults.
    EXPECT_EQ(settings.getString("ads.units.2", "none"), "none");
    // The walk reaches a string after its first step and cannot go deeper, which counts as absent
    // and not as a wrong kind.
    EXPECT_EQ(settings.getString("startScene.name", "none"), "none");
    EXPECT_EQ(settings.getInt("nothing.here", -1), -1);
    EXPECT_FALSE(settings.getBool("ads.missing"));
    EXPECT_EQ(log.size(), 0u);

    // Values of the wrong kind: the default, and an error naming the key and the file.
    struct Wrong {
        // The read is wrapped in a function so that it runs inside the loop, after the log is
        // cleared, and its one error can be told from the others.
        std::function<bool()> readsDefault;
        const char* key;
    };
    // Most defaults differ from what a careless conversion would give: 3.5 cut to an int is 3,
    // 4294967296 cut to 32 bits is 0, the text would parse as 7, and true as a float is 1.
    const Wrong wrong[] = {
        {[&] { return settings.getInt("ads.half", 1) == 1; }, "ads.half"},
        {[&] { return settings.getInt("ads.huge", 1) == 1; }, "ads.huge"},
        {[&] { return settings.getInt("text", 1) == 1; }, "text"},
        {[&] { return settings.getBool("ads.retry", true); }, "ads.retry"},
        {[&] { return settings.getFloat("ads.fill", 2.0f) == 2.0f; }, "ads.fill"},
        {[&] { return settings.getFloat("ads.vast", 2.0f) == 2.0f; }, "ads.vast"},  // beyond float: not infinity
        {[&] { return settings.getString("ads", "d") == "d"; }, "ads"},
    };
    for (const Wrong& w : wrong) {
        SCOPED_TRACE(w.key);
        log.clear();
        EXPECT_TRUE(w.readsDefault());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log.lines()[0].text.find(std::string(w.key) + " in test.json"), std::string::npos)
            << log.lines()[0].text;
    }

    log.clear();
    EXPECT_EQ(settings.requireString("links.packageName", "x"), "x");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("links.packageName"), std::string::npos);
}

}  // namespace
}  // namespace mp
