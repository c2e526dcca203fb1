#pragma once
// The start-up scene's two timed exits to the main menu: one that asks for the app-open advert
// 8 s in and leaves at 10 s, one that only leaves at 10 s. The privacy acceptance and the ad
// manager start them; whichever falls due first ends the scene, and nothing cancels the others.
#include "engine/core/Component.h"
#include "engine/reflect/TypeRegistry.h"

namespace mp {

class Loading : public Component {
public:
    static constexpr float kOpenAdDelay = 8.0f;
    static constexpr float kSceneDelay = 10.0f;

    void StartOpenAd();
    void StartWithoutOpenAd();
    void ShowOpenAd();
    void ChangeScene();

    static void bind(TypeBuilder<Loading>& t);
};

}  // namespace mp
