/*
 * Builds objects into a scene, either as roots the scene owns or as children handed to a parent,
 * and looks them up by name.
 */
#include "platform/Scene.h"

namespace platform {

Scene::~Scene() { _roots.clear(); }

GameObject& Scene::CreateObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    // Taken before the moves below, which leave `object` null.
    GameObject* raw = object.get();
    if (parent) {
        parent->AdoptChild(std::move(object), parent->ChildCount());
    } else {
        raw->_scene = this;
        _roots.push_back(std::move(object));
        GameObject::NoteStructureChanged();
    }
    // Runs after both branches, once the object has been handed to its owner.
    raw->RefreshActivation();
    return *raw;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& root : _roots) roots.push_back(root.get());
    return roots;
}

GameObject* Scene::Find(std::string_view name) const {
    for (const auto& root : _roots)
        if (GameObject* found = root->FindInDescendants(name)) return found;
    return nullptr;
}

}  // namespace platform
