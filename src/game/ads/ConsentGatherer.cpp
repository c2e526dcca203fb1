/*
 * Runs the consent exchange with the primary ad network and reports through a callback that gets
 * null on success or a pointer to an error text. Both requests wrap that callback in answer(), so
 * the popup is up before the caller hears of an error. Gathering chains two steps, update then
 * form, and an error in the first skips the second.
 */
#include "game/ads/ConsentGatherer.h"

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/ads/AdCalls.h"
#include "sdk/ads_primary/ConsentInformation.h"
#include "sdk/ads_primary/PrimaryAds.h"

namespace mp {

void ConsentGatherer::bind(TypeBuilder<ConsentGatherer>& t) {
    t.field("errorPopup", &ConsentGatherer::errorPopup);
    t.field("errorText", &ConsentGatherer::errorText);
    t.op("closeErrorPopup", &ConsentGatherer::closeErrorPopup);
}

ConsentInformation* ConsentGatherer::consent() {
    auto* ads = engine().service<PrimaryAds>();
    return ads ? &ads->consent() : nullptr;
}

void ConsentGatherer::awake() { closeErrorPopup(); }
void ConsentGatherer::start() { closeErrorPopup(); }

void ConsentGatherer::closeErrorPopup() {
    if (GameObject* p = errorPopup.get()) p->setActive(false);
}

void ConsentGatherer::showError(const std::string& text) {
    if (Text* t = errorText.get()) t->text = text;
    if (GameObject* p = errorPopup.get()) p->setActive(true);
}

bool ConsentGatherer::CanRequestAds() {
    ConsentInformation* c = consent();
    return c && c->canRequestAds();
}

ConsentGatherer::Done ConsentGatherer::answer(Done done) {
    std::weak_ptr<Component> weak = weak_from_this();
    // The weak pointer keeps a pending request from holding the component alive; destroyed()
    // catches one that something else still references.
    return [weak, done](const std::string* error) {
        auto self = weak.lock();
        if (!self || self->destroyed()) return;  // its scene is gone: nobody to answer
        if (error) static_cast<ConsentGatherer*>(self.get())->showError(*error);
        // Calling an empty std::function throws, so a caller may pass none.
        if (done) done(error);
    };
}

void ConsentGatherer::GatherConsent(Done onComplete) {
    Done finish = answer(std::move(onComplete));
    ConsentInformation* c = consent();
    if (!c) {
        const std::string e = "the primary ad network is not running";
        // The text is a local, so a callback that keeps it must copy the string, not the pointer.
        finish(&e);
        return;
    }
    ConsentRequestParameters params;
    params.tagForUnderAgeOfConsent = false;
    params.debugGeography = DebugGeography::Disabled;
    params.testDeviceHashedIds = AdCalls::TestDeviceIds;
    std::weak_ptr<Component> weak = weak_from_this();
    c->Update(params, [weak, c, finish](const std::string* error) {
        if (error) return finish(error);
        auto self = weak.lock();
        // finish would only drop the answer; without this test the form would still open after the
        // gatherer is gone.
        if (!self || self->destroyed()) return;
        c->LoadAndShowConsentFormIfRequired(finish);
    });
}

void ConsentGatherer::ShowPrivacyOptionsForm(Done onComplete) {
    Done finish = answer(std::move(onComplete));
    ConsentInformation* c = consent();
    if (!c) {
        const std::string e = "the primary ad network is not running";
        finish(&e);
        return;
    }
    c->ShowPrivacyOptionsForm(finish);
}

}  // namespace mp
