// Scene loads: what survives, what is destroyed, and what happens to a scene that cannot load.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/reflect/TypeRegistry.h"

using namespace mp;
using mp::test::EngineFixture;
using mp::test::LambdaSceneSource;

namespace {

// Loads named scenes built from lambdas and checks which objects are there afterwards and in what
// state. SceneTest puts "One" and "Two" into a source and hands it to the engine; the tests load
// them by name, with loadSceneNow or with loadScene, which waits for the end of the frame, and
// then look objects up by path. Keeper's value shows whether a component lived through a load, and
// its bump can be scheduled by name.
class Keeper : public Component {
public:
    int value = 0;
    void bump() { ++value; }
    static void bind(TypeBuilder<Keeper>& t) { t.op("bump", &Keeper::bump); }
};
void sceneTypes(TypeRegistry& t) { t.component<Keeper>("Keeper"); }

struct SceneTest : EngineFixture, ::testing::Test {
    std::shared_ptr<LambdaSceneSource> source = std::make_shared<LambdaSceneSource>();
    SceneTest() : EngineFixture(test::typesOf<sceneTypes>()) {
        source->scenes["One"] = [](Engine& e) {
            e.createObject("Stage").addComponent<Keeper>();
            auto& s = e.createObject("Survivor");
            s.addComponent<Keeper>();
            e.dontDestroyOnLoad(s);
        };
        source->scenes["Two"] = [](Engine& e) { e.createObject("Other").addComponent<Keeper>(); };
        // The source is shared with the engine and its map is read only when a load asks for a
        // name, so a test may still add a scene after this, as is done with "Three".
        engine.setSceneSource(source);
    }
};

TEST_F(SceneTest, LoadDestroysAllButSurvivorsWhichKeepState) {
    ASSERT_TRUE(engine.loadSceneNow("One"));
    frames(1);
    auto* survivor = engine.findByPath("/Survivor")->getComponent<Keeper>();
    survivor->value = 7;
    ObjectRef stage(engine.findByPath("/Stage"));
    auto* stageKeeper = stage->getComponent<Keeper>();
    // Due after 0.5 s, while the load comes at the end of the next frame, about 0.017 s away, so
    // Stage is gone before bump is due. The 60 frames stepped at the end run past that time.
    stageKeeper->invoke("bump", 0.5f);
    engine.loadScene("Two");
    EXPECT_TRUE(stage) << "the load happens at the end of the frame";
    frames(1);
    EXPECT_FALSE(stage);
    EXPECT_EQ(engine.activeSceneName(), "Two");
    ASSERT_NE(engine.findByPath("/Survivor"), nullptr);
    EXPECT_EQ(engine.findByPath("/Survivor")->getComponent<Keeper>()->value, 7);
    EXPECT_NE(engine.findByPath("/Other"), nullptr);
    seconds(1.0);  // the bump scheduled on the destroyed stage lapses without harm
    EXPECT_EQ(engine.findObjectsOfType<Keeper>().size(), 2u);
}

TEST_F(SceneTest, MissingSceneIsLoggedAndCurrentGoesOn) {
    ASSERT_TRUE(engine.loadSceneNow("One"));
    engine.loadScene("MainMenu");
    frames(2);
    EXPECT_EQ(engine.activeSceneName(), "One");
    EXPECT_TRUE(engine.log().has("Scene \"MainMenu\" could not be loaded: no such scene"));
    EXPECT_NE(engine.findByPath("/Stage"), nullptr);
}

TEST_F(SceneTest, LoadAtOnceFromInsideAFrameWaitsForItsEnd) {
    // Updates still to run this frame must not meet freed objects.
    struct Loader : Component {
        void update() override { engine().loadSceneNow("Two"); }
    };
    ASSERT_TRUE(engine.loadSceneNow("One"));
    engine.findByPath("/Stage")->addComponent<Loader>();
    for (int i = 0; i < 5; ++i) engine.createObject("Extra" + std::to_string(i)).addComponent<Keeper>();
    frames(2);
    EXPECT_EQ(engine.activeSceneName(), "Two");
    EXPECT_NE(engine.findByPath("/Other"), nullptr);
    EXPECT_EQ(engine.findByPath("/Extra0"), nullptr);
}

TEST_F(SceneTest, AwakeSeesTheWholeSceneBuilt) {
    struct Looker : Component {
        bool sawPeer = false;
        void awake() override { sawPeer = engine().findByPath("/Peer") != nullptr; }
    };
    Looker* looker = nullptr;
    source->scenes["Three"] = [&](Engine& e) {
        // Looker is made before Peer: an awake run straight from addComponent would not find Peer,
        // so sawPeer is true only if awake waits until the whole scene function has run.
        looker = &e.createObject("Looker").addComponent<Looker>();
        e.createObject("Peer");
    };
    ASSERT_TRUE(engine.loadSceneNow("Three"));
    EXPECT_TRUE(looker->sawPeer);
}

}  // namespace
