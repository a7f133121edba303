#include "playfield/LevelProgressDisplayer.h"

#include <algorithm>
#include <string>

#include "economy/DataManager.h"
#include "economy/GameMode.h"
#include "platform/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "playfield/ModeLevel.h"

using namespace platform;

namespace {

// Targets of the current level of `mode`, faces for a cube; the row shows one point for each.
int TargetCount(GameMode mode) {
    const std::size_t count = CurrentLevelOf(mode).TargetConfigCount;
    // A level always has a target to play; the boss point stands even for an empty list.
    return std::max(1, int(count));
}

}  // namespace

void LevelProgressDisplayer::ShowLevelDisplay() {
    const ProgressData& progress = DataManager::GameData().ProgressData;
    const GameMode mode = CurrentMode(progress);
    const int index = CurrentSavedLevel(progress);
    _levelText->text = _levelLabel + std::to_string(index + 1);
    Engine& engine = Engine::Current();
    for (const Ref<Image>& point : _points)
        if (point) engine.Destroy(point->Owner());
    _points.clear();
    const int ordinary = TargetCount(mode) - 1;
    for (int i = 0; i < ordinary; ++i) _points.emplace_back(&engine.Instantiate(*_pointTemplate, _container.Get()));
    _points.emplace_back(&engine.Instantiate(*_bossTemplate, _container.Get()));
    _currentPoint = 0;
    NextPoint();
}

void LevelProgressDisplayer::NextPoint() {
    const bool boss = std::size_t(_currentPoint) + 1 == _points.size();
    _points.at(std::size_t(_currentPoint))->color = boss ? _bossEnabledColor : _enabledColor;
    _currentPoint += 1;
}

void LevelProgressDisplayer::DisableDisplayer() { Owner().SetActive(false); }
