#pragma once
// Moves on to another scene, by a scheduled operation after a delay or when called.
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class SandboxSceneChanger : public Component {
public:
    std::string nextScene;
    float delay = 0.0f;  // game seconds after the scene starts; 0 waits for a call

    void start() override;
    void change();
    void goTo(const std::string& scene);

    static void bind(TypeBuilder<SandboxSceneChanger>& t);
};

}  // namespace mp
