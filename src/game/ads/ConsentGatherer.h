#pragma once
// Gathers the primary network's consent for the ad manager: refreshes the consent information with
// the game's parameters, shows the consent form when the consent SDK requires it, and answers once.
// Whenever an answer carries an error it shows its error popup with the text; the popup is hidden
// when its scene starts.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class ConsentInformation;
class Text;

class ConsentGatherer : public Component {
public:
    using Done = std::function<void(const std::string* error)>;

    ObjectRef errorPopup;  // the popup panel
    Ref<Text> errorText;   // its text element

    // Consent was obtained (now or in an earlier run) or none is required.
    bool CanRequestAds();
    void GatherConsent(Done onComplete);
    void ShowPrivacyOptionsForm(Done onComplete);
    // The popup's close button.
    void closeErrorPopup();

    void awake() override;
    void start() override;
    static void bind(TypeBuilder<ConsentGatherer>& t);

private:
    ConsentInformation* consent();
    void showError(const std::string& text);
    // Wraps a completion so that it runs only while this gatherer lives, and shows errors first.
    Done answer(Done done);
};

}  // namespace mp
