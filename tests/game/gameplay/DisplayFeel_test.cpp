// The display's small helpers: the completion panel's time line, the minimap turning with the
// player (streets ahead drawn above the middle, behind below, nothing beyond its reach) and hiding
// its dots with its disc, the arrow's label not drawn while its car is put away, and the display
// hiding what does not act now.
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GamePlayManager.h"
#include "game/gameplay/FollowOnScreen.h"
#include "game/gameplay/HudVisibility.h"
#include "game/gameplay/LevelTimeText.h"
#include "game/gameplay/MiniMap.h"
#include "game/state/GameConstants.h"

using namespace mp;

namespace {

TEST(LevelTimeText, LabelsTheTimeTaken) {
    const std::pair<float, const char*> cases[] = {
        {0.0f, "TIME 0:00"}, {9.4f, "TIME 0:09"}, {65.0f, "TIME 1:05"}, {119.6f, "TIME 2:00"}, {-3.0f, "TIME 0:00"}};
    for (auto [seconds, text] : cases) EXPECT_EQ(LevelTimeText::label(seconds), text) << seconds;
}

TEST(MiniMap, TurnsWithThePlayer) {
    test::EngineFixture fx;
    GameConstants::isRoboActive = true;  // the car is in use
    GameObject& car = fx.engine.createObject("Car");
    GameObject& manager = fx.engine.createObject("Manager");
    auto& gpm = manager.addComponent<GamePlayManager>();
    gpm.player = car;
    // One street 20 m ahead of the car (along +z) and one 500 m away.
    for (float z : {20.0f, 500.0f}) {
        GameObject& line = fx.engine.createObject("LineEW");
        line.transform().setPosition({0.0f, 0.0f, z});
        line.transform().localScale = {2.0f, 0.05f, 0.2f};
        line.addComponent<MeshRenderer>();
    }
    GameObject& mapObject = fx.engine.createObject("MiniMap");
    mapObject.addComponent<RectTransform>().sizeDelta = {170.0f, 170.0f, 0.0f};
    auto& map = mapObject.addComponent<MiniMap>();
    map.gpm = &gpm;
    map.streetStep = 10.0f;
    fx.frames(1);
    ASSERT_GT(map.streetDotsShown(), 0);
    auto firstDot = [&] { return mapObject.transform().child(0).gameObject().getComponent<RectTransform>()->anchoredPosition; };
    EXPECT_GT(firstDot().y, 10.0f) << "a street ahead is drawn above the middle";
    const int near = map.streetDotsShown();

    car.transform().setEulerAngles({0.0f, 180.0f, 0.0f});  // turned round: the street is now behind
    fx.frames(1);
    EXPECT_EQ(map.streetDotsShown(), near) << "the far street never shows";
    EXPECT_LT(firstDot().y, -10.0f);
    GameConstants::isRoboActive = false;
}

// The arrow's distance label says nothing while the car it rides on is put away (the robot is out):
// it is not drawn then, and it is again when the car is back.
TEST(FollowOnScreen, LabelOfAPutAwayThingIsNotDrawn) {
    test::EngineFixture fx;
    GameObject& arrow = fx.engine.createObject("Arrow");
    GameObject& label = fx.engine.createObject("ArrowDistance");
    label.addComponent<RectTransform>();
    Image& backing = label.addComponent<Image>();
    auto& follow = label.addComponent<FollowOnScreen>();
    follow.target = arrow;
    fx.frames(1);
    EXPECT_TRUE(backing.enabled());
    arrow.setActive(false);
    fx.frames(1);
    EXPECT_FALSE(backing.enabled());
    arrow.setActive(true);
    fx.frames(1);
    EXPECT_TRUE(backing.enabled());
}

// Hidden with the HUD (a cut-scene turns its disc off), the map shows none of its dots, and they come
// back with the disc.
TEST(MiniMap, HidesItsDotsWithItsDisc) {
    test::EngineFixture fx;
    GameConstants::isRoboActive = true;
    GameObject& car = fx.engine.createObject("Car");
    GameObject& manager = fx.engine.createObject("Manager");
    auto& gpm = manager.addComponent<GamePlayManager>();
    gpm.player = car;
    GameObject& line = fx.engine.createObject("LineEW");
    line.transform().setPosition({0.0f, 0.0f, 20.0f});
    line.transform().localScale = {2.0f, 0.05f, 0.2f};
    line.addComponent<MeshRenderer>();
    GameObject& mapObject = fx.engine.createObject("MiniMap");
    mapObject.addComponent<RectTransform>().sizeDelta = {170.0f, 170.0f, 0.0f};
    Image& disc = mapObject.addComponent<Image>();
    auto& map = mapObject.addComponent<MiniMap>();
    map.gpm = &gpm;
    map.streetStep = 10.0f;
    auto dotsShown = [&] {
        int shown = 0;
        for (const auto& child : mapObject.transform().children())
            if (const Image* dot = child->getComponent<Image>(); dot && dot->enabled()) ++shown;
        return shown;
    };
    fx.frames(1);
    const int shown = dotsShown();
    ASSERT_GT(shown, 1) << "the player and the street ahead";
    disc.setEnabled(false);
    fx.frames(2);
    EXPECT_EQ(dotsShown(), 0);
    disc.setEnabled(true);
    fx.frames(1);
    EXPECT_EQ(dotsShown(), shown);
    GameConstants::isRoboActive = false;
}

}  // namespace

