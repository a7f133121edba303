#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace platform {

// Plays small authored animations by trigger name. The scene authors what each trigger does
// (usually a tween or two); setting an unknown trigger does nothing but is remembered.
class Animator : public Cloneable<Animator> {
public:
    std::map<std::string, std::function<void(Animator&)>> animations;

    void SetTrigger(const std::string& name) {
        fired.push_back(name);
        auto it = animations.find(name);
        if (it != animations.end() && it->second) it->second(*this);
    }
    // Every trigger set, in order.
    std::vector<std::string> fired;
};

}  // namespace platform
