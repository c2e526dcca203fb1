#pragma once
// Asks once per installation for the privacy policy to be accepted. The answer goes to the ad
// facade; an acceptance is stored at once and starts the timed way to the main menu with the
// app-open advert. A launch after an acceptance applies it without asking.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class PrivacyPolicy : public Component {
public:
    ObjectRef privacyPanel;
    // Empty in the scene: the settings' "links.privacyPolicyLink" is used.
    std::string privacyLink;

    void acceptPolicy();
    void declinePolicy();
    void togglePrivacyPanel(bool val);
    void visitWebsite();

    void start() override;

    // The link the policy button opens: the scene's, else the settings'.
    static std::string policyLink(Engine& engine, const std::string& own);

    static void bind(TypeBuilder<PrivacyPolicy>& t);
};

}  // namespace mp
