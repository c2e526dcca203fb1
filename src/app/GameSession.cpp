#include "app/GameSession.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/GameTypes.h"
#include "engine/assets/AssetSceneSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/FxaaPass.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkidMarks.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/platform/Platform.h"
#include "engine/store/Settings.h"
#include "engine/store/Store.h"
#include "engine/ui/UISystem.h"
#include "game/state/CharacterHooksBinding.h"
#include "game/state/GameConstants.h"
#include "game/state/NuvoAdHandler.h"
#include "sdk/ads_primary/PrimaryAds.h"
#include "sdk/ads_secondary/SecondaryAds.h"
#include "sdk/analytics/AnalyticsSdk.h"

namespace mp {

namespace fs = std::filesystem;

namespace {
const char* kFallbackStartScene = "StartUp";
const char* kGamePlayScene = "GamePlay";
}

bool GameSession::isOwnDataFile(const std::string& name) {
    // The databases with what SQLite keeps beside them and what a damaged one was moved to, the log
    // and its old file, and the consent answer with its half-written copy. Nothing else in the
    // folder is ours: it may be the player's own.
    for (const char* db : {"store.db", "analytics.db"}) {
        const std::string base = db;
        if (name == base) return true;
        for (const char* side : {"-wal", "-shm", "-journal", ".new", ".new-wal", ".new-shm", ".new-journal"})
            if (name == base + side) return true;
        if (name.rfind(base + ".damaged-", 0) == 0) return true;
    }
    return name == "log.txt" || name == "log.txt.1" || name == "consent.json" || name == "consent.json.tmp";
}

GameSession::GameSession(Options options) : options_(std::move(options)), engine_(gameTypes()) {}

GameSession::~GameSession() {
    if (opened_) quit();
}

void GameSession::prepareDataDir() {
    const fs::path dir = options_.dataDir;
    std::error_code ec;
    if (options_.freshData && fs::exists(dir, ec)) {
        // A guard against a slip such as --data-dir ~ with --fresh-data: never empty a root or a home.
        const char* home = std::getenv("HOME");
        fs::path canonical = fs::weakly_canonical(dir, ec);
        if (canonical == canonical.root_path() || (home && canonical == fs::weakly_canonical(home, ec))) {
            engine_.log().error("--fresh-data refused: " + dir.string() + " is a root or home folder");
        } else {
            for (const auto& entry : fs::directory_iterator(dir, ec)) {
                std::error_code rm;
                if (!isOwnDataFile(entry.path().filename().string()) || !entry.is_regular_file(rm)) continue;
                fs::remove(entry.path(), rm);
                if (rm)
                    engine_.log().error("--fresh-data: could not remove " + entry.path().string() + ": " + rm.message());
            }
        }
    }
    fs::create_directories(dir, ec);
    if (ec) {
        engine_.log().error("Data dir " + dir.string() + " could not be created: " + ec.message() +
                            " (the game runs without saving)");
        return;
    }
    const std::string logPath = (dir / "log.txt").string();
    if (!engine_.log().openFile(logPath)) engine_.log().error("Log file " + logPath + " could not be opened");
}

void GameSession::open() {
    if (opened_) return;
    opened_ = true;
    prepareDataDir();
    if (options_.seed) engine_.random().seed(options_.seed);

    auto& platform = engine_.emplaceService<Platform>(engine_.log());
    platform.setOffline(options_.offline);
    auto& store = engine_.emplaceService<Store>(engine_.log());
    store.open((fs::path(options_.dataDir) / "store.db").string());
    auto& settings = engine_.emplaceService<Settings>(engine_.log());
    settings.load(options_.settingsPath);
    GameConstants::initialize(settings);
    engine_.emplaceService<Input>();
    engine_.emplaceService<PhysicsWorld>();
    // The sound device is opened by the window runner's caller: headless runs and scenarios stay silent.
    engine_.emplaceService<AudioSystem>();
    engine_.emplaceService<UISystem>();
    engine_.emplaceService<ParticleSystem>();  // draws only where a renderer is; headless it does nothing
    engine_.emplaceService<SkidMarks>();       // the same
    auto& edges = engine_.emplaceService<FxaaPass>();  // see FxaaPass for the costs of 1 and 2
    edges.enabled = settings.getInt("graphics.fxaa", 0) != 0;
    edges.full = settings.getInt("graphics.fxaa", 0) >= 2;
    // Started by the game itself (the Analytics facade's initialize); created here so events have a home.
    engine_.emplaceService<AnalyticsSdk>(engine_.log(), options_.dataDir);
    // The two simulated ad networks read their behaviour from the settings; the consent answer
    // lives in the data dir.
    engine_.emplaceService<PrimaryAds>(engine_, options_.dataDir);
    engine_.emplaceService<SecondaryAds>(engine_);
    bindCharacterHooks(engine_);
    engine_.setSceneSource(std::make_shared<AssetSceneSource>(TypeRegistry::of(engine_), options_.assetsDir));
}

std::string GameSession::startupSceneName() const {
    Settings* settings = engine_.service<Settings>();
    return settings ? settings->getString("startScene", kFallbackStartScene) : kFallbackStartScene;
}

bool GameSession::startScene(const std::string& name) {
    // --level N holds wherever the gameplay scene is started: at launch or by a script's start line.
    if (options_.levelGiven && name == kGamePlayScene) GameConstants::activeLevel = options_.level;
    if (!engine_.loadSceneNow(name)) return false;
    // Once the first scene is there the ad facade hooks the quit (a later call changes nothing).
    NuvoAdHandler::RunOnStart(engine_);
    return true;
}

bool GameSession::startLaunchScene() {
    if (options_.levelGiven) {
        if (startScene(kGamePlayScene)) return true;
        engine_.log().error("--level " + std::to_string(options_.level) + ": the gameplay scene did not load");
        return false;
    }
    if (!options_.scene.empty()) return startScene(options_.scene);
    return startScene(startupSceneName());
}

void GameSession::quit() {
    if (quit_) return;
    quit_ = true;
    engine_.quit();
}

}  // namespace mp
