#pragma once
// The back-light flasher: two groups of lights lit in turn, `frequency` seconds each. Entry i of
// the second group pairs with entry i of the first; extra entries of the second are never switched.
// The entries are the lights' components (the lamp's renderer, or a glow on it); showing and hiding
// acts on the object that carries each.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class BackLightsEffect : public Component {
public:
    std::vector<Ref<Component>> firstLights;
    std::vector<Ref<Component>> secondLights;
    float frequency = 0.5f;  // seconds each group stays lit; read at each step

    void showFirstLight();
    void showSecondLight();

    void start() override;

    std::string validate() const;
    static void bind(TypeBuilder<BackLightsEffect>& t);

private:
    void showGroup(bool first);
    bool shortLogged_ = false;
};

}  // namespace mp
