#include "services/GameLoader.h"

#include <algorithm>

#include "services/AdManager.h"
#include "services/AsyncLoader.h"

using namespace platform;

namespace {
// A background load reports this much once the scene is built and only its activation waits.
constexpr float BuiltProgress = 0.9f;
}  // namespace

void GameLoader::Start() {
    _startTime = Time::Now();
    StartCoroutine(LoadAsync());
}

float GameLoader::Progress() const {
    if (!_operation) return 0;
    if (_operation->IsDone()) return 1;
    const float loaded = std::min(1.0f, _operation->Progress() / BuiltProgress);
    if (_operation->AllowSceneActivation()) return loaded;
    const double waited = (Time::Now() - _startTime) / (FirstWaitSeconds + InterstitialWaitSeconds);
    return std::min(loaded, float(std::clamp(waited, 0.0, 1.0)));
}

Routine GameLoader::LoadAsync() {
    _operation = Engine::Current().LoadSceneAsync(AsyncLoader::MainScene);
    _operation->SetAllowSceneActivation(false);
    co_await WaitForSeconds(FirstWaitSeconds);
    while (true) {
        if (_passedTime > InterstitialWaitSeconds) {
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
