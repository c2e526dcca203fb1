#pragma once
namespace mp {

class TypeRegistry;

// Registers the component types of engine/render, bases first. Called once, in layer order, by
// registerGameTypes (src/app/GameTypes.cpp); a new component of this folder is added here.
void registerRenderTypes(TypeRegistry& types);

}  // namespace mp
