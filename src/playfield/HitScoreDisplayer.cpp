/*
 * Keeps the hit marks of one target, replaced on each spawn and lit in spawn order. _hitCount is
 * the index of the next unlit mark.
 */
#include "playfield/HitScoreDisplayer.h"

#include "platform/Engine.h"
#include "playfield/HitScore.h"

using namespace platform;

void HitScoreDisplayer::Clear() {
    for (const Ref<HitScore>& score : _scores)
        if (score) Engine::Current().Destroy(score->Owner());
    _scores = {};
    _hitCount = 0;
}

void HitScoreDisplayer::SpawnHitScores(int pointCount) {
    Clear();
    for (int i = 0; i < pointCount; ++i)
        _scores.emplace_back(&Engine::Current().Instantiate(*_scoreTemplate, &Owner()));
}

void HitScoreDisplayer::SubmitHit() {
    // With three marks a fourth hit asks for index 3, and at() throws.
    _scores.at(std::size_t(_hitCount))->TurnOn();
    _hitCount += 1;
}
