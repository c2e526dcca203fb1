#pragma once
// An object that outlives scene changes with its state, the only one of its kind: a later copy (the
// next load of its scene brings one) destroys itself. It counts the scenes it has seen and shows
// its bump count on a label.
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace mp {

class SandboxKeeper : public Component {
public:
    int bumps = 0;
    int scenesSeen = 0;      // scene loads lived through, the first one included
    std::string lastScene;
    ObjectRef panel;         // shown and hidden by togglePanel
    Ref<Text> label;         // optional: shows "Bumps: <n>"

    void awake() override;
    void update() override;
    void bump();
    void togglePanel(bool show);

    static void bind(TypeBuilder<SandboxKeeper>& t);

private:
    void showBumps();
    long seenLoad_ = -1;
    bool copy_ = false;
};

}  // namespace mp
