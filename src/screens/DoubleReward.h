#pragma once

#include "economy/Player.h"
#include "game/AdButton.h"
#include "platform/Event.h"
#include "platform/ui/Text.h"

// The win screen's rewarded-advertisement button: a watched advertisement pays the current level's coins times a
// multiplier drawn when the button is enabled (4 with a chance of one in five, else 1). Unlike other advertisement
// buttons it does not follow the advertisement's loaded state: it stays as the scene set it until pressed, and
// after a press it stays non-interactable.
class DoubleReward : public platform::Cloneable<DoubleReward, AdButton> {
public:
    // Set in the scene: the wallet that receives the coins and the button's caption.
    platform::Ref<Player> _player;
    platform::Ref<platform::Text> _text;

    // Raised after the coins of a watched advertisement have been paid.
    platform::Event<DoubleReward> IsWatchedReward;

    // Draws the multiplier, in place of following the advertisement's loaded state.
    void OnEnable() override;

    // Takes a roll from 0 to 99: below 20 the multiplier is 4, else 1; the caption reads "Watch X" and the
    // multiplier plus one.
    void ApplyRoll(int roll);

    int ChanceGiveX5() const { return _chanceGiveX5; }
    int Coefficient() const { return _coefficient; }

protected:
    void HandleUserEarnReward(const platform::AdReward& reward) override;
    void HandleFailedToShow(const platform::AdError& error) override;

private:
    int _chanceGiveX5 = 0;
    int _coefficient = 1;
};
