#pragma once

#include "platform/Component.h"

class Knife;

// One place on a body where an obstacle knife may sit.
class Obstacle : public platform::Cloneable<Obstacle> {
public:
    // Replaces the knife in this slot by a clone of the template.
    void Initialize(const Knife& obstacleTemplate);
    platform::Ref<Knife> Placed() const { return _obstacle; }
    void RemapReferences(const platform::ReferenceMap& map) override;

private:
    platform::Ref<Knife> _obstacle;
};
