#include "screens/LoseScreen.h"

#include "economy/DataManager.h"
#include "economy/GameMode.h"
#include "game/SoundManager.h"

namespace {
// Game seconds before the decline button shows and before the lottery's lose panel opens.
constexpr double OfferDelay = 1.0;
// Game seconds between the lose sound and the cup falling apart.
constexpr double BreakDelay = 0.5;

void SetActive(const platform::Ref<platform::GameObject>& object, bool active) {
    if (platform::GameObject* target = object.Get()) target->SetActive(active);
}
}  // namespace

void LoseScreen::Awake() {
    _cupPieces.clear();
    if (platform::GameObject* cup = _cup.Get())
        for (platform::Rigidbody* piece :
             cup->GetComponentsInChildren<platform::Rigidbody>(platform::Inactive::Include))
            _cupPieces.emplace_back(piece);
    LookUpPanel();
}

void LoseScreen::Lose() { StartCoroutine(LoseAnimation()); }

std::string LoseScreen::ProgressLine(bool lottery) const {
    const auto* targets = _targetHandler.Get();
    // The targets were cleared for the wheel: whatever ended the round, it was the wheel's.
    if (lottery || (targets && targets->LevelTargetCount() == 0)) return "LOST ON THE WHEEL";
    const ProgressData& progress = DataManager::GameData().ProgressData;
    std::string line = "LEVEL " + std::to_string(CurrentSavedLevel(progress) + 1);
    if (targets)
        line += std::string(" \u00b7 ") + (CurrentMode(progress) == GameMode::Cube ? "FACE " : "TARGET ") +
                std::to_string(targets->CurrentTargetNumber()) + " OF " + std::to_string(targets->LevelTargetCount());
    return line;
}

void LoseScreen::ShowProgress(bool lottery) {
    const std::string line = ProgressLine(lottery);
    for (const platform::Ref<platform::Text>& text : _progressTexts)
        if (platform::Text* label = text.Get()) label->text = line;
}

platform::Routine LoseScreen::LoseAnimation() {
    ShowProgress(false);
    UIScreen::Enable();
    SoundManager::PlaySound(SoundNames::ScreenOpen);
    co_await platform::WaitForSeconds(OfferDelay);
    SetActive(_noThanks, true);
}

void LoseScreen::SkipAd() {
    SetActive(_adPanel, false);
    SetActive(_cupPanel, true);
    // The restart button comes up where the decline button was just pressed.
    Settle();
    StartCoroutine(CupBreakAnimation());
}

void LoseScreen::Restart() {
    SoundManager::PlaySound(SoundNames::ButtonClick);
    EndGame();
}

void LoseScreen::Disable() {
    UIScreen::Disable();
    SetActive(_cupPanel, false);
}

void LoseScreen::LotteryLose() { StartCoroutine(LotteryLoseAnimation()); }

platform::Routine LoseScreen::CupBreakAnimation() {
    SoundManager::PlaySound(SoundNames::Lose);
    co_await platform::WaitForSeconds(BreakDelay);
    ReleaseCupPieces();
}

platform::Routine LoseScreen::LotteryLoseAnimation() {
    co_await platform::WaitForSeconds(OfferDelay);
    ShowProgress(true);
    UIScreen::Enable();
    SetActive(_adPanel, false);
    SetActive(_cupPanel, true);
    Settle();
    SoundManager::PlaySound(SoundNames::Lose);
    co_await platform::WaitForSeconds(BreakDelay);
    ReleaseCupPieces();
}

// No force: the pieces fall under gravity alone. Nothing makes them kinematic again; the next session has a new
// scene and a new cup.
void LoseScreen::ReleaseCupPieces() {
    for (const platform::Ref<platform::Rigidbody>& piece : _cupPieces)
        if (platform::Rigidbody* body = piece.Get()) body->SetIsKinematic(false);
}

void LoseScreen::EndGame() {
    Disable();
    IsScreenDisabled.Raise(false);
}
