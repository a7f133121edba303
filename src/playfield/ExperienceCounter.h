#pragma once

#include "platform/Component.h"

// What the play field needs of the experience counter: a gain for each broken target and each
// cube face passed. The counter itself, with its bar and rewards, is the session's.
class ExperienceCounter : public platform::Component {
public:
    virtual void AddExp(int value) = 0;
};
