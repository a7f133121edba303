#include "economy/KnifeStorage.h"

#include <gtest/gtest.h>

#include "economy/DataManager.h"
#include "economy/ServiceSetup.h"

namespace {

class KnifeStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameData data = FirstPlayRecord(ServiceSetup::Start);
        data.ShopData = {29, {0, 29}};
        setup.folder.Put("GameData.json", SerializeGameData(data));
        setup.CreateDataManager();
        // The event is static: a handler left behind would run in later tests.
        _connection = KnifeStorage::IsKnifeChanged.Add(nullptr, [this] {
            seenOnDisk.push_back(ParseGameData(setup.folder.Get("GameData.json")).Value().ShopData);
        });
    }
    void TearDown() override { KnifeStorage::IsKnifeChanged.Remove(_connection); }

    ServiceSetup setup;
    std::vector<ShopData> seenOnDisk;

private:
    platform::Connection _connection;
};

TEST_F(KnifeStorageTest, AddingAnOwnedKnifeGrowsTheListMakesItTheKnifeInUseAndRaisesOnce) {
    KnifeStorage::AddKnife(0);

    const ShopData expected{0, {0, 29, 0}};
    EXPECT_EQ(DataManager::GameData.ShopData, expected);
    EXPECT_EQ(seenOnDisk, std::vector<ShopData>{expected});  // saved before the event
}

TEST_F(KnifeStorageTest, AddingANewKnifeAppendsItAndMakesItTheKnifeInUse) {
    KnifeStorage::AddKnife(45);

    const ShopData expected{45, {0, 29, 45}};
    EXPECT_EQ(DataManager::GameData.ShopData, expected);
    EXPECT_EQ(seenOnDisk, std::vector<ShopData>{expected});
}

TEST_F(KnifeStorageTest, ChangingToTheKnifeAlreadyInUseStillSavesAndRaises) {
    const std::size_t savesBefore = setup.TraceRecords("save").size();
    KnifeStorage::ChangeKnife(29);

    EXPECT_EQ(seenOnDisk, (std::vector<ShopData>{{29, {0, 29}}}));
    EXPECT_EQ(setup.TraceRecords("save").size(), savesBefore + 1);
}

TEST_F(KnifeStorageTest, EachStorageCreatedPublishesItsListsInPlaceOfTheLastOnes) {
    platform::GameObject& first = setup.engine.CreateObject("FirstPreview");
    platform::GameObject& second = setup.engine.CreateObject("SecondPreview");

    platform::GameObject& one = setup.engine.CreateObject("Knives");
    one.AddComponent<KnifeStorage>()->_knifePreviews = {first, second};
    EXPECT_TRUE(KnifeStorage::KnifePreviews.empty());  // published when created, before the lists were set

    platform::GameObject& holder = setup.engine.CreateObject("Holder");
    holder.SetActive(false);
    platform::GameObject& two = setup.engine.CreateObject("Knives", &holder);
    two.AddComponent<KnifeStorage>()->_knifePreviews = {second, first, second};
    holder.SetActive(true);
    ASSERT_EQ(KnifeStorage::KnifePreviews.size(), 3u);
    EXPECT_EQ(KnifeStorage::KnifePreviews[0].Get(), &second);
    EXPECT_EQ(KnifeStorage::KnifePreviews[1].Get(), &first);
    EXPECT_TRUE(KnifeStorage::Knives.empty());
}

}  // namespace
