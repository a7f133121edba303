#pragma once

#include <string>
#include <vector>

#include "platform/Coroutine.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "playfield/TargetHandler.h"
#include "screens/UIScreen.h"

// Closes a failed level or a lost lottery round. After a failed level it offers a second chance (the ad panel),
// and a second later a button that declines it; declining shows the cup panel, where a cup of loose pieces falls
// apart, and the restart button hands control back to the session.
class LoseScreen : public platform::Cloneable<LoseScreen, UIScreen> {
public:
    // Set in the scene. The cup's pieces are kinematic rigid bodies, so it holds together until released; the
    // decline button and the cup panel start inactive, the ad panel active.
    platform::Ref<platform::GameObject> _adPanel;
    platform::Ref<platform::GameObject> _noThanks;
    platform::Ref<platform::GameObject> _cupPanel;
    platform::Ref<platform::GameObject> _cup;
    // Set in the scene: the lines that tell how far the player got (one on each panel), and whom they ask.
    std::vector<platform::Ref<platform::Text>> _progressTexts;
    platform::Ref<Project::Scripts::Handlers::TargetHandler> _targetHandler;

    // Raised, always with false, when the player leaves through the restart button.
    platform::Event<LoseScreen, bool> IsScreenDisabled;

    // Collects the cup's pieces, inactive ones included, then looks up the panel.
    void Awake() override;

    // Starts LoseAnimation on this screen.
    void Lose();
    // Shows the screen on whichever sub-panels are active, then the decline button after 1 s of game time. Run it
    // on this component (StartCoroutine) when not through Lose.
    platform::Routine LoseAnimation();
    // Bound to the decline button: the cup panel, and the cup breaks.
    void SkipAd();
    // Bound to the restart button: the click, then the screen is hidden and IsScreenDisabled raised with false.
    void Restart();
    // Hides the screen and its cup panel; raises nothing.
    void Disable() override;
    // After a lost lottery round: the cup panel straight away, after 1 s, and the cup breaks.
    void LotteryLose();

    const std::vector<platform::Ref<platform::Rigidbody>>& CupPieces() const { return _cupPieces; }
    // "LEVEL 3 · TARGET 2 OF 4" (a cube: "FACE 2 OF 6") for the level in play, from the saved level index and the
    // target handler; "LOST ON THE WHEEL" after a lottery round, or once the targets were cleared for one.
    std::string ProgressLine(bool lottery) const;

private:
    platform::Routine CupBreakAnimation();
    platform::Routine LotteryLoseAnimation();
    void ReleaseCupPieces();
    void EndGame();
    void ShowProgress(bool lottery);

    std::vector<platform::Ref<platform::Rigidbody>> _cupPieces;
};
