/*
 * Loads fixture scenes into a real Engine and compares the built objects with the values and
 * references expected of them. Each test gets a fresh engine whose scene source reads the good
 * folder, and finds its objects by path through at and comp. The prefab tests check above all that
 * references stay inside their own copy, and the failure tests that a refused load or spawn leaves
 * the running scene as it was. For that they keep object pointers, root counts and log positions
 * from before the attempt.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "TestComponents.h"
#include "engine/assets/Assets.h"

namespace mp::test {
namespace {

const std::string kFixtures = MP_SOURCE_DIR "/tests/engine/assets/fixtures";

// True only if all three components differ by less than 0.0001, since angles and positions may
// pick up rounding on their way through the transform.
bool near(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

class SceneLoad : public ::testing::Test {
protected:
    SceneLoad() {
        // Keeps the errors that the failing loads provoke on purpose out of the test's console
        // output; they are still kept in the log, where the tests look for them.
        engine.log().setEcho(false);
        engine.setSceneSource(std::make_shared<AssetSceneSource>(testTypes(), kFixtures + "/good"));
    }
    GameObject& at(const std::string& path) {
        GameObject* go = engine.findByPath(path);
        EXPECT_NE(go, nullptr) << path;
        // EXPECT_NE only records the failure and goes on, so the throw is what ends the test
        // before a null pointer is dereferenced.
        if (!go) throw std::runtime_error("no " + path);
        return *go;
    }
    // Found by type, so a component of a derived type may be returned for its base, as
    // TestSpecialProbe is for TestProbe.
    template <class T>
    T& comp(const std::string& path) {
        T* c = at(path).getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    Engine engine{testTypes()};
};

TEST_F(SceneLoad, RoundTripSetsEveryKindOfValueBeforeAwake) {
    ASSERT_TRUE(engine.loadSceneNow("RoundTrip")) << engine.log().lines().back().text;
    EXPECT_EQ(engine.activeSceneName(), "RoundTrip");

    GameObject& world = at("/World");
    EXPECT_EQ(world.tag, "Respawn");
    EXPECT_TRUE(near(world.transform().localPosition, {1, 2, 3}));
    EXPECT_TRUE(near(world.transform().localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(near(world.transform().localScale, {2, 2, 2}));
    EXPECT_EQ(at("/Holder").tag, "Untagged");
    EXPECT_FALSE(at("/World/Special").activeSelf());
    EXPECT_EQ(comp<TestProbe>("/World/Target").total, 5);

    auto& h = comp<TestHolder>("/Holder");
    EXPECT_TRUE(h.b);
    EXPECT_EQ(h.i, 7);
    EXPECT_FLOAT_EQ(h.f, 2.0f);
    EXPECT_EQ(h.s, "hello");
    EXPECT_TRUE(near(h.v, {1, 2, 3}));
    EXPECT_EQ(h.c, glm::vec4(1, 0, 0, 1));  // alpha defaults to opaque
    EXPECT_EQ(h.c4, glm::vec4(0.5f, 0.5f, 0.5f, 0.25f));
    // Comparing addresses shows that the reference leads to the very object in the scene, not
    // merely to one with the same name.
    EXPECT_EQ(h.obj.get(), &at("/World/Target"));
    auto* special = at("/World/Special").getComponent<TestSpecialProbe>();
    EXPECT_EQ(h.probe.get(), special);  // a derived type fits a base-typed reference
    ASSERT_EQ(h.objs.size(), 3u);
    EXPECT_EQ(h.objs[0].get(), &world);
    // A null entry in a list keeps its place, so the entries after it do not move up.
    EXPECT_EQ(h.objs[1].get(), nullptr);
    EXPECT_EQ(h.objs[2].get(), &at("/World/Target"));
    ASSERT_EQ(h.probes.size(), 2u);
    EXPECT_EQ(h.probes[0].get(), &comp<TestProbe>("/World/Target"));
    EXPECT_EQ(h.probes[1].get(), special);
    EXPECT_EQ(h.fl, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(h.il, (std::vector<int>{3, 4}));
    ASSERT_EQ(h.vl.size(), 2u);
    EXPECT_TRUE(near(h.vl[1], {4, 5, 6}));
    EXPECT_EQ(h.sl, (std::vector<std::string>{"a", "b"}));

    // References were in place when awake ran.
    EXPECT_TRUE(h.awoken);
    // awake copied these pointers, so they would be null here if references were resolved only
    // after it ran.
    EXPECT_EQ(h.objAtAwake, &at("/World/Target"));
    EXPECT_EQ(h.probeAtAwake, special);

    auto probes = at("/Holder").getComponents<TestProbe>();
    ASSERT_EQ(probes.size(), 1u);
    // The probe beside the holder is disabled, yet getComponents still lists it.
    EXPECT_FALSE(probes[0]->enabled());

    ASSERT_EQ(h.onClick.size(), 3u);
    EXPECT_EQ(h.onClick[0].label, "TestProbe.ping");
    EXPECT_EQ(h.onClick[1].label, "TestProbe.add");
    // Running the list proves more than the labels do: each action must reach its own target with
    // its own argument. The ping and the text arrive at Target, the added number at Special.
    fireActions(engine.log(), h.onClick);
    EXPECT_EQ(comp<TestProbe>("/World/Target").pings, 1);
    EXPECT_EQ(comp<TestProbe>("/World/Target").said, "hi");
    EXPECT_EQ(special->total, 3);
}

TEST_F(SceneLoad, PrefabInstancesTakeOverridesAndKeepTheirOwnRelativeReferences) {
    ASSERT_TRUE(engine.loadSceneNow("RoundTrip")) << engine.log().lines().back().text;

    GameObject& player = at("/PlayerCar");
    EXPECT_EQ(player.tag, "Player");
    EXPECT_TRUE(near(player.transform().localPosition, {10, 0, 0}));
    auto& ph = comp<TestHolder>("/PlayerCar");
    EXPECT_EQ(ph.i, 99);
    EXPECT_EQ(ph.obj.get(), &at("/Holder"));  // overridden with a scene path
    EXPECT_EQ(ph.probe.get(), &comp<TestProbe>("/PlayerCar/Body/Light"));
    // The override reaches a component deep inside this copy. The other car's light must still
    // have the prefab's 1, which is checked further down.
    EXPECT_EQ(ph.probe->total, 42);
    EXPECT_FALSE(at("/PlayerCar/Body/Light").activeSelf());
    // The two wheels hold different totals, so a value set for one must not spill over to the
    // other.
    EXPECT_EQ(comp<TestProbe>("/PlayerCar/WheelL").total, 3);
    EXPECT_EQ(comp<TestProbe>("/PlayerCar/WheelR").total, 2);
    EXPECT_EQ(at("/PlayerCar/Extra").transform().parent(), &player.transform());
    ASSERT_EQ(player.transform().childCount(), 4);  // the prefab's three, then the scene's own
    EXPECT_EQ(player.transform().child(3).gameObject().name, "Extra");

    // A nested prefab's "./" is its own root.
    EXPECT_EQ(comp<TestHolder>("/PlayerCar/WheelL").obj.get(), &at("/PlayerCar/WheelL"));

    // The second copy keeps the prefab's values and points into itself, not into the first copy.
    GameObject& car = at("/Car");
    EXPECT_EQ(car.tag, "Enemy");
    auto& ch = comp<TestHolder>("/Car");
    // The prefab's own value, where PlayerCar has 99: an override belongs to one instance and must
    // not change the prefab that later copies are built from.
    EXPECT_EQ(ch.i, 1);
    EXPECT_EQ(ch.obj.get(), &at("/Car/Body"));
    EXPECT_EQ(ch.probe.get(), &comp<TestProbe>("/Car/Body/Light"));
    EXPECT_EQ(ch.probe->total, 1);
    EXPECT_TRUE(at("/Car/Body/Light").activeSelf());
    ASSERT_EQ(ch.onClick.size(), 1u);
    // Action targets are bound per copy too. The ping must land on this car's wheel and leave the
    // count of PlayerCar's wheel at 0.
    fireActions(engine.log(), ch.onClick);
    EXPECT_EQ(comp<TestProbe>("/Car/WheelL").pings, 1);
    EXPECT_EQ(comp<TestProbe>("/PlayerCar/WheelL").pings, 0);

    // Copies with the same name under one parent each point into themselves.
    Transform& twins = at("/Twins").transform();
    // Both copies have the same path, so they are taken by child index, and their references are
    // compared with what lies under each copy's own transform.
    ASSERT_EQ(twins.childCount(), 2);
    for (int k = 0; k < 2; ++k) {
        GameObject& copy = twins.child(k).gameObject();
        auto* holder = copy.getComponent<TestHolder>();
        EXPECT_EQ(holder->obj.get(), &copy.transform().find("Body")->gameObject());
        EXPECT_EQ(holder->probe.get(), copy.transform().find("Body/Light")->gameObject().getComponent<TestProbe>());
    }

    // A required reference the prefab leaves open is filled by the scene.
    EXPECT_EQ(comp<TestNeedy>("/Needs/NeedyThing").must.get(), &at("/Holder"));
}

TEST_F(SceneLoad, BrokenSceneDoesNotStartAndTheCurrentOneGoesOn) {
    ASSERT_TRUE(engine.loadSceneNow("RoundTrip"));
    GameObject* holder = &at("/Holder");
    // Only the source is replaced; the scene already running was built from the good folder and
    // must not notice.
    engine.setSceneSource(std::make_shared<AssetSceneSource>(testTypes(), kFixtures + "/broken"));

    // The log is searched from this position on, so that earlier lines cannot satisfy the checks.
    size_t before = engine.log().size();
    EXPECT_FALSE(engine.loadSceneNow("Many"));
    EXPECT_EQ(engine.activeSceneName(), "RoundTrip");
    // The same address means that the object was kept, not destroyed and built again from the
    // file.
    EXPECT_EQ(engine.findByPath("/Holder"), holder);
    EXPECT_FALSE(holder->destroyed());
    EXPECT_TRUE(engine.log().hasPart("Scene \"Many\" could not be loaded", before));
    EXPECT_TRUE(engine.log().hasPart("scenes/Many.json: /A: TestHolder.obj: path \"/Z\" does not exist", before));
    EXPECT_TRUE(engine.log().hasPart("scenes/Many.json: /B: unknown component type \"Nope\"", before));

    // The same through a requested load at the end of a frame, and for a scene that does not exist.
    engine.loadScene("MissingPath");
    // loadScene only records the request, so each one gets a frame of its own to be tried in;
    // without it the next request would come before this one was handled.
    engine.frame(1.0f / 60);
    engine.loadScene("NoSuchScene");
    engine.frame(1.0f / 60);
    // This path would lead to a real, valid scene, so the refusal must come from the form of the
    // name and not from a missing file.
    engine.loadScene("../good/scenes/RoundTrip");
    engine.frame(1.0f / 60);
    EXPECT_EQ(engine.activeSceneName(), "RoundTrip");
    EXPECT_EQ(engine.findByPath("/Holder"), holder);
    EXPECT_TRUE(engine.log().hasPart("scenes/NoSuchScene.json: no such scene file", before));
    EXPECT_TRUE(engine.log().hasPart("\"../good/scenes/RoundTrip\" is not a scene name", before));
}

TEST_F(SceneLoad, PrefabsSpawnAtRunTime) {
    ASSERT_TRUE(engine.loadSceneNow("RoundTrip"));
    GameObject& holder = at("/Holder");
    std::string error;
    // With a parent the copy is placed under it; with null, as below, it becomes a root.
    GameObject* a = instantiatePrefab(engine, "Car", &holder, error);
    GameObject* b = instantiatePrefab(engine, "Car", nullptr, error);
    ASSERT_TRUE(a && b) << error;
    EXPECT_EQ(a->transform().parent(), &holder.transform());
    EXPECT_EQ(a->transform().path(), "/Holder/Car");
    auto* ha = a->getComponent<TestHolder>();
    auto* hb = b->getComponent<TestHolder>();
    EXPECT_TRUE(ha->awoken);
    EXPECT_EQ(ha->probeAtAwake, a->transform().find("Body/Light")->gameObject().getComponent<TestProbe>());
    // The second spawn must point into itself, though an equal copy already exists under /Holder.
    EXPECT_EQ(hb->obj.get(), &b->transform().find("Body")->gameObject());

    // Inside the caller's batch, awake waits until the caller has set what it wants.
    engine.beginBatch();
    // The batch opened by the caller is still open when this returns, so the prefab's own building
    // must not end it early.
    GameObject* c = instantiatePrefab(engine, "Car", nullptr, error);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->getComponent<TestHolder>()->awoken);
    engine.endBatch();
    EXPECT_TRUE(c->getComponent<TestHolder>()->awoken);

    // Counted after the successful spawns, so the failed ones below must add no root, not even a
    // half-built one.
    size_t roots = engine.roots().size();
    EXPECT_EQ(instantiatePrefab(engine, "Ghost", nullptr, error), nullptr);
    EXPECT_NE(error.find("unknown prefab \"Ghost\""), std::string::npos) << error;
    EXPECT_EQ(instantiatePrefab(engine, "../scenes/RoundTrip", nullptr, error), nullptr);
    EXPECT_EQ(engine.roots().size(), roots);

    // This engine knows the same types but was given no scene source, so there is nowhere to find
    // a prefab and the spawn must fail with null.
    Engine bare(testTypes());
    bare.log().setEcho(false);
    EXPECT_EQ(instantiatePrefab(bare, "Car", nullptr, error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace mp::test
