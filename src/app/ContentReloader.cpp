/*
 * Polls the write times of the scene and prefab files and has the running scene loaded again when
 * they differ from the last look. A reload has two halves: reload() checks the files and records
 * the player's place, and sceneDidLoad() applies that place once the new scene is there.
 * keptPlace_ links the two and is consumed by the first load that follows.
 */
#include "app/ContentReloader.h"

#include <cstdio>
#include <system_error>

#include "engine/assets/AssetSceneSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/gameplay/LevelManager.h"
#include "game/state/GameConstants.h"

namespace mp {

namespace fs = std::filesystem;

ContentReloader::ContentReloader(std::string assetsDir, bool watchFiles)
    : dir_(std::move(assetsDir)), watch_(watchFiles) {
    // The baseline: without it the first poll would take every existing file for a change.
    if (watch_) stamps_ = readStamps();
}

ContentReloader::Stamps ContentReloader::readStamps() const {
    Stamps out;
    for (const char* sub : {"scenes", "prefabs"}) {
        std::error_code ec;
        // With the error code, a folder that cannot be opened yields no entries instead of
        // throwing.
        for (const auto& entry : fs::directory_iterator(fs::path(dir_) / sub, ec)) {
            std::error_code e2;
            if (entry.path().extension() == ".json" && entry.is_regular_file(e2))
                out[entry.path().string()] = entry.last_write_time(e2);
        }
    }
    return out;
}

bool ContentReloader::reload(Engine& engine) {
    const std::string scene = engine.activeSceneName();
    auto* source = dynamic_cast<AssetSceneSource*>(engine.sceneSource());
    if (scene.empty() || !source) {
        engine.log().error("Content reload: no scene read from asset files is running");
        return false;
    }
    std::string error;
    if (!source->prepare(scene, error)) {
        const auto& problems = source->lastErrors();
        engine.log().error("Content reload refused: " + std::to_string(problems.size()) +
                           " problem(s); the old content plays on");
        for (const std::string& p : problems) engine.log().error(p);
        return false;
    }
    // Cleared first, so a scene without a player cannot inherit a place from an earlier reload.
    keptPlace_.reset();
    if (GameObject* player = engine.findWithTag("Player"))
        keptPlace_ = Place{player->transform().position(), player->transform().rotation()};
    engine.loadScene(scene);
    return true;
}

void ContentReloader::sceneDidLoad(Engine& engine) {
    // Empty on ordinary scene changes, which keep the start places they were loaded with.
    if (!keptPlace_) return;
    const Place place = *keptPlace_;
    keptPlace_.reset();
    const int level = GameConstants::activeLevel;
    std::string where = "";
    if (auto* lm = engine.findObjectOfType<LevelManager>(true)) {
        // Levels count from 1, so level 3 uses startingPoints[2]; a level outside the list moves
        // nothing.
        if (level >= 1 && level <= static_cast<int>(lm->startingPoints.size()))
            if (GameObject* start = lm->startingPoints[level - 1].get()) {
                start->transform().setPosition(place.position);
                start->transform().setRotation(place.rotation);
                char buf[96];
                std::snprintf(buf, sizeof buf, ", level %d, the player back at (%.1f, %.1f, %.1f)", level,
                              place.position.x, place.position.y, place.position.z);
                where = buf;
            }
    }
    engine.log().info("Content reloaded: " + engine.activeSceneName() + where);
}

void ContentReloader::beginFrame(Engine& engine) {
    if (!watch_) return;
    sincePoll_ += engine.time().unscaledDeltaTime;
    if (sincePoll_ < kPollSeconds) return;
    sincePoll_ = 0.0f;
    Stamps now = readStamps();
    // Paths are compared as well as times, so an added or deleted file also triggers a reload.
    if (now == stamps_) return;
    // Taken before the reload, so a refused file is not tried again until it changes once more.
    stamps_ = std::move(now);
    reload(engine);
}

}  // namespace mp
