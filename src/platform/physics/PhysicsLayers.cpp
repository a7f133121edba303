/*
 * Keeps layer names and one 32-bit mask per layer. Both halves of the matrix are written together,
 * so Collides and MaskOf need to read only one row. Names are added but never removed, which keeps
 * an index valid for the life of the object.
 */
#include "platform/physics/PhysicsLayers.h"

#include <stdexcept>

namespace platform {

PhysicsLayers::PhysicsLayers() {
    _masks.fill(0);
    Add("Default");
    Add("Obstacle");
    Add("Bounced");
}

int PhysicsLayers::Add(std::string_view name) {
    if (name.empty()) {
        throw std::invalid_argument("physics layer name is empty");
    }
    // Known names are looked up before the capacity check, so adding one again works even when all
    // slots are taken.
    if (int existing = IndexOf(name); existing >= 0) {
        return existing;
    }
    if (Count() >= MaxLayers) {
        throw std::length_error("no free physics layer for " + std::string(name));
    }
    int layer = Count();
    _names.emplace_back(name);
    // The loop includes the new layer itself, so it collides with its own kind. Adding layer 2
    // sets bit 2 in masks 0 and 1 and makes its own mask 7.
    for (int other = 0; other <= layer; ++other) {
        _masks[other] |= 1u << layer;
        _masks[layer] |= 1u << other;
    }
    return layer;
}

int PhysicsLayers::IndexOf(std::string_view name) const {
    for (int layer = 0; layer < Count(); ++layer) {
        if (_names[layer] == name) {
            return layer;
        }
    }
    return -1;
}

const std::string& PhysicsLayers::NameOf(int layer) const {
    Check(layer);
    return _names[layer];
}

void PhysicsLayers::SetCollision(int first, int second, LayerCollision collision) {
    Check(first);
    Check(second);
    if (collision == LayerCollision::Collide) {
        _masks[first] |= 1u << second;
        _masks[second] |= 1u << first;
    } else {
        _masks[first] &= ~(1u << second);
        _masks[second] &= ~(1u << first);
    }
}

bool PhysicsLayers::Collides(int first, int second) const {
    Check(first);
    Check(second);
    return (_masks[first] >> second) & 1u;
}

std::uint32_t PhysicsLayers::MaskOf(int layer) const {
    Check(layer);
    return _masks[layer];
}

void PhysicsLayers::Check(int layer) const {
    if (layer < 0 || layer >= Count()) {
        throw std::out_of_range("no physics layer " + std::to_string(layer));
    }
}

}  // namespace platform
