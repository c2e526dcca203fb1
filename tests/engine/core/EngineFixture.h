#pragma once
// A headless engine stepped by exact frames, and a scene source built from lambdas.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Engine.h"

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
    EngineFixture() { engine.log().setEcho(false); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(kFrame);
    }
    // Whole frames until at least `seconds` of real frame time passed.
    void seconds(double s) { frames(static_cast<int>(s / kFrame + 0.5)); }
};

}  // namespace mp::test
