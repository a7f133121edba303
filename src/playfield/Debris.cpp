#include "playfield/Debris.h"

#include <cmath>

#include "platform/Engine.h"
#include "playfield/ComponentsBelow.h"

using namespace platform;

namespace {

// The first enabled camera on an active object of `object`'s branch, in the order a scene walks its objects. The
// walk ends there, and skips an inactive object's branch, whose objects are all inactive: a break comes in a scene
// of some two thousand objects.
SceneCamera* FindCamera(const GameObject& object) {
    if (!object.ActiveInHierarchy()) return nullptr;
    if (SceneCamera* camera = object.GetComponent<SceneCamera>(); camera && camera->Enabled()) return camera;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        if (SceneCamera* camera = FindCamera(*object.Child(i))) return camera;
    return nullptr;
}

}  // namespace

void Debris::Start() {
    const auto [bodies] = ComponentsBelow<Rigidbody>(Owner());
    for (Rigidbody* body : bodies) _pieces.emplace_back(*body);
    Engine& engine = Engine::Current();
    for (const Scene* scene : {&engine.ActiveScene(), &engine.PersistentScene()}) {
        for (const GameObject* root : scene->RootObjects()) {
            if (SceneCamera* camera = FindCamera(*root)) {
                _camera = Ref<SceneCamera>(*camera);
                return;
            }
        }
    }
}

void Debris::Update() {
    const SceneCamera* camera = _camera.Get();
    // Without a camera nothing is ever out of view.
    if (!camera) return;
    const GameObject& eye = camera->Owner();
    const Vec3 eyePosition = eye.Position();
    const Quat eyeRotation = eye.Rotation();
    Engine& engine = Engine::Current();
    std::erase_if(_pieces, [&](const Ref<Rigidbody>& piece) {
        Rigidbody* body = piece.Get();
        if (!body) return true;
        if (!IsGone(eyePosition, eyeRotation, camera->fieldOfViewDegrees, body->Owner().Position(), body->Velocity()))
            return false;
        engine.Destroy(body->Owner());
        return true;
    });
    if (_pieces.empty()) engine.Destroy(Owner());
}

bool Debris::IsGone(const Vec3& cameraPosition, const Quat& cameraRotation, float fieldOfViewDegrees,
                    const Vec3& position, const Vec3& velocity) {
    const Vec3 forward = cameraRotation * Vec3(0, 0, 1);
    const Vec3 up = cameraRotation * Vec3(0, 1, 0);
    const float slope = std::tan(fieldOfViewDegrees * 0.5f * 3.14159265f / 180.0f);
    // Height above the view's bottom edge, measured along the camera's up at the point's depth.
    const Vec3 offset = position - cameraPosition;
    const float aboveBottom = glm::dot(offset, up) + glm::dot(offset, forward) * slope;
    const float rising = glm::dot(velocity, up) + glm::dot(velocity, forward) * slope;
    return aboveBottom < -Margin && rising <= 0;
}
