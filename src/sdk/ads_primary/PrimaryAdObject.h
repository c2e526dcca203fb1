#pragma once
// What every advert object of the primary network shares: its unit, whether it has been destroyed,
// and a line for the ad inspector. The network keeps a weak list of them for the inspector.
#include <string>

namespace mp {

class PrimaryAds;

class PrimaryAdObject {
public:
    PrimaryAdObject(PrimaryAds& sdk, std::string kind, std::string unitId)
        : sdk_(&sdk), kind_(std::move(kind)), unitId_(std::move(unitId)) {}
    virtual ~PrimaryAdObject() = default;
    PrimaryAdObject(const PrimaryAdObject&) = delete;
    PrimaryAdObject& operator=(const PrimaryAdObject&) = delete;

    const std::string& kind() const { return kind_; }  // "Interstitial", "Banner"...
    const std::string& unitId() const { return unitId_; }
    bool isDestroyed() const { return destroyed_; }
    // "loaded", "showing", "hidden"...: the state the ad inspector lists.
    virtual std::string state() const = 0;

protected:
    PrimaryAds* sdk_;
    std::string kind_;
    std::string unitId_;
    bool destroyed_ = false;
};

}  // namespace mp
