#pragma once
// A headless engine stepped by exact frames, and a scene source built from lambdas.
#include <functional>
#include <map>
#include <string>

#include "app/GameTypes.h"
#include "engine/core/Engine.h"
#include "support/TestTypes.h"

namespace mp::test {

class LambdaSceneSource : public SceneSource {
public:
    std::map<std::string, std::function<void(Engine&)>> scenes;
    std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) override {
        auto it = scenes.find(name);
        if (it == scenes.end()) {
            error = "no such scene";
            return nullptr;
        }
        struct P : PreparedScene {
            std::function<void(Engine&)> fn;
            void instantiate(Engine& e) override { fn(e); }
        };
        auto p = std::make_unique<P>();
        p->fn = it->second;
        return p;
    }
};

struct EngineFixture {
    Engine engine;
    static constexpr float kFrame = 1.0f / 60.0f;
    // The game's types; a program that does not link the whole game names its own (TestTypes.h).
    EngineFixture() : EngineFixture(gameTypes()) {}
    explicit EngineFixture(const ComponentTypes& types) : engine(types) { engine.log().setEcho(false); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Whole frames until at least `seconds` of real frame time passed.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
};

}  // namespace mp::test
