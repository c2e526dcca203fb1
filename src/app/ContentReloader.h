#pragma once
// Content tuned without restarting: the scene and prefab files are read again while the game runs
// (F5 in a window, or by itself when a file under the assets folder changes). Every file is checked
// first; a broken one is refused with the validator's messages and the old content plays on. A good
// set reloads the current scene. The gameplay scene keeps its level, and the player comes back where
// it was: the level's start place is moved there before the level sets itself up, so the level's own
// placement of the player lands on the kept place.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Service.h"

namespace mp {

class Engine;

class ContentReloader : public Service {
public:
    // `watchFiles`: look at the files' times twice a second (window runs); otherwise only reload()
    // reloads.
    ContentReloader(std::string assetsDir, bool watchFiles);

    // Checks every file and reloads the current scene. False, with the problems logged, when a file
    // is broken or there is no scene to reload.
    bool reload(Engine& engine);

    void beginFrame(Engine& engine) override;
    void sceneDidLoad(Engine& engine) override;

    // Seconds of real time between two looks at the files.
    static constexpr float kPollSeconds = 0.5f;

private:
    using Stamps = std::map<std::string, std::filesystem::file_time_type>;
    Stamps readStamps() const;

    struct Place {
        glm::vec3 position;
        glm::quat rotation;
    };
    std::string dir_;
    bool watch_;
    float sincePoll_ = 0.0f;
    Stamps stamps_;
    std::optional<Place> keptPlace_;
};

}  // namespace mp
