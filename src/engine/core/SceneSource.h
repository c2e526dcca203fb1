#pragma once
// Where scenes come from. The engine asks its source to prepare a scene by name (read and fully
// validate it); only a scene that prepared without error replaces the live one.
#include <memory>
#include <string>

namespace mp {

class Engine;

class PreparedScene {
public:
    virtual ~PreparedScene() = default;
    // Creates the scene's objects in the engine. Called inside an activation batch.
    virtual void instantiate(Engine& engine) = 0;
};

class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Null with `error` set when the scene does not exist or is broken.
    virtual std::unique_ptr<PreparedScene> prepare(const std::string& name, std::string& error) = 0;
};

}  // namespace mp
