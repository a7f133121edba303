#include "session/SkipTarget.h"

#include <string>

#include "economy/DataManager.h"
#include "economy/Player.h"
#include "platform/GameObject.h"
#include "playfield/KnifeHandler.h"
#include "playfield/Target.h"
#include "playfield/TargetHandler.h"

using namespace platform;

namespace {
int StoredSkips() { return DataManager::GameData().PlayerData.LevelPass; }
}  // namespace

void SkipTarget::OnEnable() {
    AdButton::OnEnable();
    if (Text* count = _count.Get()) count->text = std::to_string(StoredSkips());
    if (StoredSkips() > 0) SetInteractable(true);
}

void SkipTarget::Start() {
    const bool needsAd = StoredSkips() <= 0;
    if (Image* adIcon = _adIcon.Get()) adIcon->Owner().SetActive(needsAd);
    if (Text* count = _count.Get()) {
        GameObject& badge = count->Owner().Parent() ? *count->Owner().Parent() : count->Owner();
        badge.SetActive(!needsAd);
    }
}

void SkipTarget::ActivateSkip() {
    if (!SkippableTarget()) return;
    PlayerData& player = DataManager::GameData().PlayerData;
    if (player.LevelPass > 0) {
        // The skip spent and what the broken target gives in one write.
        DataManager::SaveGroup skip;
        player.LevelPass -= 1;
        DataManager::Save();
        Skip();
        return;
    }
    WatchAd();
}

void SkipTarget::HandleUserEarnReward(const AdReward& reward) {
    if (SkippableTarget()) {
        Skip();
    } else {
        // The level ended while the advertisement ran (a knife already in flight broke the last target):
        // what was watched for is kept for a later level.
        Player::AddBooster(DataManager::GameData().PlayerData.LevelPass);
        DataManager::Save();
    }
    AdButton::HandleUserEarnReward(reward);
}

void SkipTarget::Skip() {
    Target* target = SkippableTarget();
    if (!target) return;
    target->BreakTarget();
    Owner().SetActive(false);
}

Target* SkipTarget::SkippableTarget() const {
    // Throwing stops at every break (until the next target has moved up or the cube has turned) and for good
    // when the level ends, so this also keeps a target that broke in this frame from breaking twice, and the
    // next one from being broken before it is in place.
    const auto* knives = _knifeHandler.Get();
    const auto* targets = _targetHandler.Get();
    if (!knives || !targets || !knives->CanThrowKnife()) return nullptr;
    Target* target = targets->CurrentTarget().Get();
    return target && !target->IsDestroyed() ? target : nullptr;
}

void SkipTarget::SetInteractable(bool interactable) { AdButton::SetInteractable(interactable || StoredSkips() > 0); }
