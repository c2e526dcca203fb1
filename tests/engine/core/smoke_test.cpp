/*
 * Checks that destroying an object empties references at once, before any frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

TEST(EngineSmoke, CreatesAndDestroys) {
    mp::Engine e;
    auto& go = e.createObject("A");
    mp::ObjectRef r(go);
    EXPECT_TRUE(r);
    e.destroy(go);
    EXPECT_FALSE(r);
    e.frame(1.0f / 60);
}
