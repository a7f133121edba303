#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace platform {

// A short burst of particles at its object; the object is destroyed when the burst is over.
// The renderer draws the particles from the age; nothing here depends on drawing.
class ParticleBurst : public Cloneable<ParticleBurst> {
public:
    Color color{1, 1, 1, 1};
    int count = 12;
    float speed = 3;
    float lifetime = 0.5f;
    float size = 0.08f;

    float Age() const { return _age; }
    void Update() override;

private:
    float _age = 0;
};

}  // namespace platform
