#pragma once
// Keeps one music object alive for the whole run: the first one created marks itself to survive
// scene changes, and every later copy (a scene that holds one, opened again) removes its own
// object before it is seen or heard. The music itself is the object's AudioSource.
#include <memory>

#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class BgSoundController : public Component {
public:
    // The one surviving instance, or null.
    static BgSoundController* Instance();

    void awake() override;
    void onDestroy() override;

    static void bind(TypeBuilder<BgSoundController>& t);

private:
    // Held weakly: a test's engine may go away with its instance inside.
    static inline std::weak_ptr<Component> instance;
};

}  // namespace mp
