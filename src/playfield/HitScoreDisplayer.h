#pragma once

#include <vector>

#include "platform/Component.h"

class HitScore;

// One mark per knife the current target needs; each knife that sticks turns the next mark to its
// `_scoreOn` look, so the marks still unturned are the knives left.
class HitScoreDisplayer : public platform::Cloneable<HitScoreDisplayer> {
public:
    platform::Ref<HitScore> _scoreTemplate;

    void SpawnHitScores(int pointCount);
    void SubmitHit();
    int HitCount() const { return _hitCount; }
    const std::vector<platform::Ref<HitScore>>& Scores() const { return _scores; }

private:
    void Clear();
    std::vector<platform::Ref<HitScore>> _scores;
    int _hitCount = 0;
};
