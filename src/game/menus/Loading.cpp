/*
 * Hands its own operations to invoke by the same strings that bind registers, so renaming one
 * means changing both places.
 */
#include "game/menus/Loading.h"

#include "engine/core/Engine.h"
#include "game/state/NuvoAdHandler.h"

namespace mp {

void Loading::bind(TypeBuilder<Loading>& t) {
    t.op("StartOpenAd", &Loading::StartOpenAd);
    t.op("StartWithoutOpenAd", &Loading::StartWithoutOpenAd);
    t.op("ShowOpenAd", &Loading::ShowOpenAd);
    t.op("ChangeScene", &Loading::ChangeScene);
}

void Loading::StartOpenAd() {
    // Both delays count from this call, which leaves the advert two seconds before the scene
    // changes.
    invoke("ShowOpenAd", kOpenAdDelay);
    invoke("ChangeScene", kSceneDelay);
}

void Loading::StartWithoutOpenAd() { invoke("ChangeScene", kSceneDelay); }

void Loading::ShowOpenAd() { NuvoAdHandler::ShowOpenAd(engine()); }

void Loading::ChangeScene() { engine().loadScene("MainMenu"); }

}  // namespace mp
