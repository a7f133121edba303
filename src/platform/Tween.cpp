/*
 * Animates object transforms and plain floats over time. The Tween factories read a start value,
 * wrap the interpolation in a closure and hand it to the current engine's TweenService, which
 * keeps it in a slot map beside a list of handles in creation order. Advance steps the tweens in
 * that order, passes eased progress to their closures and runs completions. A kill or completion
 * frees the slot, so calls through an old handle find nothing, and the stale handle leaves _order
 * at the end of a pass.
 */
#include "platform/Tween.h"

#include <cmath>
#include <exception>
#include <string>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

namespace platform {

bool TweenHandle::IsActive() const { return Engine::HasCurrent() && Engine::Current().Tweens().IsActive(*this); }

void TweenHandle::Kill() const {
    if (Engine::HasCurrent()) Engine::Current().Tweens().Kill(*this);
}

// The tween starts with the defaults of Data: OutQuad easing, scaled time, no link. Setters change
// it afterwards, so the end value a zero-length tween applies here comes before an ease set
// through the builder.
TweenHandle TweenService::Create(ObjectId target, float duration, std::function<void(float)> apply) {
    Data data;
    data.target = target;
    data.duration = duration;
    data.apply = std::move(apply);
    const TweenHandle handle = _tweens.Insert(std::move(data));
    _order.push_back(handle);
    // A zero-length tween shows its end value at once; its completion runs in the next update.
    if (Data* made = Get(handle); duration <= 0 && made->apply) made->apply(1.0f);
    return handle;
}

void TweenService::SetEase(TweenHandle handle, Ease ease) {
    if (Data* data = Get(handle)) {
        // Advance prefers customEase when it is set, so choosing a named ease must clear it or the
        // choice would have no effect.
        data->ease = ease;
        data->customEase = nullptr;
    }
}
void TweenService::SetEase(TweenHandle handle, EaseFunction ease) {
    if (Data* data = Get(handle)) data->customEase = std::move(ease);
}
void TweenService::SetLink(TweenHandle handle, ObjectId link) {
    if (Data* data = Get(handle)) data->link = link;
}
void TweenService::SetOnComplete(TweenHandle handle, std::function<void()> onComplete) {
    if (Data* data = Get(handle)) data->onComplete = std::move(onComplete);
}
void TweenService::SetTimeMode(TweenHandle handle, TimeMode mode) {
    if (Data* data = Get(handle)) data->timeMode = mode;
}
bool TweenService::IsActive(TweenHandle handle) const { return _tweens.Contains(handle); }
double TweenService::Elapsed(TweenHandle handle) const {
    const Data* data = _tweens.Resolve(handle);
    return data ? data->elapsed : 0.0;
}

void TweenService::Kill(TweenHandle handle) { _tweens.Erase(handle); }

void TweenService::KillAll() {
    _tweens.Clear();
    // During a pass _order must keep its length, since Advance indexes it up to a count taken at
    // the start; with the slot map emptied, the remaining handles resolve to nothing.
    if (!_advancing) _order.clear();
}

void TweenService::KillInHierarchy(GameObject& root) {
    // Each tween's object is looked up the parent chain: the tweens number some tens, the hierarchy some hundreds.
    const auto inside = [&root](ObjectId id) {
        // The id may name a game object or a component; a component counts through its owner. A
        // zero id or a vanished object is outside, and root itself is inside.
        Object* object = id ? ObjectRegistry::Instance().Resolve(id) : nullptr;
        if (!object) return false;
        const GameObject* owner = dynamic_cast<const GameObject*>(object);
        if (!owner)
            if (const auto* component = dynamic_cast<const Component*>(object)) owner = &component->Owner();
        return owner && (owner == &root || owner->IsDescendantOf(root));
    };
    // A handle of a tween already gone resolves to nothing; erasing during a pass leaves the order to that pass.
    for (const TweenHandle handle : _order)
        if (const Data* data = Get(handle); data && (inside(data->target) || inside(data->link))) _tweens.Erase(handle);
}

void TweenService::Advance(double scaledDelta, double unscaledDelta) {
    // Tweens made during this pass (by completions) start in the next frame.
    const std::size_t count = _order.size();
    _advancing = true;
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, not referenced: a callback below may create a tween and make _order reallocate.
        const TweenHandle handle = _order[i];
        Data* data = Get(handle);
        if (!data) continue;
        if ((data->target && !IsAlive(data->target)) || (data->link && !IsAlive(data->link))) {
            _tweens.Erase(handle);
            continue;
        }
        data->elapsed += data->timeMode == TimeMode::Scaled ? scaledDelta : unscaledDelta;
        // Progress is capped, so a long frame lands on the end: 0.6 s elapsed of 0.5 s gives 1.0,
        // while 0.2 s gives 0.4. A zero duration skips the division and finishes at once.
        const double u = data->duration > 0 ? std::min(1.0, data->elapsed / data->duration) : 1.0;
        // The tolerance ends a tween whose summed steps stop a hair short of the duration, instead
        // of one frame later; progress then snaps to exactly 1.
        const bool finished = u >= 1.0 - 1e-9;
        const float progress = finished ? 1.0f : float(u);
        const float eased = data->customEase ? data->customEase(progress) : Evaluate(data->ease, progress);
        // Taken out before apply runs, because apply may kill the tween and free its data. In that
        // case Erase below returns false and the completion does not run.
        auto complete = finished ? std::move(data->onComplete) : nullptr;
        try {
            if (data->apply) data->apply(eased);
        } catch (const std::exception& error) {
            Engine::Current().ReportError(std::string("tween: ") + error.what());
        }
        // apply may have made or killed tweens: `data` may have moved, the tween may be gone.
        if (finished && _tweens.Erase(handle) && complete) {
            try {
                complete();
            } catch (const std::exception& error) {
                Engine::Current().ReportError(std::string("tween completion: ") + error.what());
            }
        }
    }
    _advancing = false;
    std::erase_if(_order, [this](TweenHandle handle) { return !_tweens.Contains(handle); });
}

