// Registration is explicit and per registry: a base comes before what derives from it, nothing is
// registered twice, and an engine sees only the registry it was given.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "EngineFixture.h"
#include "engine/reflect/TypeRegistry.h"

using namespace mp;

namespace {

// The field and operation are bound here alone; Truck gets them through its base.
class Vehicle : public Component {
public:
    int wheels = 4;
    void honk() {}
    static void bind(TypeBuilder<Vehicle>& t) {
        t.field("wheels", &Vehicle::wheels);
        t.op("honk", &Vehicle::honk);
    }
};

class Truck : public Vehicle {
public:
    // Naming the base is all Truck does: lookups of "wheels" and "honk" on Truck then reach what
    // Vehicle bound.
    static void bind(TypeBuilder<Truck>& t) { t.base("Vehicle"); }
};

// The order matters: Truck's base is looked up while Truck registers, so Vehicle must already be
// there.
void vehicles(TypeRegistry& t) {
    t.abstractType<Vehicle>("Vehicle");
    t.component<Truck>("Truck");
}

TEST(TypeRegistry, ABaseIsFoundOnceWhenTheDerivedTypeRegisters) {
    TypeRegistry types;
    vehicles(types);
    const TypeInfo* truck = types.find("Truck");
    ASSERT_NE(truck, nullptr);
    // Compares addresses: the derived type links to the registered base, not to a second
    // description of it.
    EXPECT_EQ(truck->base(), types.find("Vehicle"));
    EXPECT_NE(truck->field("wheels"), nullptr);
    EXPECT_NE(truck->op("honk"), nullptr);
    EXPECT_TRUE(truck->isA("Vehicle"));
    EXPECT_TRUE(truck->create);
    EXPECT_FALSE(types.find("Vehicle")->create);  // abstract: never made from a scene
}

TEST(TypeRegistry, MistakesInARegisterFunctionAreRefusedNamingTheFix) {
    struct Case {
        const char* what;
        std::function<void(TypeRegistry&)> fill;
        const char* message;
    };
    const Case cases[] = {
        {"derived before its base", [](TypeRegistry& t) { t.component<Truck>("Truck"); },
         "Truck derives from Vehicle, which is not registered yet: register Vehicle first"},
        {"a name twice",
         [](TypeRegistry& t) {
             // This already registers Truck, so the call after it is the second one.
             vehicles(t);
             t.component<Truck>("Truck");
         },
         "type Truck is registered twice"},
        {"a class under two names",
         [](TypeRegistry& t) {
             // The name Lorry is new but the class is not: a class may be registered only once,
             // whatever it is called.
             vehicles(t);
             t.component<Truck>("Lorry");
         },
         "type Lorry is registered twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeRegistry types;
        try {
            c.fill(types);
            // Reached only when fill did not throw, which means the mistake went unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const std::logic_error& e) {
            // Looks for a part of the text, since the message must also carry the hint checked
            // next.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("register<Folder>Types"), std::string::npos) << e.what();
        }
    }
}

TEST(TypeRegistry, AnEngineSeesOnlyTheRegistryItWasGiven) {
    const TypeRegistry& withTrucks = test::typesOf<vehicles>();
    const TypeRegistry& empty = test::typesOf<test::noTypes>();
    test::EngineFixture a{withTrucks}, b{empty};
    Truck& known = a.engine.createObject("T").addComponent<Truck>();
    // Adding an unregistered component works; what fails is anything that needs its name, so
    // typeName gives "?" and invoke is refused.
    Truck& unknown = b.engine.createObject("T").addComponent<Truck>();
    // Compares addresses, so the engine must refer to the very registry it was given and not to a
    // copy.
    EXPECT_EQ(&TypeRegistry::of(a.engine), &withTrucks);
    EXPECT_EQ(known.typeName(), "Truck");
    EXPECT_EQ(unknown.typeName(), "?");
    a.frames(1);
    b.frames(1);
    EXPECT_TRUE(a.engine.invoke(known, "honk", 0.0f));
    EXPECT_FALSE(b.engine.invoke(unknown, "honk", 0.0f));
    EXPECT_TRUE(b.engine.log().hasPart("is not a registered type"));
}

}  // namespace
