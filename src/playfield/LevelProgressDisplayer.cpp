/*
 * Shows the level number of the saved mode and rebuilds its row of points, then colours the points
 * one at a time. ShowLevelDisplay must run before NextPoint, since it creates the points and
 * resets the position they share.
 */
#include "playfield/LevelProgressDisplayer.h"

#include <string>

#include "economy/DataManager.h"
#include "platform/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using namespace platform;

void LevelProgressDisplayer::ShowLevelDisplay() {
    const ProgressData& progress = DataManager::GameData.ProgressData;
    const int mode = progress.CurrentGamemod;
    // Level indexes count from zero, so a stored 7 is shown as 8. A mode other than 1 or 2 reads
    // the mark level.
    const int index = mode == 2   ? progress.CurrentFlatLevel
                      : mode == 1 ? progress.CurrentCubeLevel
                                  : progress.CurrentMarkLevel;
    _levelText->text = _levelLabel + std::to_string(index + 1);
    Engine& engine = Engine::Current();
    for (const Ref<Image>& point : _points)
        if (point) engine.Destroy(point->Owner());
    _points.clear();
    // Mode 1 gets 5 ordinary points and the boss, 6 in all; the other modes get 4 and the boss, 5
    // in all.
    const int ordinary = mode == 1 ? 5 : 4;
    for (int i = 0; i < ordinary; ++i) _points.emplace_back(&engine.Instantiate(*_pointTemplate, _container.Get()));
    _points.emplace_back(&engine.Instantiate(*_bossTemplate, _container.Get()));
    _currentPoint = 0;
    // The first point is coloured at once, leaving _currentPoint at 1.
    NextPoint();
}

// Colours the point at _currentPoint, then advances. A call after the last point throws from at().
void LevelProgressDisplayer::NextPoint() {
    _points.at(std::size_t(_currentPoint))->color = _enabledColor;
    _currentPoint += 1;
}

void LevelProgressDisplayer::DisableDisplayer() { Owner().SetActive(false); }
