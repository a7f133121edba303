#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace platform {

// How many drawing-buffer pixels the game draws per screen point (a CSS pixel in a browser), chosen from the
// screen's own ratio, a cap and the frame times seen. Phones have ratios of 2 to 3.5; past 2, a picture of flat
// colours and smooth edges looks the same at arm's length while the pixels to fill grow with the square of the
// ratio, so the density starts at the cap. When frames run long it steps down, a step at a time, never below the
// floor; when they have kept within the budget for a while it steps back up. A step up that has to be taken back
// doubles the wait before the next one, so a device at its limit does not see-saw between two sizes.
//
// Frame times are the milliseconds between shown frames. On a display that waits for its refresh they come in
// whole refreshes, so only the medians of a window are looked at: a single stall (a scene load, a tab switch)
// moves nothing.
class AdaptiveDensity {
public:
    struct Settings {
        float cap = 2.0f;
        float floor = 1.0f;
        // Each step lowers the density by this much: at 2.0 the first step leaves 77 % of the pixels.
        float step = 0.25f;
        // A 60 Hz refresh.
        double budgetMilliseconds = 1000.0 / 60.0;
        // Down when the median of the last `downFrames` frames is above budget * `downFactor` (more than half
        // the frames missed a refresh), up when the median of the last `upFrames` is within budget * `upFactor`.
        int downFrames = 30;
        double downFactor = 1.2;
        int upFrames = 180;
        double upFactor = 1.05;
        // Frames ignored after a change: the first frames at a new size pay for the new buffer.
        int settleFrames = 10;
        // Frames to wait at a lowered density before the first step up, and the most a repeated failure makes it.
        int firstUpWait = 180;
        int longestUpWait = 3600;
    };

    AdaptiveDensity(float screenRatio, const Settings& settings);
    explicit AdaptiveDensity(float screenRatio) : AdaptiveDensity(screenRatio, Settings{}) {}

    // The density to draw at now.
    float Density() const { return _levels[_level]; }
    // Every density it can take, highest first: the cap (or the screen's ratio when lower) down to the floor.
    const std::vector<float>& Levels() const { return _levels; }
    // Density changes so far.
    int Changes() const { return _changes; }

    // One frame shown after `milliseconds`; true when the density changed (draw at Density() from now on).
    bool OnFrame(double milliseconds);

    // A new screen ratio (the page was zoomed or moved to another screen): the levels are rebuilt and the
    // highest one at or below the current density is taken. True when the density changed.
    bool SetScreenRatio(float screenRatio);
    // A density held from now on, or adaptation again (<= 0): for measurements at a known size.
    void Hold(float density);
    bool IsHeld() const { return _held; }
    // Changes the budget frames are judged by (milliseconds > 0).
    void SetBudget(double milliseconds);
    double Budget() const { return _settings.budgetMilliseconds; }

private:
    void BuildLevels(float screenRatio);
    void ChangeTo(std::size_t level);
    double MedianOfLast(std::size_t count) const;

    Settings _settings;
    std::vector<float> _levels;
    std::size_t _level = 0;
    std::deque<double> _recent;
    int _settleLeft = 0;
    long _framesSinceChange = 0;
    int _upWait = 0;
    // Set by a step up, cleared once the new level has held for the short window: a step down in between
    // means the step up failed.
    bool _probation = false;
    bool _held = false;
    int _changes = 0;
};

}  // namespace platform
