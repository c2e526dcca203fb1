#pragma once
// The type registry a test's engines are given. Programs that link the whole game use the game's own
// (gameTypes, the default of EngineFixture). A program that links only some libraries, or that has
// test components of its own, fills one with typesOf<fill>: the libraries' register functions in
// layer order, then its own types.
//
//   void probeTypes(TypeRegistry& t) { registerUiTypes(t); t.component<Clicker>("Clicker"); }
//   EngineFixture f{test::typesOf<probeTypes>()};
#include "engine/reflect/TypeRegistry.h"

namespace mp::test {

// Filled once by `Fill` and kept for the whole program: engines and their components point into it.
template <void (*Fill)(TypeRegistry&)>
const TypeRegistry& typesOf() {
    static const TypeRegistry types = [] {
        TypeRegistry t;
        Fill(t);
        return t;
    }();
    return types;
}

// No component types at all, for tests of the engine's own machinery.
inline void noTypes(TypeRegistry&) {}

}  // namespace mp::test
