// Particle effects without a GL context: each named effect keeps to its budget, the pool never
// grows past its capacity, particles die at the end of their life, and nothing is emitted where
// nothing is drawn (headless runs).
#include <gtest/gtest.h>

#include "engine/core/EngineFixture.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/ParticleEffects.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticleSystem.h"

using namespace mp;

namespace {

// The budget covers one whole use of an effect, so the counts of all its bursts are added up,
// while the life limit applies to the longest burst. An unknown name gives no bursts and a budget
// of 0.
TEST(ParticleEffects, EachEffectKeepsToItsBudget) {
    for (const std::string& name : ParticleEffects::names()) {
        int count = 0;
        float longest = 0.0f;
        for (const ParticleBurst& b : ParticleEffects::make(name, glm::vec3(0.0f))) {
            count += b.count;
            longest = std::max(longest, b.life);
        }
        EXPECT_GT(count, 0) << name;
        EXPECT_LE(count, ParticleEffects::budget(name)) << name << ": one use asks for more than its budget";
        EXPECT_LE(longest, 4.0f) << name << " lingers";
    }
    EXPECT_TRUE(ParticleEffects::make("trumpet", glm::vec3(0.0f)).empty());
    EXPECT_EQ(ParticleEffects::budget("trumpet"), 0);
}

TEST(ParticleSystem, APoolThatNeverGrowsAndParticlesThatDie) {
    ParticleSystem ps;
    for (const ParticleBurst& b : ParticleEffects::make("sparks", glm::vec3(0, 1, 0), glm::vec3(0.0f), {1, 0, 0})) ps.emit(b);
    EXPECT_EQ(ps.live(), 36);
    ps.step(0.1f);
    EXPECT_EQ(ps.live(), 36);
    // A glow adds a quad but is not a live particle: 36 sparks and 1 glow make 37 quads.
    ps.glow({0, 2, 0}, 1.0f, {1, 0, 0});
    EXPECT_EQ(ps.buildQuads({1, 0, 0}, {0, 1, 0}), 37) << "one quad a particle and a glow";
    ps.step(1.0f);  // sparks live half a second
    EXPECT_EQ(ps.live(), 0);

    ParticleBurst flood;
    flood.count = 1000;
    flood.life = 10.0f;
    // This asks for 10,000 particles with no step in between, so none can die of age and only the
    // capacity limits the count. The equality holds only while kCapacity is at most 10,000.
    for (int i = 0; i < 10; ++i) ps.emit(flood);
    EXPECT_EQ(ps.live(), ParticleSystem::kCapacity) << "a full pool replaces its oldest";
    ps.clear();
    EXPECT_EQ(ps.live(), 0);
}

TEST(ParticleSystem, HeadlessRunsEmitNothing) {
    test::EngineFixture fx{test::typesOf<registerRenderTypes>()};
    ParticleSystem& ps = fx.engine.emplaceService<ParticleSystem>();
    EXPECT_FALSE(ps.active(fx.engine));
    GameObject& go = fx.engine.createObject("Wreck");
    auto& fire = go.addComponent<ParticleEmitter>();
    fire.effect = "fire";
    fire.rate = 40.0f;
    fx.frames(30);
    EXPECT_EQ(ps.live(), 0);
    // Both ways in must stay shut while active() is false: the emitter component run by the frames
    // above, and this emit that takes the engine. The emit without an engine, used in the pool
    // test, fills the pool regardless.
    ps.emit(fx.engine, ParticleEffects::make("explosion", glm::vec3(0.0f))[0]);
    EXPECT_EQ(ps.live(), 0);

    // The name is changed after the frames have run, so validate() alone has to report it.
    fire.effect = "lava";
    EXPECT_NE(fire.validate().find("unknown particle effect 'lava'"), std::string::npos) << fire.validate();
}

}  // namespace
