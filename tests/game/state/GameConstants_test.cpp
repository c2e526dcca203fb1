/*
 * Checks the static record that holds the game's shared state: its starting values, the links
 * taken once from the settings, and access to its fields by name. Settings text is parsed into a
 * Settings object and passed to initialize(), which takes effect only the first time until
 * resetForTests() is called. The last test goes through the type registry, where fields are read
 * and written without an object. Because the record is shared by the whole process, the fixture
 * resets it before and after each test.
 */
#include "game/state/GameConstants.h"

#include <gtest/gtest.h>

#include "app/GameTypes.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/store/Settings.h"

namespace mp {
namespace {

// The log is silent but still counts its lines, which lets tests check that nothing was reported.
struct GameConstantsTest : ::testing::Test {
    Log log;
    GameConstantsTest() {
        log.setEcho(false);
        GameConstants::resetForTests();
    }
    ~GameConstantsTest() override { GameConstants::resetForTests(); }

    // Both texts are pasted into the JSON unescaped, so they must not contain quotes or
    // backslashes. The settings report to the fixture's log, and their messages count in
    // log.size() as well.
    Settings settingsWith(const std::string& package, const std::string& details) {
        Settings s(log);
        EXPECT_TRUE(s.loadText(R"({"links": {"packageName": ")" + package + R"(", "storeDetailsUrl": ")" + details +
                                   R"(", "moreAppsLink": "https://store.example.com/dev?id=maker"}})",
                               "links.json"));
        return s;
    }
};

TEST_F(GameConstantsTest, StartsFromTheInitialValues) {
    EXPECT_EQ(GameConstants::activeLevel, 1);
    EXPECT_EQ(GameConstants::activeScene, 1);
    EXPECT_EQ(GameConstants::toggleAdCheck, 1);
    EXPECT_EQ(GameConstants::rateUsCount, 0);
    EXPECT_EQ(GameConstants::activeCharacter, 1);
    EXPECT_EQ(GameConstants::riderCount, (std::vector<int>{1, 1, 2, 1, 2, 2, 3, 2, 3, 2, 3, 1, 4, 5, 5}));
    EXPECT_EQ(GameConstants::unlockedLevels, "unlockedLevels");
    EXPECT_EQ(GameConstants::privacy, "privacy");
    EXPECT_EQ(GameConstants::startCheck, "startCheck");
    EXPECT_FALSE(GameConstants::isRoboActive);
    EXPECT_FALSE(GameConstants::policyPanelOn);
    EXPECT_FALSE(GameConstants::firstTimeCheck);
    EXPECT_EQ(GameConstants::throttle, 0.0f);
    EXPECT_TRUE(GameConstants::rateUsLink.empty());
}

TEST_F(GameConstantsTest, InitializeFormsTheRateLinkOnce) {
    // The link is the details address with the package name appended directly, so the address has
    // to end in "id=" or the like.
    GameConstants::initialize(settingsWith("com.example.patrol", "https://store.example.com/details?id="));
    EXPECT_TRUE(GameConstants::initialized());
    EXPECT_EQ(GameConstants::packageName, "com.example.patrol");
    EXPECT_EQ(GameConstants::rateUsLink, "https://store.example.com/details?id=com.example.patrol");
    EXPECT_EQ(GameConstants::moreAppsLink, "https://store.example.com/dev?id=maker");

    // A value other than the initial one, so that a reset hidden in initialize() would show. The
    // second call brings different settings, and both they and the call must pass without effect
    // or message.
    GameConstants::activeLevel = 4;
    GameConstants::initialize(settingsWith("com.other", "https://elsewhere.example.com/?id="));
    EXPECT_EQ(GameConstants::rateUsLink, "https://store.example.com/details?id=com.example.patrol");
    EXPECT_EQ(GameConstants::activeLevel, 4);  // initialize touches only the links
    EXPECT_EQ(log.size(), 0u);

    // Tests may start over; the game never does.
    GameConstants::riderCount[0] = 99;
    // Besides the values, this clears the mark that initialize() has run. That is why the other
    // settings are accepted afterwards.
    GameConstants::resetForTests();
    EXPECT_EQ(GameConstants::activeLevel, 1);
    EXPECT_EQ(GameConstants::riderCount[0], 1);
    EXPECT_TRUE(GameConstants::rateUsLink.empty());
    GameConstants::initialize(settingsWith("com.other", "https://elsewhere.example.com/?id="));
    EXPECT_EQ(GameConstants::rateUsLink, "https://elsewhere.example.com/?id=com.other");
}

TEST_F(GameConstantsTest, MissingLinksAreLoggedAndLeftEmpty) {
    Settings empty(log);
    ASSERT_TRUE(empty.loadText("{}", "bare.json"));
    GameConstants::initialize(empty);
    EXPECT_EQ(GameConstants::packageName, "");
    EXPECT_EQ(GameConstants::rateUsLink, "");
    // One line for each of the three missing entries: package name, details address and more-apps
    // link. With none of them the rate link stays empty and is not half built.
    EXPECT_EQ(log.size(), 3u);
    EXPECT_TRUE(log.hasPart("links.storeDetailsUrl"));
}

TEST_F(GameConstantsTest, ReachableByNameAsAStaticRecord) {
    const TypeInfo* info = gameTypes().find("GameConstants");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isStatic);
    // A static record has no instance to create, so there is no factory, and get and set take a
    // null object.
    EXPECT_FALSE(info->create);
    // Adding or removing a field changes this count. The first and last names also pin the order
    // of registration.
    EXPECT_EQ(info->fields.size(), 40u);  // every field of the record
    EXPECT_EQ(info->fields.front().name, "activeLevel");
    EXPECT_EQ(info->fields.back().name, "firstTimeCheck");

    const FieldInfo* level = info->field("activeLevel");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->kind, FieldKind::Int);
    ASSERT_TRUE(level->set(nullptr, Value(7)));
    EXPECT_EQ(GameConstants::activeLevel, 7);
    EXPECT_EQ(std::get<int>(level->get(nullptr)), 7);
    // A value of the wrong kind is refused by returning false, and the field keeps the 7 written
    // before.
    EXPECT_FALSE(level->set(nullptr, Value(std::string("seven"))));
    EXPECT_EQ(GameConstants::activeLevel, 7);

    struct Case {
        const char* field;
        FieldKind kind;
        const char* text;
    };
    // Together with the integer above, these cover the other scalar kinds. Each text is parsed by
    // the kind the field itself reports, as with "0.5" for a Float, and then stored.
    for (const Case& c : {Case{"isLevelFail", FieldKind::Bool, "true"}, Case{"throttle", FieldKind::Float, "0.5"},
                          Case{"rateUsLink", FieldKind::String, "https://x.example.com/?id=y"}}) {
        SCOPED_TRACE(c.field);
        const FieldInfo* f = info->field(c.field);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->kind, c.kind);
        auto v = parseScalar(f->kind, c.text);
        ASSERT_TRUE(v);
        ASSERT_TRUE(f->set(nullptr, *v));
    }
    EXPECT_TRUE(GameConstants::isLevelFail);
    EXPECT_FLOAT_EQ(GameConstants::throttle, 0.5f);
    EXPECT_EQ(GameConstants::rateUsLink, "https://x.example.com/?id=y");

    // The list has a kind of its own and is read as a whole vector.
    const FieldInfo* riders = info->field("riderCount");
    ASSERT_NE(riders, nullptr);
    EXPECT_EQ(riders->kind, FieldKind::IntList);
    EXPECT_EQ(std::get<std::vector<int>>(riders->get(nullptr)).size(), 15u);
}

}  // namespace
}  // namespace mp
