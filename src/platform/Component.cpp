/*
 * Ties a component's enabled state and timed sequences to its owner and the current engine. Hooks
 * run through Engine::Guard, and sequences are filed in the scheduler under the component's Id,
 * which is how they are found again when it stops them or is destroyed.
 */
#include "platform/Component.h"

#include "platform/Coroutine.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace platform {

std::string Component::Describe() const {
    return TypeName(typeid(*this)) + (_owner ? " on '" + _owner->Name() + "'" : std::string(" on no object"));
}

Component::~Component() {
    if (Engine::HasCurrent()) Engine::Current().Coroutines().StopAll(Id());
}

bool Component::IsActiveAndEnabled() const { return _enabled && _owner && _owner->ActiveInHierarchy(); }

bool Component::IsDestroyed() const { return !_owner || _owner->IsDestroyed(); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_owner || !_owner->ActiveInHierarchy() || !Engine::HasCurrent()) return;
    Engine& engine = Engine::Current();
    // _enableCalled pairs the hooks, so OnDisable runs here only after an OnEnable. It changes
    // before the hook is called, so a nested SetEnabled sees the new state.
    if (enabled && !_enableCalled) {
        _enableCalled = true;
        engine.Guard(*this, "OnEnable", [&] { OnEnable(); });
        engine.QueueStart(*this);
    } else if (!enabled && _enableCalled) {
        _enableCalled = false;
        engine.Guard(*this, "OnDisable", [&] { OnDisable(); });
    }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
    Engine& engine = Engine::Current();
    // Only the object's state counts, so a disabled component on an active object may start one. A
    // refused routine is destroyed unrun with the parameter.
    if (!_owner || !_owner->ActiveInHierarchy() || IsDestroyed()) {
        engine.ReportError("a timed sequence cannot start on an inactive object");
        return {};
    }
    return engine.Coroutines().Start(Id(), std::move(routine));
}

void Component::StopCoroutine(RoutineHandle handle) { Engine::Current().Coroutines().Stop(handle); }

void Component::StopAllCoroutines() { Engine::Current().Coroutines().StopAll(Id()); }

}  // namespace platform
