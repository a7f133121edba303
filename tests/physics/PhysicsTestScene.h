/*
 * Builds small physics scenes and records what a run of steps reports. Knife and StillBox return
 * plain descriptions, which a test may alter before it passes them to CreateBody. RunSteps then
 * advances the world and copies the events of each step into a Recorded, and ContactsOf picks one
 * pair of bodies out of that record.
 */
#pragma once

#include "platform/physics/PhysicsWorld.h"

#include <functional>
#include <vector>

namespace physics_test {

using namespace platform;

inline constexpr glm::vec3 KnifeSize{0.1f, 0.1f, 1.0f};

inline BodyDescription Knife(glm::vec3 position, int layer = PhysicsLayers::DefaultLayer) {
    BodyDescription knife;
    knife.pose.position = position;
    knife.mass = 1.0f;
    knife.layer = layer;
    knife.shapes = {ShapeDescription::Box(KnifeSize)};
    return knife;
}

inline BodyDescription StillBox(glm::vec3 position, glm::vec3 size, ShapeRole role = ShapeRole::Solid,
                                int layer = PhysicsLayers::DefaultLayer) {
    BodyDescription box;
    box.pose.position = position;
    box.motion = BodyMotion::Kinematic;
    box.layer = layer;
    box.shapes = {ShapeDescription::Box(size, glm::vec3(0.0f), role)};
    return box;
}

// Everything a run of steps reported, with the step (counted from 1) each event came in.
struct Recorded {
    struct Contact {
        int step;
        ContactEvent event;
    };
    struct Entry {
        int step;
        TriggerEvent event;
    };
    std::vector<Contact> contacts;
    std::vector<Entry> entries;

    // The pair matches in either order, since a contact may name the two bodies either way round.
    // Repeats are kept in step order, so the size of the result tells how often the pair was
    // reported.
    std::vector<Contact> ContactsOf(BodyId first, BodyId second) const {
        std::vector<Contact> found;
        for (const Contact& contact : contacts) {
            if ((contact.event.first == first && contact.event.second == second) ||
                (contact.event.first == second && contact.event.second == first)) {
                found.push_back(contact);
            }
        }
        return found;
    }
};

// Steps the world at the fixed step; `beforeStep` runs ahead of each step with the step's number.
inline Recorded RunSteps(PhysicsWorld& world, int steps, const std::function<void(int)>& beforeStep = {}) {
    Recorded recorded;
    for (int step = 1; step <= steps; ++step) {
        // The default argument is an empty function, and calling one would throw
        // std::bad_function_call.
        if (beforeStep) {
            beforeStep(step);
        }
        world.Step(PhysicsWorld::FixedStep);
        for (const ContactEvent& contact : world.Contacts()) {
            recorded.contacts.push_back({step, contact});
        }
        for (const TriggerEvent& entry : world.TriggerEntries()) {
            recorded.entries.push_back({step, entry});
        }
    }
    return recorded;
}

}  // namespace physics_test
