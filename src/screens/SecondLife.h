#pragma once

#include "playfield/KnifeHandler.h"
#include "screens/LoseScreen.h"
#include "services/AdButton.h"

// The lose screen's offer of a second chance for a rewarded advertisement: when it pays, the lose screen is hidden
// without telling the session, and the player goes on throwing at the same target with a full set of knives.
class SecondLife : public platform::Cloneable<SecondLife, AdButton> {
public:
    // Set in the scene.
    platform::Ref<LoseScreen> _loseScreen;
    platform::Ref<Project::Scripts::Handlers::KnifeHandler> _knifeHandler;

    // Sends "btn_repeat", whether or not an advertisement is loaded, then offers the advertisement.
    void WatchAd() override;

protected:
    void HandleUserEarnReward(const platform::AdReward& reward) override;
};
