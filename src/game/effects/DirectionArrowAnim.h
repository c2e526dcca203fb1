#pragma once
// The direction-arrow chaser: three arrows lit in turn, `interval` seconds each, so the row seems
// to run towards where the player should go.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class DirectionArrowAnim : public Component {
public:
    std::vector<ObjectRef> Arrows;  // the three arrows, in firing order
    float interval = 0.7f;          // seconds each arrow stays lit; read at each step

    void one();
    void two();
    void three();

    void start() override;

    std::string validate() const;
    static void bind(TypeBuilder<DirectionArrowAnim>& t);

private:
    void light(int arrow, const char* next);
    bool shortLogged_ = false;
};

}  // namespace mp
