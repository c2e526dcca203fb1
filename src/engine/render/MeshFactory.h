#pragma once
// The built-in meshes, made in code. Each fits a unit cube centred on the origin (1 x 1 x 1), except
// the capsule, which is 1 wide and 2 tall; scale the object's transform for other sizes.
//   box, roundedBox, cylinder (Y axis; sub-mesh 0 the side, 1 the caps), sphere, capsule,
//   plane (1 x 1 on XZ, facing up), wedge (a ramp rising from -Z to +Z)
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace mp {

class MeshFactory {
public:
    // False for a name that is not one of the built-in meshes.
    static bool isKnown(const std::string& name);
    static const std::vector<std::string>& names();
    // The mesh of that name, or an empty mesh for an unknown name.
    static Mesh build(const std::string& name);

    static Mesh box();
    static Mesh roundedBox(float bevel = 0.12f);
    static Mesh cylinder(int sides = 12);
    static Mesh sphere(int slices = 16, int stacks = 8);
    static Mesh capsule(int slices = 12, int stacks = 4);
    static Mesh plane();
    static Mesh wedge();
};

}  // namespace mp
