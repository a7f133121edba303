#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {
class Image;
class Text;
}  // namespace platform

// The level number of the current mode and a row of points, one per target of the current level
// (one per face for a cube), the last drawn as the boss; the point of the target in play and those
// before it are coloured, the boss's in its own colour once the boss has come up.
class LevelProgressDisplayer : public platform::Cloneable<LevelProgressDisplayer> {
public:
    platform::Ref<platform::Text> _levelText;
    // Set in the scene: written before the level number ("LEVEL " shows "LEVEL 8").
    std::string _levelLabel;
    platform::Ref<platform::GameObject> _container;
    platform::Ref<platform::Image> _pointTemplate;
    platform::Ref<platform::Image> _bossTemplate;
    platform::Color _enabledColor{1, 0.8f, 0.2f, 1};
    platform::Color _bossEnabledColor{1, 0.3f, 0.2f, 1};

    void ShowLevelDisplay();
    void NextPoint();
    void DisableDisplayer();
    const std::vector<platform::Ref<platform::Image>>& Points() const { return _points; }
    // Points coloured so far; the boss has come up once every point is.
    int LitPoints() const { return _currentPoint; }

private:
    std::vector<platform::Ref<platform::Image>> _points;
    int _currentPoint = 0;
};
