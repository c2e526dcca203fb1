/*
 * Holds the device's consent status and the personalised choice in memory and mirrors them to a
 * small JSON file. The constructor reads the file; a refresh, an answered form, a reset and the
 * simulation calls change the fields and then save. A refresh does its work inside the delayed
 * queue. A form request builds an overlay and parks the caller's completion; a button tap then
 * goes through answerForm to closeForm, which removes the overlay and runs that completion.
 */
#include "sdk/ads_primary/ConsentInformation.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "sdk/ads_primary/AdSimulation.h"
#include "sdk/ads_primary/OverlayUi.h"

namespace mp {

namespace fs = std::filesystem;

namespace {
// Used by load to turn a stored name back into a status; a status left out of this list would be
// read as a damaged file.
const ConsentStatus kAll[] = {ConsentStatus::Unknown, ConsentStatus::NotRequired, ConsentStatus::Required,
                              ConsentStatus::Obtained};
}

// These names are also the file format: save writes them and load compares against them, so
// changing one makes existing files read as damaged.
const char* consentStatusName(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

// An empty dataDir leaves path_ empty, which turns load and save into no-ops: consent then lasts
// for this run.
ConsentInformation::ConsentInformation(Engine& engine, AdSimulation& sim, const std::string& dataDir, Later later)
    : engine_(engine),
      sim_(sim),
      later_(std::move(later)),
      path_(dataDir.empty() ? "" : (fs::path(dataDir) / kFileName).string()) {
    load();
}

void ConsentInformation::load() {
    if (path_.empty()) return;
    std::ifstream in(path_);
    if (!in) return;  // first run: nothing asked yet
    // With exceptions off, bad JSON gives a discarded value that is not an object. It then matches
    // no status name and takes the damaged path below.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    const std::string status = j.is_object() && j.contains("status") && j["status"].is_string() ? j["status"].get<std::string>() : "";
    bool known = false;
    for (ConsentStatus s : kAll)
        if (status == consentStatusName(s)) {
            status_ = s;
            known = true;
        }
    if (!known) {
        engine_.log().error("Consent: " + path_ + " is damaged; consent will be asked for again");
        status_ = ConsentStatus::Unknown;
        return;
    }
    personalised_ = j.value("personalised", false);
    // required_ is not stored but rebuilt: a status of Required or Obtained means consent is asked
    // for on this device.
    required_ = status_ == ConsentStatus::Required || status_ == ConsentStatus::Obtained;
}

void ConsentInformation::save() {
    if (path_.empty()) return;
    nlohmann::json j{{"status", consentStatusName(status_)}, {"personalised", personalised_}};
    const std::string tmp = path_ + ".tmp";
    {
        // The inner scope closes the stream before the rename. Writing to a temporary file first
        // means a failed write leaves the previous answer intact.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2) << "\n";
        // Pushes buffered data out now, so that a write error shows in the stream state tested
        // next.
        out.flush();
        if (!out) {
            engine_.log().error("Consent: could not write " + tmp + "; the answer is kept for this run only");
            return;
        }
    }
    std::error_code ec;
    // The error_code form reports failure without throwing; the fields in memory keep the new
    // answer either way.
    fs::rename(tmp, path_, ec);
    if (ec) engine_.log().error("Consent: could not replace " + path_ + ": " + ec.message());
}

void ConsentInformation::Update(const ConsentRequestParameters& params, Done done) {
    // The parameters are recorded at once; connectivity and the simulation setting are read later,
    // when the queued answer runs.
    params_ = params;
    auto self = this;
    auto finish = [self, done] {
        auto* platform = self->engine_.service<Platform>();
        // With no Platform service the device counts as online.
        if (platform && !platform->internetReachable()) {
            const std::string e = "consent information could not be refreshed: no internet connection";
            if (done) done(&e);
            return;
        }
        if (!self->sim_.consentRequired) self->status_ = ConsentStatus::NotRequired;
        else if (self->status_ != ConsentStatus::Obtained) self->status_ = ConsentStatus::Required;
        self->required_ = self->sim_.consentRequired;
        self->save();
        // Runs after the save, so the completion sees the new status.
        if (done) done(nullptr);
    };
    later_(std::move(finish));
}

void ConsentInformation::LoadAndShowConsentFormIfRequired(Done done) {
    // Unknown also completes here without an error, so a refresh has to set Required before this
    // call can show a form.
    if (status_ != ConsentStatus::Required) {
        if (done) done(nullptr);
        return;
    }
    openForm(false, std::move(done));
}

void ConsentInformation::ShowPrivacyOptionsForm(Done done) {
    openForm(true, std::move(done));
}

void ConsentInformation::openForm(bool privacyOptions, Done done) {
    // A second request is refused with an error; the open form and its parked completion are left
    // alone.
    if (form_.get()) {
        const std::string e = "a consent form is already showing";
        if (done) done(&e);
        return;
    }
    formDone_ = std::move(done);
    GameObject& root = overlay::canvas(engine_, privacyOptions ? "PrivacyOptionsForm" : "ConsentForm", kFormCanvasOrder);
    GameObject& back = overlay::box(engine_, root, "Backdrop", OverlayRect::fill(), glm::vec4(0.0f, 0.0f, 0.0f, 0.6f));
    GameObject& card = overlay::box(engine_, back, "Card", OverlayRect::pinned({0.5f, 0.5f}, {760.0f, 440.0f}),
                                    glm::vec4(0.97f, 0.97f, 0.98f, 1.0f));
    const glm::vec4 ink{0.1f, 0.12f, 0.18f, 1.0f};
    overlay::text(engine_, card, "Title", OverlayRect::pinned({0.5f, 1.0f}, {700.0f, 60.0f}, {0.0f, -24.0f}),
                  privacyOptions ? "Privacy options" : "This game asks for your consent", 34.0f, ink, true);
    overlay::text(engine_, card, "Body", OverlayRect::pinned({0.5f, 0.5f}, {680.0f, 180.0f}, {0.0f, 30.0f}),
                  "Our advertising partners use data such as your device's identifiers to show you "
                  "personalised adverts and to measure them. You can change your choice at any time "
                  "from the privacy options.",
                  22.0f, ink);
    // Both buttons hang from the card's bottom centre. At 300 wide and offsets of 170 and -170
    // they span 20 to 320 and -320 to -20, which leaves a gap of 40.
    overlay::button(engine_, card, "Consent", OverlayRect::pinned({0.5f, 0.0f}, {300.0f, 70.0f}, {170.0f, 36.0f}),
                    "Consent", glm::vec4(0.16f, 0.42f, 0.85f, 1.0f), [this] { answerForm(true); });
    overlay::button(engine_, card, "DoNotConsent", OverlayRect::pinned({0.5f, 0.0f}, {300.0f, 70.0f}, {-170.0f, 36.0f}),
                    "Do not consent", glm::vec4(0.45f, 0.47f, 0.52f, 1.0f), [this] { answerForm(false); });
    form_ = &root;
}

void ConsentInformation::closeForm(const std::string* error) {
    if (GameObject* go = form_.get()) engine_.destroy(*go);
    form_ = ObjectRef();
    // The completion is moved out and form_ cleared before the call, so the completion can itself
    // open another form.
    auto done = std::move(formDone_);
    formDone_ = nullptr;
    if (done) done(error);
}

void ConsentInformation::answerForm(bool consent) {
    // A second tap, once the form has closed, changes nothing.
    if (!form_.get()) return;
    // Either answer is a decision: the status is Obtained, with or without personalised adverts.
    status_ = ConsentStatus::Obtained;
    required_ = true;
    personalised_ = consent;
    save();
    closeForm(nullptr);
}

// required_ is left as it is, so the privacy options stay on offer in this run until a refresh or
// a simulation call sets it again.
void ConsentInformation::Reset() {
    status_ = ConsentStatus::Unknown;
    personalised_ = false;
    save();
}

void ConsentInformation::simulateRequired(bool required) {
    sim_.consentRequired = required;
    required_ = required;
    // A device where consent is required keeps the answer it gave in an earlier run.
    if (required && status_ == ConsentStatus::Obtained) return save();
    // Where consent is not required, an earlier answer is dropped: Obtained becomes NotRequired
    // and the personalised choice goes back to false.
    status_ = required ? ConsentStatus::Required : ConsentStatus::NotRequired;
    personalised_ = false;
    save();
}

void ConsentInformation::simulateObtained() {
    sim_.consentRequired = true;
    // An open form is answered as if Consent had been tapped, so that it closes and its waiting
    // completion runs.
    if (form_.get()) return answerForm(true);
    required_ = true;
    status_ = ConsentStatus::Obtained;
    personalised_ = true;
    save();
}

}  // namespace mp
