#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"

namespace platform {

// A set of root objects. Objects of a scene take part in the lifecycle only while the scene is
// loaded: a scene being loaded in the background, and the store of templates, hold objects
// that are not yet (or never) active.
class Scene {
public:
    Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    bool IsLoaded() const { return _loaded; }

    // A new object, a root of this scene or a child of `parent` (which must be in this scene).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    std::vector<GameObject*> RootObjects() const;
    // The first object with that name, roots in order, each depth-first.
    GameObject* Find(std::string_view name) const;

    template <class F>
    void ForEachObject(F&& visit) const {
        for (std::size_t i = 0; i < _roots.size(); ++i) _roots[i]->ForEachInHierarchy(visit);
    }
    // The first object, in the order above, that `match` accepts, or null.
    template <class F>
    GameObject* FindObject(F&& match) const {
        for (const auto& root : _roots)
            if (GameObject* found = root->FindInHierarchy(match)) return found;
        return nullptr;
    }

private:
    friend class GameObject;
    friend class Engine;
    std::string _name;
    int _buildIndex;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace platform
