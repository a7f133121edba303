/*
 * Edits the player's shop data; AddKnife appends first, so ChangeKnife's single save covers both
 * changes before the event.
 */
#include "shop/ShopHandler.h"

#include "economy/DataManager.h"

void ShopHandler::ChangeKnife(int index) {
    DataManager::GameData().ShopData.CurrentKnifeIndex = index;
    DataManager::Save();
    IsKnifeChanged.Raise();
}

void ShopHandler::AddKnife(int index) {
    DataManager::GameData().ShopData.OpenedKnives.push_back(index);
    ChangeKnife(index);
}
