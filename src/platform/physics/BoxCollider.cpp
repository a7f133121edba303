/*
 * Stores the size before calling Changed, so LocalShape already describes the new box by then.
 */
#include "platform/physics/BoxCollider.h"

namespace platform {

void BoxCollider::SetSize(const Vec3& size) {
    _size = size;
    Changed();
}

ShapeDescription BoxCollider::LocalShape() const { return ShapeDescription::Box(_size, Center()); }

}  // namespace platform
