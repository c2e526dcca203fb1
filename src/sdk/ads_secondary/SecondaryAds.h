#pragma once
// Our secondary ad network, simulated in-process: initialised with a game identifier, test mode and
// an initialisation listener; placements are loaded and shown with load and show listeners, which
// hear every outcome on the main thread at the start of a frame. Loads and initialisation take the
// simulated latency (real time) and fill, find no fill or fail as the simulation says (settings
// "ads.secondary"); with no internet they fail. A placement is rewarded when its name says so
// ("Rewarded..."): it shows a countdown and completes only when watched to its end, else it is
// skipped. Consent arrives as a metadata record; one set before initialisation is applied when the
// network starts.
//
//   auto& ads = engine.emplaceService<SecondaryAds>(engine);
//   ads.Initialize("1234567", true, listener);
//   ads.Load("Rewarded_Android", listener);
//   ads.Show("Rewarded_Android", listener);
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Service.h"
#include "sdk/ads_primary/AdSimulation.h"
#include "sdk/ads_secondary/SecondaryListeners.h"
#include "sdk/ads_secondary/SecondaryMetaData.h"

namespace mp {

class Engine;

class SecondaryAds : public Service {
public:
    explicit SecondaryAds(Engine& engine);

    void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<SecondaryInitializationListener> listener);
    bool isInitialized() const { return initialized_; }
    bool testMode() const { return testMode_; }
    const std::string& gameId() const { return gameId_; }

    void Load(const std::string& placementId, std::weak_ptr<SecondaryLoadListener> listener);
    // Opens the placement's advert at once when it has loaded; otherwise the listener hears of the
    // failure (on the next frame, like every answer).
    void Show(const std::string& placementId, std::weak_ptr<SecondaryShowListener> listener);
    bool isLoaded(const std::string& placementId) const;
    static bool isRewardedPlacement(const std::string& placementId);

    void SetMetaData(const SecondaryMetaData& record);
    // The record of a category the network works with now (applied), or null: a record set before
    // initialisation is held back until the network has started.
    const SecondaryMetaData* appliedMetaData(const std::string& category) const;

    AdSimulation& simulation() { return sim_; }

    void beginFrame(Engine&) override;
    // Delivers the answers that are due now (beginFrame does so at each frame): a test that has
    // just closed an advert sees its outcome before the next frame.
    void deliverDue();
    int order() const override { return -89; }
    size_t pendingAnswers() const { return pending_.size(); }

private:
    struct Pending {
        double due;
        std::function<void()> deliver;
    };
    void later(std::function<void()> deliver, float seconds);
    bool online() const;
    void applyMetaData();

    Engine& engine_;
    AdSimulation sim_{"secondary"};
    std::string gameId_;
    bool testMode_ = false;
    bool initialized_ = false;
    bool initializing_ = false;
    std::vector<std::weak_ptr<SecondaryInitializationListener>> initListeners_;
    std::map<std::string, bool> loaded_;  // placement -> has a loaded advert
    std::map<std::string, SecondaryMetaData> kept_, applied_;
    std::vector<Pending> pending_;
};

}  // namespace mp
