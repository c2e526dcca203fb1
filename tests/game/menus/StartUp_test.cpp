/*
 * Follows the start of the game from the privacy question to the main menu, and the uncovering of
 * the world behind a loading screen. Accepting the policy, or having accepted it at an earlier
 * launch, starts the loader's clock: an advert request at 8 s and the change of scene at 10 s.
 * Declining starts nothing. The tests step the time to just before and just after each mark, and
 * read the scene name, the recorded advert calls, the store and the shared flags.
 */
#include <gtest/gtest.h>

#include "game/menus/Loading.h"
#include "game/menus/MenuFixture.h"
#include "game/menus/MyTest.h"
#include "game/menus/PrivacyPolicy.h"
#include "game/menus/WorldReveal.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"

using namespace mp;
using namespace mp::test;

namespace {

struct StartUp : MenuFixture {
    // The base constructor has already made the scene source, so this adds one more scene to it.
    // Nothing is built until a test opens the scene, which leaves room to prepare the store first.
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
    // Looks the component up on each call, so a test that opens the scene again gets the new one.
    // The scene has to be open, as the result is dereferenced.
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

    // Accepting started the clock: no request at 7.9 s, one at 8.1 s with the scene still open,
    // and the main menu by 10.1 s.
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
    // Hiding the panel is not enough to set this flag: a refusal closes the panel too, but leaves
    // the flag false.
    EXPECT_FALSE(GameConstants::policyPanelOn);
    EXPECT_TRUE(engine.log().has("NuvoAdHandler: consent for the secondary network: gdpr.consent = false"));
    // Asks for the key itself, because reading the value with a default of 0 could not tell a
    // stored refusal from no answer.
    EXPECT_FALSE(store->hasKey("privacy"));
    // Long enough to pass both the 8 s and the 10 s mark, had anything been scheduled.
    seconds(12);
    EXPECT_EQ(scene(), "StartUp");
    EXPECT_EQ(ads.count("ShowAppOpenAd"), 0u);
}

TEST_F(StartUp, ALaunchAfterAnAcceptanceAppliesItOnTheFirstFrame) {
    // Has to be stored before the scene opens, since the answer is applied in the first frame,
    // which open runs.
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
    // The first start leaves the scene at 10 s, and that ends whatever the loader still had
    // waiting. With a gap of 1 s the second request falls at 9 s and is made; with 3 s it would
    // fall at 11 s, after the scene is gone.
    for (Case c : {Case{1.0, 2u}, Case{3.0, 1u}}) {
        AdManagerCalls::instance = &ads;
        // The count has to start at zero for each gap, as both rounds use the same recorder.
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
    // The flag is the opposite of the argument: closing the panel sets it and opening the panel
    // clears it.
    privacy().togglePrivacyPanel(false);
    EXPECT_TRUE(GameConstants::policyPanelOn);
    EXPECT_FALSE(panelShown());
    privacy().togglePrivacyPanel(true);
    EXPECT_FALSE(GameConstants::policyPanelOn);
    EXPECT_TRUE(panelShown());
}

// The world behind the loading screen is left out of the first frame (no camera: nothing of it to
// build programs for) and drawn from the second under the cover, still opaque; then the cover eases
// to its own colour in steps of at most a thirtieth of a second, however long a frame took.
TEST_F(StartUp, TheWorldComesInBehindTheLoadingScreenOnceTheFirstFrameIsShown) {
    const glm::vec4 own{0.04f, 0.07f, 0.16f, 0.86f}, hidden{0.1f, 0.14f, 0.22f, 1.0f};
    // Captures the two colours by reference, which holds because the scene is loaded while they
    // are still in scope.
    scenes->scenes["Reveal"] = [&](Engine& e) {
        GameObject& root = e.createObject("Reveal");
        e.createObject("Camera", &root).addComponent<Camera>();
        e.createObject("Cover", &root).addComponent<Image>().color = own;
        auto& reveal = e.createObject("World", &root).addComponent<WorldReveal>();
        // The camera and the cover are created before this point so that the path lookup can find
        // them.
        reveal.camera = e.findByPath("/Reveal/Camera");
        reveal.cover = e.findByPath("/Reveal/Cover");
        reveal.hiddenColor = hidden;
        reveal.fadeSeconds = 0.4f;
    };
    // Loads without the fixture's open, which would already run the first frame and hide the state
    // before it.
    ASSERT_TRUE(engine.loadSceneNow("Reveal"));
    Camera& camera = *engine.findByPath("/Reveal/Camera")->getComponent<Camera>();
    Image& cover = *engine.findByPath("/Reveal/Cover")->getComponent<Image>();
    auto coverIs = [&](glm::vec4 c) { return glm::all(glm::lessThan(glm::abs(cover.color - c), glm::vec4(1e-6f))); };
    EXPECT_FALSE(camera.enabled());
    EXPECT_TRUE(coverIs(hidden));
    frames(1);  // the first frame: the 2D layer alone
    EXPECT_FALSE(camera.enabled());
    EXPECT_TRUE(coverIs(hidden));
    frames(1);  // the world is drawn, still behind the opaque cover
    EXPECT_TRUE(camera.enabled());
    EXPECT_TRUE(coverIs(hidden));
    // Taken in full, 0.5 s would finish the 0.4 s fade at once. A thirtieth is about 0.083 of the
    // fade; a straight blend from 1.0 to 0.86 would then give about 0.988, so the bound of 0.99
    // also asks for a slow start.
    engine.frame(0.5f);  // a long frame (the world's programs built) moves the fade on by 1/30 s only
    EXPECT_LT(cover.color.a, 1.0f);
    EXPECT_GT(cover.color.a, 0.99f);
    float last = cover.color.a;
    // These frames still lie inside the fade, so the alpha has to fall in each one without
    // reaching its end value.
    for (int i = 0; i < 11; ++i) {
        frames(1);
        EXPECT_LT(cover.color.a, last) << "frame " << i;
        EXPECT_GT(cover.color.a, own.a);
        last = cover.color.a;
    }
    // Runs past the end of the fade, where the cover must rest exactly on its own colour.
    frames(20);
    EXPECT_TRUE(coverIs(own));
    EXPECT_TRUE(camera.enabled());
}

TEST_F(StartUp, AWorldRevealWithoutItsCameraOrCoverShowsTheWorldAtOnceAndSaysWhy) {
    scenes->scenes["Reveal"] = [](Engine& e) {
        GameObject& root = e.createObject("Reveal");
        e.createObject("Camera", &root).addComponent<Camera>();
        auto& reveal = e.createObject("World", &root).addComponent<WorldReveal>();
        reveal.camera = e.findByPath("/Reveal/Camera");
        // The reference is set but leads to an object without an Image, so there is nothing to
        // fade. The camera is then turned on without a cover, because waiting for a fade that
        // cannot run would keep the world out of view.
        reveal.cover = e.findByPath("/Reveal/Camera");  // no Image there
    };
    ASSERT_TRUE(engine.loadSceneNow("Reveal"));
    frames(2);
    EXPECT_TRUE(engine.findByPath("/Reveal/Camera")->getComponent<Camera>()->enabled());
    EXPECT_TRUE(engine.log().hasPart("WorldReveal: camera needs a Camera and cover an Image"));
}
