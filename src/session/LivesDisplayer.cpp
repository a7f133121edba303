/*
 * Keeps the read-out of stored second lives and the banner of a saved attempt in step with the
 * game. Refresh derives the whole view from the save, the knife handler, _isPlaying and
 * _bannerLeft, and runs every Update, so a changed count needs no event of its own. The events
 * only start the display and the banner's countdown.
 */
#include "session/LivesDisplayer.h"

#include <algorithm>
#include <string>

#include "economy/DataManager.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "playfield/KnifeHandler.h"
#include "session/SessionHandler.h"

using namespace platform;

namespace {
const Color Lit{1, 1, 1, 1};
// No more can be spent in this level: the heart stays, dimmed.
const Color Spent{0.45f, 0.45f, 0.5f, 0.7f};

// Jumps to the start scale, then eases to 1, overshooting a little on the way. Below 1 the object
// grows, above 1 it shrinks. Unscaled time keeps it moving while the game's time is slowed or
// stopped.
void Pop(GameObject& object, float from, float seconds) {
    object.SetLocalScale(Vec3(from));
    Tween::Scale(object, Vec3(1), seconds).SetEase(Ease::OutBack).SetUpdate(TimeMode::Unscaled).SetLink(object);
}
}  // namespace

void LivesDisplayer::OnEnable() {
    if (_sessionHandler) _sessionHandler->IsSessionStarted.Add(this, &LivesDisplayer::OnSessionStarted);
    if (_knifeHandler) _knifeHandler->IsLifeSpent.Add(this, &LivesDisplayer::OnLifeSpent);
    Refresh();
}

void LivesDisplayer::OnDisable() {
    if (_sessionHandler) _sessionHandler->IsSessionStarted.Remove(this, &LivesDisplayer::OnSessionStarted);
    if (_knifeHandler) _knifeHandler->IsLifeSpent.Remove(this, &LivesDisplayer::OnLifeSpent);
}

void LivesDisplayer::OnSessionStarted() {
    _isPlaying = true;
    Refresh();
}

void LivesDisplayer::OnLifeSpent() {
    // Set before Refresh, which then activates the banner and restores full opacity before the
    // pops start.
    _bannerLeft = BannerSeconds;
    Refresh();
    if (Image* heart = _savedHeart.Get()) Pop(heart->Owner(), 0.3f, 0.35f);
    if (Text* text = _savedText.Get()) Pop(text->Owner(), 0.5f, 0.35f);
    if (Image* icon = _icon.Get()) Pop(icon->Owner(), 1.8f, 0.5f);
}

bool LivesDisplayer::IsShown() const {
    const GameObject* display = _display.Get();
    return display && display->ActiveSelf();
}

void LivesDisplayer::Update() {
    // Held at zero, since the opacity is computed from it and must not go negative.
    if (_bannerLeft > 0) _bannerLeft = std::max(0.0f, _bannerLeft - Time::UnscaledDeltaTime());
    Refresh();
}

void LivesDisplayer::Refresh() {
    const int lives = DataManager::GameData().PlayerData.SecondLife;
    // With a count of 0 the read-out still stays up until the banner ends.
    if (GameObject* display = _display.Get()) display->SetActive(_isPlaying && (lives > 0 || _bannerLeft > 0));
    if (Text* count = _countText.Get()) count->text = std::to_string(lives);
    const bool spent = _knifeHandler && _knifeHandler->IsSecondLifeUsed();
    if (Image* icon = _icon.Get()) icon->color = spent ? Spent : Lit;
    if (GameObject* banner = _savedBanner.Get()) banner->SetActive(_bannerLeft > 0);
    // Fades over the last third of its time.
    const float opacity = std::min(1.0f, _bannerLeft / (BannerSeconds / 3));
    // With BannerSeconds at 1.2 the fade covers the last 0.4: 0.8 left gives 2, held to 1; 0.2
    // left gives 0.5.
    if (Image* heart = _savedHeart.Get()) heart->color.a = opacity;
    if (Text* text = _savedText.Get()) text->color.a = opacity;
}
