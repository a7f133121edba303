/*
 * Picks the drawing density from a descending list of levels by judging recent frame times.
 * OnFrame feeds a window of times and moves one level down or up when its median crosses a limit;
 * SetScreenRatio and Hold can jump to any level. Changes go through ChangeTo, which empties the
 * window so that times from the old size do not judge the new one.
 */
#include "platform/render/AdaptiveDensity.h"

#include <algorithm>
#include <cmath>

namespace platform {

AdaptiveDensity::AdaptiveDensity(float screenRatio, const Settings& settings) : _settings(settings) {
    _settings.step = std::max(_settings.step, 0.05f);
    _settings.floor = std::max(_settings.floor, 0.25f);
    _settings.cap = std::max(_settings.cap, _settings.floor);
    _settings.downFrames = std::max(_settings.downFrames, 1);
    // The window keeps at most `upFrames` times, so a larger `downFrames` would never be reached
    // and the density could not step down.
    _settings.upFrames = std::max(_settings.upFrames, _settings.downFrames);
    _upWait = _settings.firstUpWait;
    BuildLevels(screenRatio);
}

void AdaptiveDensity::BuildLevels(float screenRatio) {
    // A screen that reports nothing sensible is drawn at one pixel a point.
    if (!(screenRatio > 0.0f) || !std::isfinite(screenRatio)) screenRatio = 1.0f;
    const float top = std::min(_settings.cap, screenRatio);
    const float bottom = std::min(_settings.floor, screenRatio);
    _levels.clear();
    // Cap 2, floor 1 and step 0.25 give 2, 1.75, 1.5, 1.25 and then the floor. The small margin
    // prevents a near copy of the floor.
    for (float density = top; density > bottom + 1e-3f; density -= _settings.step) _levels.push_back(density);
    _levels.push_back(bottom);
}

bool AdaptiveDensity::SetScreenRatio(float screenRatio) {
    // Read before the rebuild, because `_level` is an index into the old list.
    const float before = Density();
    BuildLevels(screenRatio);
    _level = _levels.size() - 1;
    for (std::size_t i = 0; i < _levels.size(); ++i) {
        if (_levels[i] <= before + 1e-3f) {
            _level = i;
            break;
        }
    }
    if (Density() == before) return false;
    ChangeTo(_level);
    return true;
}

void AdaptiveDensity::Hold(float density) {
    _held = density > 0.0f;
    if (!_held) return;
    std::size_t nearest = 0;
    for (std::size_t i = 1; i < _levels.size(); ++i)
        if (std::abs(_levels[i] - density) < std::abs(_levels[nearest] - density)) nearest = i;
    if (nearest != _level) ChangeTo(nearest);
}

void AdaptiveDensity::SetBudget(double milliseconds) {
    if (milliseconds > 0.0 && std::isfinite(milliseconds)) _settings.budgetMilliseconds = milliseconds;
}

void AdaptiveDensity::ChangeTo(std::size_t level) {
    _level = level;
    _recent.clear();
    _settleLeft = _settings.settleFrames;
    _framesSinceChange = 0;
    ++_changes;
}

double AdaptiveDensity::MedianOfLast(std::size_t count) const {
    // Needs 0 < count <= the window's size; OnFrame checks this first. For 30 frames it takes the
    // 16th smallest.
    std::vector<double> window(_recent.end() - std::ptrdiff_t(count), _recent.end());
    std::nth_element(window.begin(), window.begin() + std::ptrdiff_t(count / 2), window.end());
    return window[count / 2];
}

bool AdaptiveDensity::OnFrame(double milliseconds) {
    if (_held || !(milliseconds >= 0.0) || !std::isfinite(milliseconds)) return false;
    ++_framesSinceChange;
    if (_probation && _framesSinceChange > _settings.upFrames) {
        // The step up has held: the next one waits no longer than the first did.
        _probation = false;
        _upWait = _settings.firstUpWait;
    }
    if (_settleLeft > 0) {
        --_settleLeft;
        return false;
    }
    _recent.push_back(milliseconds);
    if (_recent.size() > std::size_t(_settings.upFrames)) _recent.pop_front();

    const double budget = _settings.budgetMilliseconds;
    const std::size_t down = std::size_t(_settings.downFrames);
    if (_level + 1 < _levels.size() && _recent.size() >= down && MedianOfLast(down) > budget * _settings.downFactor) {
        if (_probation) {
            _probation = false;
            _upWait = std::min(_upWait * 2, _settings.longestUpWait);
        }
        ChangeTo(_level + 1);
        return true;
    }
    const std::size_t up = std::size_t(_settings.upFrames);
    // With the defaults a median above 20 ms steps down and one up to 17.5 ms steps up; between
    // them nothing changes.
    if (_level > 0 && _framesSinceChange >= _upWait && _recent.size() >= up &&
        MedianOfLast(up) <= budget * _settings.upFactor) {
        ChangeTo(_level - 1);
        _probation = true;
        return true;
    }
    return false;
}

}  // namespace platform
