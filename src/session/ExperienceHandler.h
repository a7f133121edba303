#pragma once

#include "platform/Component.h"

class ExperienceBar;

// Experience from broken targets and cube faces fills a bar of 200; each full bar turns into a
// pending experience reward.
class ExperienceHandler : public platform::Cloneable<ExperienceHandler> {
public:
    static constexpr int Capacity = 200;
    platform::Ref<ExperienceBar> _expBar;

    bool HasReward() const { return _hasReward; }
    void AddExp(int value);
    void CheckForFull();

private:
    bool _hasReward = false;
};
