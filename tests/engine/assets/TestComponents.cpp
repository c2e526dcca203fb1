/*
 * Ties the test components' C++ members to the names that scene and prefab files use. Each bind
 * hands its fields, operations and checks to a TypeBuilder, and registerTestComponents enters the
 * types in a registry, which testTypes hands to the tests.
 */
#include "TestComponents.h"

namespace mp::test {

// Only total can be set as a field; pings, flag and said change through the operations, so they
// show whether an action ran.
void TestProbe::bind(TypeBuilder<TestProbe>& t) {
    t.field("total", &TestProbe::total);
    t.op("ping", &TestProbe::ping);
    t.op("add", &TestProbe::add);
    t.op("setFlag", &TestProbe::setFlag);
    t.op("say", &TestProbe::say);
}

void TestSpecialProbe::bind(TypeBuilder<TestSpecialProbe>& t) { t.base("TestProbe"); }

void TestHolder::bind(TypeBuilder<TestHolder>& t) {
    t.field("b", &TestHolder::b);
    t.field("i", &TestHolder::i);
    t.field("f", &TestHolder::f);
    t.field("s", &TestHolder::s);
    t.field("v", &TestHolder::v);
    t.field("c", &TestHolder::c);
    t.field("c4", &TestHolder::c4);
    t.field("obj", &TestHolder::obj);
    t.field("probe", &TestHolder::probe);
    t.field("objs", &TestHolder::objs);
    t.field("probes", &TestHolder::probes);
    t.field("fl", &TestHolder::fl);
    t.field("il", &TestHolder::il);
    t.field("vl", &TestHolder::vl);
    t.field("sl", &TestHolder::sl);
    t.field("onClick", &TestHolder::onClick);
    // These two names are known but refused in a file, each with its own message, unlike a
    // misspelt name, which is an unknown field.
    t.readOnly("anyProbes", &TestHolder::anyProbes);
    t.internal("seenOnce", &TestHolder::seenOnce);
    t.enumField("mode", &TestHolder::mode, {"Off", "On"});
}

// The true marks the reference as required: a scene that leaves it out or sets it to null is
// refused.
void TestNeedy::bind(TypeBuilder<TestNeedy>& t) { t.field("must", &TestNeedy::must, true); }

// An empty string means the settings pass. Size is tested first, so an object with both faults
// reports only its size.
std::string TestSized::validate() const {
    const std::string where = "TestSized on " + gameObject().transform().path();
    if (size <= 0.0f) return where + ": size must be above 0";
    if (!gameObject().getComponent<TestProbe>()) return where + ": needs a TestProbe on its object";
    return {};
}
void TestSized::bind(TypeBuilder<TestSized>& t) {
    t.field("size", &TestSized::size);
    t.check(&TestSized::validate);
}

void registerTestComponents(TypeRegistry& types) {
    types.abstractType<TestAbstract>("TestAbstract");
    types.component<TestProbe>("TestProbe");
    types.component<TestSpecialProbe>("TestSpecialProbe");  // after its base
    types.component<TestHolder>("TestHolder");
    types.component<TestNeedy>("TestNeedy");
    types.component<TestSized>("TestSized");
}

}  // namespace mp::test
