#pragma once
// A banner view of the primary network: a banner (320 x 50, or a smart banner as wide as the screen)
// or a medium rectangle (300 x 250) at one of seven screen positions. It appears when its first
// content has loaded (unless hidden), takes new content every refresh period and raises
// OnBannerAdLoaded each time. Destroy takes it off the screen for good.
#include <functional>
#include <memory>

#include <glm/glm.hpp>

#include "engine/core/ObjectRef.h"
#include "sdk/ads_primary/AdTypes.h"
#include "sdk/ads_primary/PrimaryAdObject.h"

namespace mp {

class Text;

class BannerView : public PrimaryAdObject, public std::enable_shared_from_this<BannerView> {
public:
    BannerView(PrimaryAds& sdk, std::string unitId, AdSize size, AdPosition position);
    ~BannerView() override;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    bool loaded() const { return loaded_; }
    bool hidden() const { return hidden_; }
    // On screen now: loaded, not hidden, not destroyed.
    bool visible() const;
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    // Width and height in layout units (a smart banner's depend on the screen).
    glm::ivec2 drawnSize() const;
    std::string state() const override;
    // Times content arrived (the first load and each refresh).
    int loads() const { return loads_; }

    std::function<void()> OnBannerAdLoaded;
    std::function<void(const AdError&)> OnBannerAdLoadFailed;

    // Called by the network when an answer to LoadAd or a refresh arrives.
    void contentArrived(const AdError* error);

private:
    void build();
    void applyVisibility();

    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    int loads_ = 0;
    ObjectRef overlay_;
    Text* label_ = nullptr;
};

}  // namespace mp
