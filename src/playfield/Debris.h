#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/SceneCamera.h"
#include "platform/physics/Rigidbody.h"

// What is left of a broken target: its pieces and the knives that were fixed on it, flying apart. Each is removed
// once it has fallen out of the camera's view for good, and the rest of the hierarchy goes with the last of them,
// so a long session does not keep simulating pieces nobody can see.
class Debris : public platform::Cloneable<Debris> {
public:
    // How far below the bottom edge of the view a piece's centre must be, in world units: more than the largest
    // piece, so none is taken away while a corner still shows.
    static constexpr float Margin = 2;

    void Start() override;
    void Update() override;

    // Whether a body at `position` moving at `velocity` lies below the view of a camera with that pose and
    // vertical field of view, by Margin, and is moving further out of it. Under gravity such a body never
    // returns: the camera looks down on the field, so falling takes it further below the view's bottom edge.
    static bool IsGone(const platform::Vec3& cameraPosition, const platform::Quat& cameraRotation,
                       float fieldOfViewDegrees, const platform::Vec3& position, const platform::Vec3& velocity);

private:
    std::vector<platform::Ref<platform::Rigidbody>> _pieces;
    platform::Ref<platform::SceneCamera> _camera;
};
