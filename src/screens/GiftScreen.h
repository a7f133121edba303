#pragma once

#include "platform/Coroutine.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "screens/UIScreen.h"

class OpenGift;

// Offers a cut gift box at the end of a session: open it for a rewarded advertisement, or, a second after the
// screen is shown, go on without it.
class GiftScreen : public platform::Cloneable<GiftScreen, UIScreen> {
public:
    // Set in the scene. The continue button's object starts inactive.
    platform::Ref<::OpenGift> _openGift;
    platform::Ref<platform::GameObject> _giftModel;
    platform::Ref<platform::Button> _continue;

    // Raised after the screen has been hidden through the continue button.
    platform::Event<GiftScreen> IsScreenDisabled;
    // Raised when the advertisement has paid out, before the screen hides.
    platform::Event<GiftScreen> IsGiftOpened;

    static constexpr float ContinueDelay = 1;

    void Awake() override { LookUpPanel(); }
    void OnDisable() override;

    // Shows the screen, then the continue button after ContinueDelay seconds of game time. Run it on any component;
    // it ends quietly if the screen is gone meanwhile.
    platform::Routine EnableAnimation();
    // Shows the screen and the gift model.
    void Enable() override;
    // Hides the screen and the gift model.
    void Disable() override;
    // Bound to the open button.
    void OpenGift();
    // Bound to the continue button: hides the screen, then raises IsScreenDisabled.
    void Continue();

private:
    void OnGiftOpened();

    bool _isWaitingForGift = false;
};
