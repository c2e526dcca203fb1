#include <gtest/gtest.h>

#include "game/menus/Loading.h"
#include "game/menus/MenuFixture.h"
#include "game/menus/MyTest.h"
#include "game/menus/PrivacyPolicy.h"

using namespace mp;
using namespace mp::test;

namespace {

struct StartUp : MenuFixture {
    StartUp() {
        scenes->scenes["StartUp"] = [](Engine& e) {
            GameObject& root = e.createObject("StartUp");
            GameObject& panel = e.createObject("PrivacyPanel", &root);
            panel.addComponent<MyTest>();
            auto& privacy = e.createObject("Privacy", &root).addComponent<PrivacyPolicy>();
            privacy.privacyPanel = &panel;
            privacy.privacyLink = "https://example.com/privacy";
            e.createObject("Loader", &root).addComponent<Loading>();
        };
    }
    PrivacyPolicy& privacy() { return *engine.findObjectOfType<PrivacyPolicy>(true); }
    Loading& loading() { return *engine.findObjectOfType<Loading>(true); }
    bool panelShown() { return engine.findByPath("/StartUp/PrivacyPanel")->activeSelf(); }
};

}  // namespace

TEST_F(StartUp, AcceptingStoresAtOnceAsksForTheAppOpenAdvertAt8sAndLeavesAt10s) {
    open("StartUp");
    ASSERT_TRUE(panelShown());
    EXPECT_FALSE(GameConstants::policyPanelOn);
    privacy().acceptPolicy();
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(GameConstants::policyPanelOn);
    EXPECT_TRUE(GameConstants::firstTimeCheck);
    EXPECT_TRUE(engine.log().has("NuvoAdHandler: consent for the secondary network: gdpr.consent = true"));
    // Flushed: a second store on the same file sees it without any further write.
    Store other(engine.log());
    other.open((dir / "store.db").string());
    EXPECT_EQ(other.getInt("privacy", 0), 1);
    EXPECT_TRUE(engine.log().has("Screen Disabled"));

    seconds(7.9);
    EXPECT_EQ(ads.count("ShowAppOpenAd"), 0u);
    seconds(0.2);
    EXPECT_EQ(ads.count("ShowAppOpenAd"), 1u);
    EXPECT_EQ(scene(), "StartUp");
    seconds(2.0);
    EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(StartUp, DecliningStoresNothingAndSchedulesNothing) {
    open("StartUp");
    privacy().declinePolicy();
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(GameConstants::policyPanelOn);
    EXPECT_TRUE(engine.log().has("NuvoAdHandler: consent for the secondary network: gdpr.consent = false"));
    EXPECT_FALSE(store->hasKey("privacy"));
    seconds(12);
    EXPECT_EQ(scene(), "StartUp");
    EXPECT_EQ(ads.count("ShowAppOpenAd"), 0u);
}

TEST_F(StartUp, ALaunchAfterAnAcceptanceAppliesItOnTheFirstFrame) {
    store->setInt("privacy", 1);
    open("StartUp");
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(GameConstants::policyPanelOn);
    EXPECT_TRUE(GameConstants::firstTimeCheck);
    seconds(10.1);
    EXPECT_EQ(ads.count("ShowAppOpenAd"), 1u);
    EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(StartUp, TwoStartsCloseTogetherAskTwiceForTheAppOpenAdvertApartOnlyOnce) {
    struct Case {
        double gap;
        size_t requests;
    };
    for (Case c : {Case{1.0, 2u}, Case{3.0, 1u}}) {
        AdManagerCalls::instance = &ads;
        ads.calls.clear();
        open("StartUp");
        loading().StartOpenAd();
        seconds(c.gap);
        loading().StartWithoutOpenAd();  // the plain exit changes nothing about the advert count
        loading().StartOpenAd();
        seconds(11);
        EXPECT_EQ(scene(), "MainMenu") << c.gap;
        EXPECT_EQ(ads.count("ShowAppOpenAd"), c.requests) << "gap " << c.gap;
    }
}

TEST_F(StartUp, ThePlainExitLeavesAfter10sWithoutAnAdvert) {
    open("StartUp");
    loading().StartWithoutOpenAd();
    seconds(9.9);
    EXPECT_EQ(scene(), "StartUp");
    seconds(0.2);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_EQ(ads.count("ShowAppOpenAd"), 0u);
}

TEST_F(StartUp, ThePolicyButtonOpensTheLinkAndTheToggleFlipsTheFlag) {
    open("StartUp");
    privacy().visitWebsite();
    EXPECT_EQ(urls, std::vector<std::string>{"https://example.com/privacy"});
    privacy().togglePrivacyPanel(false);
    EXPECT_TRUE(GameConstants::policyPanelOn);
    EXPECT_FALSE(panelShown());
    privacy().togglePrivacyPanel(true);
    EXPECT_FALSE(GameConstants::policyPanelOn);
    EXPECT_TRUE(panelShown());
}
