#pragma once

#include <cstdint>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"

// The components of each of the types Ts (enabled or not) on `root` and its descendants, inactive branches left
// out, in hierarchy order: what `GetComponentsInChildren<T>()` gives for each T, in one walk. A break walks a body
// of some eighty objects, and a failed `dynamic_cast` climbs the component's class chain comparing type names,
// while nearly every component there is none of the types looked for; here each class is asked once a thread
// and the answer kept by its type.
template <class... Ts>
std::tuple<std::vector<Ts*>...> ComponentsBelow(const platform::GameObject& root) {
    static_assert(sizeof...(Ts) > 0 && sizeof...(Ts) <= 32);
    thread_local std::unordered_map<const std::type_info*, std::uint32_t> kinds;
    std::tuple<std::vector<Ts*>...> found;
    const auto visit = [&](const auto& self, const platform::GameObject& object) -> void {
        if (!object.ActiveInHierarchy()) return;
        for (const auto& component : object.Components()) {
            platform::Component* any = component.get();
            auto known = kinds.find(&typeid(*any));
            if (known == kinds.end()) {
                std::uint32_t mask = 0, bit = 1;
                ((mask |= dynamic_cast<Ts*>(any) ? bit : 0, bit <<= 1), ...);
                known = kinds.emplace(&typeid(*any), mask).first;
            }
            if (known->second == 0) continue;
            std::uint32_t bit = 1;
            ((known->second & bit ? std::get<std::vector<Ts*>>(found).push_back(dynamic_cast<Ts*>(any)) : void(),
              bit <<= 1),
             ...);
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) self(self, *object.Child(i));
    };
    visit(visit, root);
    return found;
}
