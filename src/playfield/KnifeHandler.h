#pragma once

#include "platform/Component.h"
#include "platform/Event.h"

class HitScoreDisplayer;
class InputField;
class Knife;
class KnifeSpawner;

namespace Project::Scripts::Handlers {

class TargetHandler;

// Turns taps into throws, counts the knives left for the current target, readies the next
// knife, and on a bounce spends a second life or reports the level failed.
class KnifeHandler : public platform::Cloneable<KnifeHandler> {
public:
    // Scene references.
    platform::Ref<TargetHandler> _targetHandler;
    platform::Ref<HitScoreDisplayer> _hitScoreDisplayer;
    platform::Ref<InputField> _inputField;
    platform::Ref<KnifeSpawner> _knifeSpawner;

    platform::Event<KnifeHandler> IsLevelFailed;
    // Raised when a bounce spent a stored second life and the attempt goes on, after the save.
    platform::Event<KnifeHandler> IsLifeSpent;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void SetKnifeAmount(int knifeAmount) { _knifeAmount = knifeAmount; }
    void AllowThrow() { _canThrowKnife = true; }
    void DisallowThrow() { _canThrowKnife = false; }
    void SecondLife();
    // The knife the player has selected.
    const Knife& CurrentKnifeTemplate() const;

    int KnifeAmount() const { return _knifeAmount; }
    bool CanThrowKnife() const { return _canThrowKnife; }
    bool IsSecondLifeUsed() const { return _isSecondLifeUsed; }
    // Which life of this scene is being played: 0 until the first second life, then one more
    // for each. An ending belongs to the life it happened in.
    int LifeNumber() const { return _lifeNumber; }
    platform::Ref<Knife> CurrentKnife() const { return _currentKnife; }
    // A bounce has failed the attempt and no second life has been taken since: the knife in hand
    // shows it, and a tap that throws nothing shakes it.
    bool IsAttemptOver() const { return _isAttemptOver; }
    // Whether the last bounce of a thrown knife was saved by a stored second life rather than losing the attempt.
    bool IsLastBounceSaved() const { return _isLastBounceSaved; }

private:
    void InitKnife();
    void OnTapped();
    void OnKnifeStuck();
    void OnKnifeBounced();
    void RespawnKnife();

    platform::Ref<Knife> _currentKnife;
    int _knifeAmount = 0;
    bool _isSecondLifeUsed = false;
    bool _canThrowKnife = true;
    int _lifeNumber = 0;
    bool _isAttemptOver = false;
    bool _isLastBounceSaved = false;
};

}  // namespace Project::Scripts::Handlers
