#pragma once
// Small component types with a field of every kind a file can set, used only by these tests.
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/reflect/TypeRegistry.h"
#include "support/TestTypes.h"

namespace mp::test {

class TestProbe : public Component {
public:
    int total = 0;
    int pings = 0;
    bool flag = false;
    std::string said;
    void ping() { ++pings; }
    void add(int n) { total += n; }
    void setFlag(bool b) { flag = b; }
    void say(const std::string& s) { said = s; }
    static void bind(TypeBuilder<TestProbe>& t);
};

class TestSpecialProbe : public TestProbe {
public:
    static void bind(TypeBuilder<TestSpecialProbe>& t);
};

class TestHolder : public Component {
public:
    bool b = false;
    int i = 0;
    float f = 0.0f;
    std::string s;
    glm::vec3 v{0.0f};
    glm::vec4 c{0.0f};
    glm::vec4 c4{0.0f};
    ObjectRef obj;
    Ref<TestProbe> probe;
    std::vector<ObjectRef> objs;
    std::vector<Ref<TestProbe>> probes;
    std::vector<float> fl;
    std::vector<int> il;
    std::vector<glm::vec3> vl;
    std::vector<std::string> sl;
    ActionList onClick;
    bool anyProbes() const { return !probes.empty(); }  // read-only to files and scripts
    bool seenOnce = false;                               // working state: scripts only
    int mode = 0;                                        // an enumeration: Off, On

    // What awake could see: references must already be in place then.
    bool awoken = false;
    GameObject* objAtAwake = nullptr;
    TestProbe* probeAtAwake = nullptr;
    void awake() override {
        awoken = true;
        objAtAwake = obj.get();
        probeAtAwake = probe.get();
    }
    static void bind(TypeBuilder<TestHolder>& t);
};

class TestNeedy : public Component {
public:
    ObjectRef must;
    static void bind(TypeBuilder<TestNeedy>& t);
};

// Its settings check needs the built object: a size above zero, and a TestProbe beside it.
class TestSized : public Component {
public:
    float size = 1.0f;
    std::string validate() const;
    static void bind(TypeBuilder<TestSized>& t);
};

class TestAbstract : public Component {
public:
    virtual void pure() = 0;
    static void bind(TypeBuilder<TestAbstract>&) {}
};

// This program's registry: only these types (it links the engine's core and assets alone).
void registerTestComponents(TypeRegistry& types);
inline const TypeRegistry& testTypes() { return typesOf<registerTestComponents>(); }

}  // namespace mp::test
