// The display's small helpers: the completion panel's time line, and the minimap turning with the
// player (streets ahead drawn above the middle, behind below, nothing beyond its reach).
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/GamePlayManager.h"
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

}  // namespace
