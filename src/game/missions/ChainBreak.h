#pragma once
// A chain that must hold: when the breakable joint on its object gives way, the level fails.
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class ChainBreak : public Component {
public:
    void onJointBreak(float breakForce) override;

    std::string validate() const;
    static void bind(TypeBuilder<ChainBreak>& t);
};

}  // namespace mp