namespace {

// During a cut-scene only the pause button shows; on foot the car's own buttons do not.
TEST(HudVisibility, HidesWhatDoesNotActNow) {
    test::EngineFixture fx;
    GameConstants::isRoboActive = true;
    GameObject& manager = fx.engine.createObject("Manager");
    auto& gpm = manager.addComponent<GamePlayManager>();
    GameObject& car = fx.engine.createObject("Car");
    GameObject& robot = fx.engine.createObject("Robot");
    robot.setActive(false);
    gpm.player = car;
    gpm.robot = robot;
    GameObject& mainCam = fx.engine.createObject("MainCam");
    mainCam.addComponent<Camera>();
    GameObject& cutCam = fx.engine.createObject("CutSceneCam");
    cutCam.addComponent<Camera>().depth = 5.0f;
    gpm.mainCam = mainCam;
    GameObject& canvas = fx.engine.createObject("MainCanvas");
    auto part = [&](const char* name) -> Image& { return fx.engine.createObject(name, &canvas).addComponent<Image>(); };
    Image& timer = part("TimerBox");
    Image& pause = part("PauseButton");
    Image& siren = part("SirenButton");
    auto& hud = canvas.addComponent<HudVisibility>();
    hud.gpm = &gpm;
    hud.keepShown = {ObjectRef(pause.gameObject())};
    hud.carOnly = {ObjectRef(siren.gameObject())};

    fx.frames(1);
    EXPECT_TRUE(hud.inCutScene());
    EXPECT_FALSE(timer.enabled() || siren.enabled());
    EXPECT_TRUE(pause.enabled()) << "a player can always pause";
    EXPECT_TRUE(timer.gameObject().activeSelf()) << "only the drawing changes, never the active flags";

    cutCam.setActive(false);  // play starts on the player's camera
    fx.frames(1);
    EXPECT_FALSE(hud.inCutScene());
    EXPECT_TRUE(timer.enabled() && siren.enabled() && pause.enabled());

    car.setActive(false);  // on foot
    robot.setActive(true);
    fx.frames(1);
    EXPECT_FALSE(siren.enabled());
    EXPECT_TRUE(timer.enabled());
    GameConstants::isRoboActive = false;  // the car in use with the flag as a fresh run leaves it (levels 9, 10)
    car.setActive(true);
    robot.setActive(false);
    fx.frames(1);
    EXPECT_TRUE(siren.enabled());
    car.setActive(false);
    robot.setActive(true);
    fx.frames(1);
    canvas.setActive(false);  // whatever it hid comes back with it
    EXPECT_TRUE(siren.enabled());
}

}  // namespace
