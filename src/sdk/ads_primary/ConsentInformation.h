#pragma once
// The primary network's consent SDK: what this device's consent status is, whether ads may be
// requested, the consent form and the privacy options form. The status of the last refresh and the
// user's answer are kept in <data dir>/consent.json (written whole, then renamed into place), so they
// survive restarts. Whether this device needs consent at all is simulated ("ads.primary.consentRequired").
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"

namespace mp {

class Engine;
class AdSimulation;

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* consentStatusName(ConsentStatus s);

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
};

class ConsentInformation {
public:
    static constexpr const char* kFileName = "consent.json";
    // Completions get an error text, or null on success.
    using Done = std::function<void(const std::string* error)>;

    // `later` runs an answer after the network's latency (the primary network's queue).
    using Later = std::function<void(std::function<void()>)>;
    ConsentInformation(Engine& engine, AdSimulation& sim, const std::string& dataDir, Later later);

    ConsentStatus status() const { return status_; }
    // Consent was obtained (now or in an earlier run) or none is required.
    bool canRequestAds() const { return status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired; }
    // Whether the privacy options form has anything to offer (consent is or was asked for here).
    bool privacyOptionsRequired() const { return required_; }
    // The user's answer: personalised adverts or not (meaningful once Obtained).
    bool personalised() const { return personalised_; }

    // Refreshes the status from the network (simulated latency, real time). With no internet the
    // completion carries an error and the status stays as stored.
    void Update(const ConsentRequestParameters& params, Done done);
    // Shows the consent form when the status is Required; completes when it is answered, or at once.
    void LoadAndShowConsentFormIfRequired(Done done);
    void ShowPrivacyOptionsForm(Done done);
    bool formOpen() const { return form_.get() != nullptr; }
    // The user taps one of the form's buttons.
    void answerForm(bool consent);
    // Forgets the stored answer (the next refresh asks again).
    void Reset();

    // What the scenario's "consent required|notrequired|obtained" sets: whether the device needs
    // consent (an answer already given is kept where it is needed, dropped where it is not), or that
    // the user has given it (an open form closes).
    void simulateRequired(bool required);
    void simulateObtained();

    const ConsentRequestParameters& lastParameters() const { return params_; }

private:
    void openForm(bool privacyOptions, Done done);
    void closeForm(const std::string* error);
    void load();
    void save();

    Engine& engine_;
    AdSimulation& sim_;
    Later later_;
    std::string path_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    bool required_ = false;
    bool personalised_ = false;
    bool updating_ = false;
    ConsentRequestParameters params_;
    ObjectRef form_;
    Done formDone_;
};

}  // namespace mp
