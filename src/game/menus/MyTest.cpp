/*
 * Logs one line per enable and disable; bind is empty because there are no fields to expose.
 */
#include "game/menus/MyTest.h"

#include "engine/core/Engine.h"

namespace mp {

void MyTest::bind(TypeBuilder<MyTest>&) {}

void MyTest::onEnable() { engine().log().info("Screen Enabled"); }
void MyTest::onDisable() { engine().log().info("Screen Disabled"); }

}  // namespace mp
