#include "services/GameLoader.h"

#include "services/AdManager.h"
#include "services/AsyncLoader.h"

using namespace platform;

void GameLoader::Start() { StartCoroutine(LoadAsync()); }

Routine GameLoader::LoadAsync() {
    _operation = Engine::Current().LoadSceneAsync(AsyncLoader::MainScene);
    _operation->SetAllowSceneActivation(false);
    co_await WaitForSeconds(0.5);
    while (true) {
        if (_passedTime > 5) {
            _operation->SetAllowSceneActivation(true);
            co_return;
        }
        _passedTime += Time::DeltaTime();
        const auto& interstitial = AdManager::Interstitial();
        if (interstitial && interstitial->IsLoaded()) {
            // The guard behind ShowInterstitial raises closed also for an advertisement that
            // fails to show or never closes, so the main scene is always activated.
            interstitial->OnAdClosed.Add(this, &GameLoader::HandleOnAdClosed);
            AdManager::ShowInterstitial();
            co_return;
        }
        co_await NextFrame{};
    }
}

void GameLoader::HandleOnAdClosed() {
    if (const auto& interstitial = AdManager::Interstitial())
        interstitial->OnAdClosed.Remove(this, &GameLoader::HandleOnAdClosed);
    _operation->SetAllowSceneActivation(true);
}
