#pragma once
// The siren flasher: four lamps lit one after the other, 0.1 s each, for as long as the object lives.
// Hiding the object does not stop the chain, and showing it again does not start a second one.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class SirenScript : public Component {
public:
    std::vector<ObjectRef> siren;  // the four lamps, in firing order

    void first();
    void second();
    void third();
    void fourth();

    void start() override;

    static constexpr float kStepSeconds = 0.1f;
    std::string validate() const;
    static void bind(TypeBuilder<SirenScript>& t);

private:
    void light(int lamp, const char* next);
    bool shortLogged_ = false;
};

}  // namespace mp
