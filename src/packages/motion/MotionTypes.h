#pragma once
namespace mp {

class TypeRegistry;

// Registers the component types of packages/motion, bases first. Called once, in layer order, by
// registerGameTypes (src/app/GameTypes.cpp); a new component of this folder is added here.
void registerMotionTypes(TypeRegistry& types);

}  // namespace mp
