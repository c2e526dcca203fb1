#pragma once
// Writes to the log when the panel it sits on is shown or hidden; any scene may use it to see
// which screens come and go.
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class MyTest : public Component {
public:
    void onEnable() override;
    void onDisable() override;

    static void bind(TypeBuilder<MyTest>& t);
};

}  // namespace mp
