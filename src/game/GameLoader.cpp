#include "game/GameLoader.h"

#include <algorithm>

#include "game/AdManager.h"
#include "game/AsyncLoader.h"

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
    // The stages of the main scene's load, then the wait for a start-up advertisement, which
    // is over once activation is allowed.
    const float built = std::clamp(_operation->Progress() / BuiltProgress, 0.0f, 1.0f);
    const double longest = FirstWaitSeconds + InterstitialWaitSeconds;
    const float waited =
        _operation->AllowSceneActivation() ? 1.0f : float(std::clamp((Time::Now() - _startTime) / longest, 0.0, 1.0));
    return std::min(WorkShare * built + (1 - WorkShare) * waited, 1.0f);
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
