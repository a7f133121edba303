#pragma once

#include <string>

#include "game/AdButton.h"
#include "platform/ui/Text.h"
#include "playfield/KnifeHandler.h"
#include "screens/LoseScreen.h"

// The lose screen's offer of a second chance for a rewarded advertisement: when it pays, the lose screen is hidden
// without telling the session, and the player goes on throwing at the same target with a full set of knives.
class SecondLife : public platform::Cloneable<SecondLife, AdButton> {
public:
    // Set in the scene.
    platform::Ref<LoseScreen> _loseScreen;
    platform::Ref<Project::Scripts::Handlers::KnifeHandler> _knifeHandler;
    // Set in the scene: the line under the button that says why the offer cannot be taken now; empty while it can.
    platform::Ref<platform::Text> _note;

    void Update() override;
    // Why the button takes no press now, in the player's words; empty while it does.
    std::string OfferNote() const;

    // Sends "btn_repeat", whether or not an advertisement is loaded, then offers the advertisement.
    void WatchAd() override;

protected:
    void HandleUserEarnReward(const platform::AdReward& reward) override;
};
