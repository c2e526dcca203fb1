// Finding components by type keeps each concrete class's cast; it must answer as dynamic_cast does,
// also where the asked-for part does not start at the Component part (a second base) and for
// classes met again after the first answer was kept.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "support/TestTypes.h"

using namespace mp;
using mp::test::EngineFixture;

namespace {

class Steerable {
public:
    virtual ~Steerable() = default;
    int lock = 7;
};
class Wheel : public Component {};
// Steerable second: its part lies past the Component part, so a kept distance of zero would be wrong.
class FrontWheel : public Wheel, public Steerable {};
class Rudder : public Steerable, public Component {};
class Lamp : public Component {};

}  // namespace

TEST(ComponentCast, AnswersAsDynamicCastForEveryClassAndOnEveryLaterAsk) {
    EngineFixture f{test::typesOf<test::noTypes>()};
    Engine& e = f.engine;
    std::vector<Component*> all;
    for (int round = 0; round < 3; ++round) {
        GameObject& go = e.createObject("car" + std::to_string(round));
        all.push_back(&go.addComponent<Lamp>());
        all.push_back(&go.addComponent<FrontWheel>());
        all.push_back(&go.addComponent<Rudder>());
        all.push_back(&go.addComponent<Wheel>());
    }
    for (Component* c : all) {
        EXPECT_EQ(componentCast<Steerable>(c), dynamic_cast<Steerable*>(c));
        EXPECT_EQ(componentCast<Wheel>(c), dynamic_cast<Wheel*>(c));
        EXPECT_EQ(componentCast<FrontWheel>(c), dynamic_cast<FrontWheel*>(c));
        EXPECT_EQ(componentCast<Lamp>(c), dynamic_cast<Lamp*>(c));
        if (auto* s = componentCast<Steerable>(c)) {
            EXPECT_EQ(s->lock, 7);
        }
    }
    GameObject* car = e.findByPath("/car2");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->getComponents<Steerable>().size(), 2u);
    EXPECT_EQ(car->getComponent<Wheel>(), car->getComponent<FrontWheel>());
    EXPECT_EQ(e.findObjectsOfType<Steerable>(true).size(), 6u);
    EXPECT_EQ(e.findObjectsOfType<Wheel>(true).size(), 6u);
    EXPECT_EQ(componentCast<Lamp>(static_cast<Component*>(nullptr)), nullptr);
}
