#include "economy/KnifeStorage.h"

#include "economy/DataManager.h"

void KnifeStorage::Awake() {
    Knives = _knives;
    KnifePreviews = _knifePreviews;
}

void KnifeStorage::ChangeKnife(int index) {
    DataManager::GameData.ShopData.CurrentKnifeIndex = index;
    DataManager::Save();
    IsKnifeChanged.Raise();
}

void KnifeStorage::AddKnife(int index) {
    DataManager::GameData.ShopData.OpenedKnives.push_back(index);
    ChangeKnife(index);
}
