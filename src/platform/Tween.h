#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Easing.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/SlotMap.h"

namespace platform {

class GameObject;

// Fast: each axis turns the short way (never more than half a turn). FullTurns: the change is
// taken literally, so +720 turns twice.
enum class RotateMode { Fast, FullTurns };
enum class TimeMode { Scaled, Unscaled };

// Names a tween; reads as inactive once the tween has completed or been killed.
struct TweenHandle : SlotHandle {
    bool IsActive() const;
    // Stops the tween where it is, without running its completion.
    void Kill() const;
    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;
};

// A tween a component keeps, to stop or test it later. A copy names no tween, as a copied Event has no handlers: a
// cloned component starts with no animation of its own, and must not stop or wait on the original's.
class HeldTween {
public:
    HeldTween() = default;
    HeldTween(const HeldTween&) {}
    HeldTween& operator=(const HeldTween&) = delete;
    HeldTween& operator=(TweenHandle handle) {
        _handle = handle;
        return *this;
    }

    bool IsActive() const { return _handle.IsActive(); }
    void Kill() const { _handle.Kill(); }
    operator TweenHandle() const { return _handle; }

private:
    TweenHandle _handle;
};

// Runs every tween of the engine, in creation order, once a frame after the timed sequences.
class TweenService {
public:
    // A tween that writes through `apply` (given the eased progress 0..1) for `duration`
    // seconds. It stops silently once `target` is destroyed (or marked for destruction).
    TweenHandle Create(ObjectId target, float duration, std::function<void(float)> apply);

    void SetEase(TweenHandle handle, Ease ease);
    void SetEase(TweenHandle handle, EaseFunction ease);
    void SetLink(TweenHandle handle, ObjectId link);
    void SetOnComplete(TweenHandle handle, std::function<void()> onComplete);
    void SetTimeMode(TweenHandle handle, TimeMode mode);

    bool IsActive(TweenHandle handle) const;
    // Seconds the tween has run so far; 0 once it is gone.
    double Elapsed(TweenHandle handle) const;
    void Kill(TweenHandle handle);
    void KillAll();
    // Kills, without completing them, the tweens that drive or are bound to an object of `root`'s hierarchy or one
    // of its components, as destroying the hierarchy would: for objects that go on in a new role.
    void KillInHierarchy(GameObject& root);
    void Advance(double scaledDelta, double unscaledDelta);
    std::size_t ActiveCount() const { return _tweens.Size(); }

private:
    struct Data {
        ObjectId target;
        ObjectId link;
        float duration = 0;
        double elapsed = 0;
        Ease ease = Ease::OutQuad;
        EaseFunction customEase;
        std::function<void(float)> apply;
        std::function<void()> onComplete;
        TimeMode timeMode = TimeMode::Scaled;
    };
    Data* Get(TweenHandle handle) { return _tweens.Resolve(handle); }

    SlotMap<Data, TweenHandle> _tweens;
    // Creation order. A finished tween's handle stays here, stale, until the pass over the
    // order ends; a slot reused meanwhile is named by a new handle, at the end.
    std::vector<TweenHandle> _order;
    bool _advancing = false;
};

// Configures a tween just made; converts to its handle.
class TweenBuilder {
public:
    explicit TweenBuilder(TweenHandle handle) : _handle(handle) {}
    TweenBuilder& SetEase(Ease ease);
    TweenBuilder& SetEase(EaseFunction ease);
    // Kills the tween, without completing it, when that object is destroyed.
    TweenBuilder& SetLink(const Object& object);
    TweenBuilder& OnComplete(std::function<void()> onComplete);
    TweenBuilder& SetUpdate(TimeMode mode);
    operator TweenHandle() const { return _handle; }
    TweenHandle Handle() const { return _handle; }

private:
    TweenHandle _handle;
};

// Tweens of the current engine. Start values are taken when the tween is made.
class Tween {
public:
    static TweenBuilder Move(GameObject& object, const Vec3& to, float duration);
    static TweenBuilder LocalMove(GameObject& object, const Vec3& to, float duration);
    static TweenBuilder Rotate(GameObject& object, const Vec3& toEuler, float duration,
                               RotateMode mode = RotateMode::Fast);
    static TweenBuilder LocalRotate(GameObject& object, const Vec3& toEuler, float duration,
                                    RotateMode mode = RotateMode::Fast);
    static TweenBuilder Scale(GameObject& object, const Vec3& to, float duration);
    // A plain float from `from` to `to`, handed to `set` each frame; `owner` bounds it.
    static TweenBuilder Float(const Object& owner, float from, float to, float duration,
                              std::function<void(float)> set);

    // The per-axis change a rotation tween makes from `fromEuler` (each in 0..360) to `toEuler`.
    static Vec3 RotationChange(const Vec3& fromEuler, const Vec3& toEuler, RotateMode mode);
};

}  // namespace platform