TweenBuilder& TweenBuilder::SetEase(Ease ease) {
    Engine::Current().Tweens().SetEase(_handle, ease);
    return *this;
}
TweenBuilder& TweenBuilder::SetEase(EaseFunction ease) {
    Engine::Current().Tweens().SetEase(_handle, std::move(ease));
    return *this;
}
TweenBuilder& TweenBuilder::SetLink(const Object& object) {
    Engine::Current().Tweens().SetLink(_handle, object.Id());
    return *this;
}
TweenBuilder& TweenBuilder::OnComplete(std::function<void()> onComplete) {
    Engine::Current().Tweens().SetOnComplete(_handle, std::move(onComplete));
    return *this;
}
TweenBuilder& TweenBuilder::SetUpdate(TimeMode mode) {
    Engine::Current().Tweens().SetTimeMode(_handle, mode);
    return *this;
}

namespace {
TweenService& Service() { return Engine::Current().Tweens(); }

// The closure interpolates from the start value captured here, not from where the object is now: x
// from 2 to 10 at t 0.25 gives 4, even if other code moved it meanwhile.
TweenBuilder MoveImpl(GameObject& object, const Vec3& to, float duration, bool world) {
    const Vec3 from = world ? object.Position() : object.LocalPosition();
    Ref<GameObject> target(object);
    return TweenBuilder(Service().Create(object.Id(), duration, [target, from, to, world](float t) {
        GameObject* o = target.Get();
        if (!o) return;
        const Vec3 value = from + (to - from) * t;
        if (world)
            o->SetPosition(value);
        else
            o->SetLocalPosition(value);
    }));
}

TweenBuilder RotateImpl(GameObject& object, const Vec3& toEuler, float duration, RotateMode mode, bool world) {
    const Vec3 from = world ? object.Euler() : object.LocalEuler();
    // The Euler angles are interpolated first and converted after, because a quaternion cannot
    // tell 720 degrees from 0 and a change of full turns would vanish.
    const Vec3 change = Tween::RotationChange(from, toEuler, mode);
    Ref<GameObject> target(object);
    return TweenBuilder(Service().Create(object.Id(), duration, [target, from, change, world](float t) {
        GameObject* o = target.Get();
        if (!o) return;
        const Quat value = EulerToQuat(from + change * t);
        if (world)
            o->SetRotation(value);
        else
            o->SetLocalRotation(value);
    }));
}
}  // namespace

Vec3 Tween::RotationChange(const Vec3& fromEuler, const Vec3& toEuler, RotateMode mode) {
    Vec3 change;
    for (int axis = 0; axis < 3; ++axis) {
        if (mode == RotateMode::FullTurns) {
            change[axis] = toEuler[axis] - fromEuler[axis];
            continue;
        }
        // fmod drops whole turns from the target, then one turn is added or removed when the
        // difference exceeds half a turn. From 350 to 10 gives -340, which becomes +20; a target
        // of 730 gives the same.
        float delta = std::fmod(toEuler[axis], 360.0f) - fromEuler[axis];
        if (delta > 180) delta -= 360;
        if (delta < -180) delta += 360;
        change[axis] = delta;
    }
    return change;
}

TweenBuilder Tween::Move(GameObject& object, const Vec3& to, float duration) {
    return MoveImpl(object, to, duration, true);
}
TweenBuilder Tween::LocalMove(GameObject& object, const Vec3& to, float duration) {
    return MoveImpl(object, to, duration, false);
}
TweenBuilder Tween::Rotate(GameObject& object, const Vec3& toEuler, float duration, RotateMode mode) {
    return RotateImpl(object, toEuler, duration, mode, true);
}
TweenBuilder Tween::LocalRotate(GameObject& object, const Vec3& toEuler, float duration, RotateMode mode) {
    return RotateImpl(object, toEuler, duration, mode, false);
}

TweenBuilder Tween::Scale(GameObject& object, const Vec3& to, float duration) {
    const Vec3 from = object.LocalScale();
    Ref<GameObject> target(object);
    return TweenBuilder(Service().Create(object.Id(), duration, [target, from, to](float t) {
        if (GameObject* o = target.Get()) o->SetLocalScale(from + (to - from) * t);
    }));
}

// The closure calls set without a check, so it must hold a function. Advance ends the tween before
// calling it once the owner is no longer alive.
TweenBuilder Tween::Float(const Object& owner, float from, float to, float duration, std::function<void(float)> set) {
    return TweenBuilder(Service().Create(owner.Id(), duration,
                                         [from, to, set = std::move(set)](float t) { set(from + (to - from) * t); }));
}

}  // namespace platform
