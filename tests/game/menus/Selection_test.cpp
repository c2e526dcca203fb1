// The selection screens step from whatever value a script or a damaged run left, and never
// overflow doing it; the volume step and the material slot keep to their ranges.
#include <gtest/gtest.h>

#include <climits>

#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/menus/CharacterSelection.h"
#include "game/menus/LoadPlayer.h"
#include "game/menus/MenuFixture.h"
#include "game/menus/VehicleSelection.h"
#include "game/menus/VolumeSettings.h"

using namespace mp;
using namespace mp::test;

// Both screens get the same starting values but follow different rules. Characters run from 1 to 4
// and wrap both ways. Cars wrap from 2 to 1 going forward, and going back they stop at 1.
TEST_F(MenuFixture, CarouselsStepFromAnyValueWithoutOverflow) {
    scenes->scenes["Screens"] = [](Engine& e) {
        GameObject& root = e.createObject("Screens");
        auto& people = root.addComponent<CharacterSelection>();
        for (const char* n : {"A", "B", "C", "D"}) people.characters.push_back(&e.createObject(n, &root));
        root.addComponent<VehicleSelection>();
    };
    open("Screens");
    auto* people = engine.findByPath("/Screens")->getComponent<CharacterSelection>();
    auto* cars = engine.findByPath("/Screens")->getComponent<VehicleSelection>();
    const FieldInfo* currentCar = typeInfoOf(*cars)->field("currentCar");  // private: reached as a script does
    ASSERT_NE(currentCar, nullptr);
    struct Case {
        int from;
        bool next;
        int characterAfter, carAfter;
    };
    // From INT_MAX a plain + 1 would overflow, so the upper limit has to be tested before adding;
    // both go to 1. From INT_MIN a step back takes the characters to 4 and leaves the car value as
    // it is. A value below the range, such as -5, just climbs by one to -4, and a car value of 3
    // steps down to 2.
    const Case cases[] = {
        {INT_MAX, true, 1, 1}, {4, true, 1, 1},        {2, true, 3, 1},          {-5, true, -4, -4},
        {INT_MIN, false, 4, INT_MIN}, {1, false, 4, 1}, {3, false, 2, 2},
    };
    for (const Case& c : cases) {
        // Names the start value and direction in a failure, since the cases share the same checks.
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " prev"));
        people->currentCharacter = c.from;
        currentCar->set(cars, Value(c.from));
        if (c.next) {
            people->nextCar();
            cars->nextCar();
        } else {
            people->prevCar();
            cars->prevCar();
        }
        EXPECT_EQ(people->currentCharacter, c.characterAfter);
        EXPECT_EQ(std::get<int>(currentCar->get(cars)), c.carAfter);
    }
}

TEST_F(MenuFixture, AVolumeStepPastAHundredStaysOnTheScale) {
    scenes->scenes["Settings"] = [](Engine& e) { e.createObject("Settings").addComponent<VolumeSettings>(); };
    open("Settings");
    auto* v = engine.findByPath("/Settings")->getComponent<VolumeSettings>();
    // The largest step makes each press cross the whole scale: from 50 down is held at 0, and from
    // 0 up is held at 100. Setting 50 first gives the steps a known start.
    v->step = INT_MAX;
    v->setMusicVolume(50);
    v->musicDown();
    EXPECT_EQ(v->musicVolume(), 0);
    v->musicUp();
    EXPECT_EQ(v->musicVolume(), 100);
}

TEST_F(MenuFixture, AMaterialSlotPastTheLastARendererHoldsIsRefused) {
    scenes->scenes["Spawn"] = [](Engine& e) {
        GameObject& body = e.createObject("Body");
        body.addComponent<MeshRenderer>().setMaterials({Material::fromColor({1, 0, 0, 1})});
    };
    open("Spawn");
    GameObject* body = engine.findByPath("/Body");
    auto& load = body->addComponent<LoadPlayer>();
    load.isMaterial = true;
    load.materialToRender = {"#00ff00"};
    // A slot past the end makes the renderer's material list grow to reach it, so this number
    // would ask for a hundred million entries. validate reports the problem as text, and
    // loadMaterial has to refuse by itself as well, leaving the single material in place.
    load.MaterialLayerNumber = 100000000;
    EXPECT_NE(load.validate(), "");
    load.loadMaterial();
    EXPECT_EQ(body->getComponent<MeshRenderer>()->materials().size(), 1u);
    EXPECT_TRUE(engine.log().hasPart("a slot from 0 to 15"));
    // Slot 2 is inside the limit though the renderer holds one material: validate returns an empty
    // string, meaning no complaint, and the list grows to slots 0, 1 and 2.
    load.MaterialLayerNumber = 2;
    EXPECT_EQ(load.validate(), "");
    load.loadMaterial();
    EXPECT_EQ(body->getComponent<MeshRenderer>()->materials().size(), 3u);
}
