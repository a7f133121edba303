#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/Object.h"

class Knife;

// The knife collection. A knife index names the same knife everywhere: its throwable template in Knives, its
// display model in KnifePreviews, and the entries of ShopData.CurrentKnifeIndex and ShopData.OpenedKnives.
class KnifeStorage : public platform::Cloneable<KnifeStorage> {
public:
    // Set in the scene: one template of each kind per knife index.
    std::vector<platform::Ref<Knife>> _knives;
    std::vector<platform::Ref<platform::GameObject>> _knifePreviews;
    // Set in the scene: the name a player knows each knife by, by knife index.
    std::vector<std::string> _knifeNames;

    // Published when a KnifeStorage is created, replaced by the next one; they outlive the component.
    static std::vector<platform::Ref<Knife>>& Knives() { return Own().knives; }
    static std::vector<platform::Ref<platform::GameObject>>& KnifePreviews() { return Own().knifePreviews; }
    static std::vector<std::string>& KnifeNames() { return Own().knifeNames; }
    // Raised after the knife in use has changed and been saved.
    static platform::Event<KnifeStorage>& IsKnifeChanged() { return Own().isKnifeChanged; }

    // Publishes the lists, then brings a saved knife in use that is outside them back to knife 0, saving and
    // logging it once.
    void Awake() override;

    // Makes the knife the one in use, saves, then raises IsKnifeChanged, also when it already was in use. Any index
    // is taken; the readers of the lists require it to be inside them.
    static void ChangeKnife(int index);
    // Appends the index to the owned knives without testing whether it is there (ownership is decided by
    // membership, so a repeat changes nothing but the list's length), then ChangeKnife(index).
    static void AddKnife(int index);
    // The knife's name, empty for an index outside the list.
    static std::string_view KnifeName(int index);

private:
    static void HoldKnifeInUseToTheList();

    struct State {
        std::vector<platform::Ref<Knife>> knives;
        std::vector<platform::Ref<platform::GameObject>> knifePreviews;
        std::vector<std::string> knifeNames;
        platform::Event<KnifeStorage> isKnifeChanged;
    };
    static State& Own() { return platform::GameContext::Current().Get<State>(); }
};
