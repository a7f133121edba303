#include "economy/KnifeStorage.h"

#include <string>

#include "economy/DataManager.h"
#include "platform/Engine.h"

void KnifeStorage::Awake() {
    Knives() = _knives;
    KnifePreviews() = _knifePreviews;
    KnifeNames() = _knifeNames;
    HoldKnifeInUseToTheList();
}

// A saved knife index outside the list (the list was shortened, or the file was edited) would fail every throw;
// the starting knife is the one every player owns.
void KnifeStorage::HoldKnifeInUseToTheList() {
    if (Knives().empty() || !DataManager::Loaded()) return;
    int& index = DataManager::GameData().ShopData.CurrentKnifeIndex;
    const int count = static_cast<int>(Knives().size());
    if (index >= 0 && index < count) return;
    platform::Engine::Current().Log("save: knife index " + std::to_string(index) + " is outside the " +
                                    std::to_string(count) + " knives; using 0");
    index = 0;
    DataManager::Save();
}

void KnifeStorage::ChangeKnife(int index) {
    DataManager::GameData().ShopData.CurrentKnifeIndex = index;
    DataManager::Save();
    IsKnifeChanged().Raise();
}

void KnifeStorage::AddKnife(int index) {
    DataManager::GameData().ShopData.OpenedKnives.push_back(index);
    ChangeKnife(index);
}

std::string_view KnifeStorage::KnifeName(int index) {
    return index >= 0 && static_cast<std::size_t>(index) < KnifeNames().size()
               ? std::string_view(KnifeNames()[std::size_t(index)])
               : std::string_view();
}
