#include <gtest/gtest.h>

#include "ShopFixture.h"
#include "platform/ui/Text.h"
#include "shop/OwnedCounter.h"

namespace {

class ShopLooksTest : public ShopTest {
protected:
    // How an item's icon is drawn: "colour" when every part shows the knife's own colour and material, "silhouette"
    // when every part is the flat dark silhouette, "mixed" otherwise, "none" before the item has its icon.
    static std::string IconLook(ShopItem& item) {
        platform::GameObject* icon = item.Icon();
        if (!icon) return "none";
        const auto parts = icon->GetComponentsInChildren<platform::MeshRenderer>(platform::Inactive::Include);
        if (parts.size() != 2) return "parts " + std::to_string(parts.size());
        const glm::vec4 own[2] = {PreviewColour(item.Index()), PreviewColour(item.Index()) * 0.5f};
        const platform::Material ownMaterial[2] = {platform::Material::Metal, platform::Material::Wood};
        int coloured = 0, dark = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            if (parts[i]->color == own[i] && parts[i]->material == ownMaterial[i]) ++coloured;
            if (parts[i]->color == item._silhouetteColor && parts[i]->material == platform::Material::Paper) ++dark;
        }
        return coloured == 2 ? "colour" : dark == 2 ? "silhouette" : "mixed";
    }
    std::string Count(const char* tab) {
        platform::GameObject& counter = Object((std::string(scenes::names::ShopCountPrefix) + tab).c_str());
        return counter.GetComponent<OwnedCounter>()->_text->text;
    }
};

TEST_F(ShopLooksTest, OwnedKnivesShowInColourLockedOnesAsSilhouettesAndEachTabCountsItsOwn) {
    DataManager::GameData().ShopData.OpenedKnives = {0, 2, 7};
    Build();
    Open();
    for (int index = 0; index < 7; ++index)
        EXPECT_EQ(IconLook(Item(index)), index == 0 || index == 2 ? "colour" : "silhouette") << index;
    EXPECT_EQ(Count("COMMON"), "2 / 7");
    // The other tabs' items wake when their tab is first shown, in the look of the collection.
    struct Tab {
        const char* button;
        const char* title;
        int knife;
        const char* look;
        const char* count;
    };
    for (const Tab& tab : {Tab{scenes::names::ShopTabs[1], "REWARD", 7, "colour", "1 / 1"},
                           Tab{scenes::names::ShopTabs[2], "LOTTERY", 8, "silhouette", "0 / 1"}}) {
        ASSERT_TRUE(Press(tab.button)) << tab.title;
        EXPECT_EQ(IconLook(Item(tab.knife)), tab.look) << tab.title;
        EXPECT_EQ(Count(tab.title), tab.count) << tab.title;
    }
}

TEST_F(ShopLooksTest, ABoughtKnifeTurnsToColourAndCountsOnlyWhenItIsHandedOver) {
    DataManager::GameData().PlayerData.Money = 100;
    DataManager::GameData().ShopData.OpenedKnives = {0};
    Build();
    Open();
    EXPECT_EQ(Count("COMMON"), "1 / 7");
    ASSERT_TRUE(Press(scenes::names::ShopBuy));
    // The knife is paid for at the press, but the show is still drawing it: nothing is revealed yet.
    setup.Frames(30);
    for (int index = 1; index < 4; ++index) EXPECT_EQ(IconLook(Item(index)), "silhouette") << index;
    EXPECT_EQ(Count("COMMON"), "1 / 7");
    setup.Frames(120);
    int bought = -1;
    for (int index = 1; index < 4; ++index)
        if (Item(index).IsUnlock()) bought = index;
    ASSERT_NE(bought, -1);
    for (int index = 1; index < 4; ++index)
        EXPECT_EQ(IconLook(Item(index)), index == bought ? "colour" : "silhouette") << index;
    EXPECT_EQ(Count("COMMON"), "2 / 7");

    // A knife given while the shop is shown shows at once.
    KnifeStorage::AddKnife(5);
    setup.Frames(1);
    EXPECT_EQ(IconLook(Item(5)), "colour");
    EXPECT_EQ(Count("COMMON"), "3 / 7");
}

}  // namespace
