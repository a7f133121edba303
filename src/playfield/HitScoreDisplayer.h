#pragma once

#include <vector>

#include "platform/Component.h"

class HitScore;

// One mark per knife the current target still needs; each knife that sticks lights the next.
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
