#pragma once
// Settings checks that need the built objects (a joint needs a body on its object, a box a size
// above zero): the scene is built once in a scratch engine where nothing runs, and every
// component's registered check is asked.
#include <string>

namespace mp {

class CompiledScene;
class ErrorList;
class TypeRegistry;

void checkComponents(const TypeRegistry& types, const CompiledScene& scene, const std::string& file, ErrorList& errors);

}  // namespace mp
