/*
 * Runs KnifeStorage against a real DataManager and a save file in a scratch folder. The fixture
 * starts with knife 29 in use, and its handler reads the file back at the moment the knife event
 * is raised, so one vector shows both how often the event came and that the save came first. The
 * later tests cover the check of the saved index against the knife list and the publishing of the
 * static lists when a storage wakes.
 */
#include "economy/KnifeStorage.h"

#include <gtest/gtest.h>

#include "economy/DataManager.h"
#include "economy/ServiceSetup.h"
#include "playfield/Knife.h"

namespace {

class KnifeStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameData data = FirstPlayRecord(ServiceSetup::Start);
        data.ShopData = {29, {0, 29}};
        setup.folder.Put("GameData.json", SerializeGameData(data));
        setup.CreateDataManager();
        // The event outlives the component: a handler left behind would run in later cases of this game.
        _knifeChanged = KnifeStorage::IsKnifeChanged().Subscribe(
            [this] { seenOnDisk.push_back(ParseGameData(setup.folder.Get("GameData.json")).Value().ShopData); });
    }

    ServiceSetup setup;
    std::vector<ShopData> seenOnDisk;

private:
    // Declared last, so it is destroyed first, while the setup and the vector used by its handler
    // still exist.
    platform::Subscription _knifeChanged;
};

TEST_F(KnifeStorageTest, AddingAnOwnedKnifeGrowsTheListMakesItTheKnifeInUseAndRaisesOnce) {
    KnifeStorage::AddKnife(0);

    // The list is no set: adding 0 to {0, 29} gives {0, 29, 0}, a second entry for the same knife.
    const ShopData expected{0, {0, 29, 0}};
    EXPECT_EQ(DataManager::GameData().ShopData, expected);
    EXPECT_EQ(seenOnDisk, std::vector<ShopData>{expected});  // saved before the event
}

TEST_F(KnifeStorageTest, AddingANewKnifeAppendsItAndMakesItTheKnifeInUse) {
    KnifeStorage::AddKnife(45);

    const ShopData expected{45, {0, 29, 45}};
    EXPECT_EQ(DataManager::GameData().ShopData, expected);
    EXPECT_EQ(seenOnDisk, std::vector<ShopData>{expected});
}

TEST_F(KnifeStorageTest, ChangingToTheKnifeAlreadyInUseStillSavesAndRaises) {
    // Counted as a difference, so saves made during SetUp do not matter.
    const std::size_t savesBefore = setup.TraceRecords("save").size();
    KnifeStorage::ChangeKnife(29);

    EXPECT_EQ(seenOnDisk, (std::vector<ShopData>{{29, {0, 29}}}));
    EXPECT_EQ(setup.TraceRecords("save").size(), savesBefore + 1);
}

TEST_F(KnifeStorageTest, AKnifeInUseOutsideTheListIsHeldToTheStartingKnifeSavedAndLoggedOnce) {
    platform::GameObject& templates = setup.engine.CreateObject("Templates");
    templates.SetActive(false);
    std::vector<platform::Ref<Knife>> threeKnives;
    for (int i = 0; i < 3; ++i)
        threeKnives.emplace_back(*setup.engine.CreateObject("Knife", &templates).AddComponent<Knife>());

    struct Case {
        int saved;
        int held;
        std::vector<std::string> logs;
    };
    // With three knives the valid indices are 0 to 2, so 2 and 3 sit on either side of the upper
    // bound and -1 lies just below the lower one.
    const Case cases[] = {
        {2, 2, {}},
        {3, 0, {"save: knife index 3 is outside the 3 knives; using 0"}},
        {500, 0, {"save: knife index 500 is outside the 3 knives; using 0"}},
        {-1, 0, {"save: knife index -1 is outside the 3 knives; using 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        GameData data = FirstPlayRecord(ServiceSetup::Start);
        data.ShopData = {c.saved, {0, 2}};
        setup.folder.Put("GameData.json", SerializeGameData(data));
        // Drops the record of the case before, so the new manager takes its data from the file
        // just put.
        DataManager::Unload();
        setup.CreateDataManager();
        setup.logs.clear();

        // Two scene loads: the second finds the index already held.
        for (int load = 0; load < 2; ++load) {
            platform::GameObject& holder = setup.engine.CreateObject("Holder");
            // An inactive parent delays the waking of the storage until its list is set; otherwise
            // the index would be checked against an empty list.
            holder.SetActive(false);
            setup.engine.CreateObject("Knives", &holder).AddComponent<KnifeStorage>()->_knives = threeKnives;
            holder.SetActive(true);
        }
        EXPECT_EQ(DataManager::GameData().ShopData.CurrentKnifeIndex, c.held);
        EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value().ShopData.CurrentKnifeIndex, c.held);
        EXPECT_EQ(setup.logs, c.logs);
        EXPECT_TRUE(seenOnDisk.empty()) << "holding the index is no change of knife";
    }
}

TEST_F(KnifeStorageTest, EachStorageCreatedPublishesItsListsInPlaceOfTheLastOnes) {
    platform::GameObject& first = setup.engine.CreateObject("FirstPreview");
    platform::GameObject& second = setup.engine.CreateObject("SecondPreview");

    platform::GameObject& one = setup.engine.CreateObject("Knives");
    one.AddComponent<KnifeStorage>()->_knifePreviews = {first, second};
    EXPECT_TRUE(KnifeStorage::KnifePreviews().empty());  // published when created, before the lists were set

    platform::GameObject& holder = setup.engine.CreateObject("Holder");
    holder.SetActive(false);
    platform::GameObject& two = setup.engine.CreateObject("Knives", &holder);
    // Order and repeats must survive, so this list differs from the first one in both.
    two.AddComponent<KnifeStorage>()->_knifePreviews = {second, first, second};
    holder.SetActive(true);
    ASSERT_EQ(KnifeStorage::KnifePreviews().size(), 3u);
    EXPECT_EQ(KnifeStorage::KnifePreviews()[0].Get(), &second);
    EXPECT_EQ(KnifeStorage::KnifePreviews()[1].Get(), &first);
    // The second storage has no knives set, and it publishes that empty list too.
    EXPECT_TRUE(KnifeStorage::Knives().empty());
}

}  // namespace
