#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "economy/KnifeStorage.h"
#include "economy/Player.h"
#include "economy/ServiceSetup.h"
#include "game/SoundManager.h"
#include "platform/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/InputRouter.h"
#include "scenes/SceneServicesSetup.h"
#include "scenes/ShopBuilder.h"
#include "shop/ItemBuyer.h"
#include "shop/MenuSwiper.h"
#include "shop/NavigationButton.h"
#include "shop/Shop.h"
#include "shop/ShopItem.h"
#include "shop/ShopScreen.h"

// The shop as the main scene builds it, on a small catalogue of nine knives: the common tab has a page of four and
// a page of three, the reward and lottery tabs one knife each. Around it: the save record, the sound players, the
// knife collection (looks without blades to throw), the level catalogue and the wallet.
class ShopTest : public ::testing::Test {
protected:
    ShopTest() {
        platform::Services::SetInput(&router);
        setup.CreateDataManager();
        content.Price = 100;
        content.Showings = 4;
        content.AnimationDuration = 2;
        content.SnapDuration = 0.25f;
        content.Pages = {{{{0, 1, 2, 3}, {4, 5, 6}}, {{7}}, {{8}}}};
    }
    ~ShopTest() override { platform::Services::SetInput(nullptr); }

    // Change DataManager::GameData() or `content` before this for a returning player or another shop.
    void Build() {
        player = BuildSceneServices(setup, 9, [this](platform::GameObject& look, int i) {
                     // A knife's look as the shop copies it: a metal model with its grip under it, each in its own
                     // colour.
                     auto* metal = look.AddComponent<platform::MeshRenderer>();
                     metal->material = platform::Material::Metal;
                     metal->color = PreviewColour(i);
                     auto* grip = setup.engine.CreateObject("Grip", &look).AddComponent<platform::MeshRenderer>();
                     grip->material = platform::Material::Wood;
                     grip->color = PreviewColour(i) * 0.5f;
                 }).player;
        _knifeChanged = KnifeStorage::IsKnifeChanged().Subscribe([this] { ++knifeChanges; });

        platform::GameObject& canvas = setup.engine.CreateObject("ScreensCanvas");
        canvas.AddComponent<platform::Canvas>()->sortOrder = 100;
        canvas.AddComponent<platform::Widget>()->size = {540, 960};
        screen = &scenes::BuildShopScreen(setup.engine.ActiveScene(), canvas, *player, content);
        setup.Frames(1);
    }
    void Open() {
        screen->Enable();
        setup.Frames(1);
    }

    static glm::vec4 PreviewColour(int index) { return {0.9f, 0.1f * float(index), 0.5f, 1}; }

    Shop& TheShop() { return *screen->Owner().GetComponent<Shop>(); }
    ItemBuyer& Buyer() { return *Object(scenes::names::ShopBuy).GetComponent<ItemBuyer>(); }
    MenuSwiper& Swiper() { return *Object(scenes::names::ShopSwipeAreas[0]).GetComponent<MenuSwiper>(); }
    ShopItem& Item(int index) { return *Object(ItemName(index).c_str()).GetComponent<ShopItem>(); }
    static std::string ItemName(int index) { return scenes::names::ShopItemPrefix + std::to_string(index); }
    bool Marked(int index) { return Object((ItemName(index) + "Select").c_str()).ActiveSelf(); }
    bool Locked(int index) { return Object((ItemName(index) + "Lock").c_str()).ActiveSelf(); }
    bool BuyInteractable() { return Object(scenes::names::ShopBuy).GetComponent<platform::Button>()->interactable; }

    platform::GameObject& Object(const char* name) {
        platform::GameObject* object = screen->Owner().FindInDescendants(name);
        if (!object) object = setup.engine.ActiveScene().Find(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }

    // A click at the centre of the named widget; true when that widget acted.
    bool Press(const std::string& name) {
        platform::GameObject& object = Object(name.c_str());
        router.ArrangeLayouts();
        const platform::Vec2 point = object.GetComponent<platform::Widget>()->Bounds().Center();
        const platform::ClickOutcome outcome = router.Click(point);
        setup.Frames(1);
        return outcome.result == platform::ClickResult::Acted && outcome.actor.Get() == &object;
    }

    // A drag over the common strip: the given movements one a frame, then the release.
    void Drag(const std::vector<float>& moves) {
        router.ArrangeLayouts();
        platform::Vec2 point =
            Object(scenes::names::ShopSwipeAreas[0]).GetComponent<platform::Widget>()->Bounds().Center();
        router.PointerDown(point);
        for (float dx : moves) {
            point.x += dx;
            router.PointerMove(point);
            setup.Frames(1);
        }
        router.PointerUp(point);
        setup.Frames(1);
    }

    // The names of the sounds started, in order.
    std::vector<std::string> Sounds() const {
        std::vector<std::string> names;
        for (const auto& record : setup.TraceRecords("sound")) names.push_back(record.at("name"));
        return names;
    }
    int Saves() const { return int(setup.TraceRecords("save").size()); }
    // The save file on disk as it is now.
    nlohmann::json SavedFile() const {
        std::ifstream in(setup.folder.Path() / "GameData.json");
        std::stringstream text;
        text << in.rdbuf();
        return nlohmann::json::parse(text.str());
    }

    ServiceSetup setup;
    platform::InputRouter router{setup.engine};
    ShopContent content;
    Player* player = nullptr;
    ShopScreen* screen = nullptr;
    int knifeChanges = 0;

private:
    // The event is static: the handler ends with the fixture.
    platform::Subscription _knifeChanged;
};
