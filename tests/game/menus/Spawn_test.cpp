/*
 * Builds small scenes around the components that dress the player from the menu's choice, and
 * around the music object that outlives its scene. The choice is a shared number counted from 1,
 * which has to be set before the scene opens because the components read it as they start. Each
 * test then looks the objects up by path and checks what is shown, which material was replaced or
 * which music object is left.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/effects/BgSoundController.h"
#include "game/menus/LoadPlayer.h"
#include "game/menus/MenuFixture.h"
#include "game/menus/SelectVehicle.h"

using namespace mp;
using namespace mp::test;

namespace {

// Differs in red alone, so each slot can be given its own recognisable shade; a second call with
// the same value compares equal to the first.
Material colour(float r) { return Material::fromColor({r, 0.0f, 0.0f, 1.0f}); }

}  // namespace

// The spawn components act once, when they start, on the index the menus left behind.
TEST_F(MenuFixture, SelectVehicleShowsTheLargeCarOnlyForOne) {
    for (int character : {1, 2, 3, 4}) {
        SCOPED_TRACE(character);
        GameConstants::activeCharacter = character;
        scenes->scenes["Spawn"] = [](Engine& e) {
            GameObject& root = e.createObject("Spawn");
            auto& s = root.addComponent<SelectVehicle>();
            s.largeCar = &e.createObject("Large", &root);
            s.smallCar = &e.createObject("Small", &root);
        };
        // Opening the scene again for each character builds new objects, so no visibility carries
        // over from the round before.
        open("Spawn");
        EXPECT_EQ(engine.findByPath("/Spawn/Large")->activeSelf(), character == 1);
        EXPECT_EQ(engine.findByPath("/Spawn/Small")->activeSelf(), character != 1);
    }
}

TEST_F(MenuFixture, LoadPlayerShowsTheChosenEntryOrReplacesOnlyTheChosenSlot) {
    // The choice counts from 1 and the lists from 0, so 3 picks the third object and the third
    // colour, #0000ff.
    GameConstants::activeCharacter = 3;
    scenes->scenes["Spawn"] = [](Engine& e) {
        GameObject& root = e.createObject("Spawn");
        auto& objects = root.addComponent<LoadPlayer>();
        for (const char* n : {"One", "Two", "Three", "Four"}) objects.objectsToRender.push_back(&e.createObject(n, &root));
        GameObject& body = e.createObject("Body", &root);
        auto& r = body.addComponent<MeshRenderer>();
        // The shades on either side of the replaced slot show whether a neighbour was touched.
        r.setMaterials({colour(0.1f), colour(0.2f), colour(0.3f)});
        auto& material = body.addComponent<LoadPlayer>();
        material.isMaterial = true;
        // Slots count from 0, so this is the middle one of the three. The component is in material
        // mode here, while the one on the root switches objects.
        material.MaterialLayerNumber = 1;
        material.materialToRender = {"#ff0000", "#00ff00", "#0000ff", "#ffffff"};
    };
    open("Spawn");
    EXPECT_TRUE(engine.log().has("Start:character: 3"));
    EXPECT_FALSE(engine.findByPath("/Spawn/One")->activeSelf());
    EXPECT_FALSE(engine.findByPath("/Spawn/Two")->activeSelf());
    EXPECT_TRUE(engine.findByPath("/Spawn/Three")->activeSelf());
    EXPECT_FALSE(engine.findByPath("/Spawn/Four")->activeSelf());
    const auto& mats = engine.findByPath("/Spawn/Body")->getComponent<MeshRenderer>()->materials();
    ASSERT_EQ(mats.size(), 3u);
    EXPECT_EQ(mats[0], colour(0.1f));
    EXPECT_EQ(mats[1].color, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(mats[2], colour(0.3f));
}

// An index with no entry (a damaged or future value) shows the first entry and says so.
TEST_F(MenuFixture, LoadPlayerWithAnIndexOutOfItsListShowsTheFirstEntry) {
    // Two entries stand against a choice of 7; falling back to the first keeps something on screen
    // instead of hiding the whole list.
    GameConstants::activeCharacter = 7;
    scenes->scenes["Spawn"] = [](Engine& e) {
        GameObject& root = e.createObject("Spawn");
        auto& objects = root.addComponent<LoadPlayer>();
        for (const char* n : {"One", "Two"}) objects.objectsToRender.push_back(&e.createObject(n, &root));
    };
    open("Spawn");
    EXPECT_TRUE(engine.findByPath("/Spawn/One")->activeSelf());
    EXPECT_FALSE(engine.findByPath("/Spawn/Two")->activeSelf());
    EXPECT_TRUE(engine.log().hasPart("activeCharacter 7 has no entry in objectsToRender"));
}

// The first music object lives through every scene change; the copy in a scene opened again
// removes itself.
TEST_F(MenuFixture, OneMusicObjectSurvivesEverySceneChange) {
    // Both scenes bring their own music object. MusicA from the first opening becomes the
    // instance; MusicB and the MusicA built on the return to A find it present and remove
    // themselves.
    for (const char* name : {"A", "B"})
        scenes->scenes[name] = [name](Engine& e) {
            GameObject& m = e.createObject(std::string("Music") + name);
            m.tag = "Music";
            m.addComponent<BgSoundController>();
        };
    open("A");
    BgSoundController* first = BgSoundController::Instance();
    ASSERT_NE(first, nullptr);
    open("B");
    open("A");
    // One more frame, beyond the one that open runs, before the copies are counted.
    frames(1);
    // Compares the pointer, because a new copy from scene A would carry the same name.
    EXPECT_EQ(BgSoundController::Instance(), first);
    int music = 0;
    for (BgSoundController* c : engine.findObjectsOfType<BgSoundController>(true)) music += c ? 1 : 0;
    EXPECT_EQ(music, 1);
    EXPECT_EQ(first->gameObject().name, "MusicA");
}
