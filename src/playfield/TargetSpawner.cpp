/*
 * Keeps the list of targets that the derived spawners fill through SpawnAt, and drops entries
 * singly or all at once. RemoveTarget only takes the entry off the list, while TryCleanTargets
 * destroys the objects too.
 */
#include "playfield/TargetSpawner.h"

#include <algorithm>

#include "platform/Engine.h"
#include "playfield/Target.h"

using namespace platform;

void TargetSpawner::TryCleanTargets() {
    if (_targets.empty()) return;
    for (const Ref<Target>& target : _targets)
        if (target) Engine::Current().Destroy(target->Owner());
    _targets = {};
}

void TargetSpawner::RemoveTarget(const Target& target) {
    auto it = std::find_if(_targets.begin(), _targets.end(), [&](const Ref<Target>& t) { return t.Get() == &target; });
    if (it != _targets.end()) _targets.erase(it);
}

Target& TargetSpawner::SpawnAt(int index) {
    if (!_template) throw std::out_of_range("the spawner has no target template");
    // Index 2, for example, stands at z = 10 + 2 * 25 = 60.
    const Vec3 position(0, _spawnY, SpawnZ + float(index) * SpawnStep);
    Target& target = Engine::Current().Instantiate(*_template, position, Quat(1, 0, 0, 0), &Owner());
    _targets.push_back(Ref<Target>(target));
    return target;
}
