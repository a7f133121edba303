/*
 * Assembles the shop's object tree under a canvas and wires its components to each other through
 * Refs. BuildShopScreen creates the root with its screen and shop components first, then the
 * header, preview and tabs, and last one section per tab. Each section gets a page strip, whose
 * pages, items and swiper come back in a Strip and are handed on to the buy button and the owned
 * counter. Two orderings run through the code: the tab number, which indexes titles, hints, names
 * and content pages, and the section position, which indexes the shop's section list;
 * SectionPosition converts the first to the second.
 */
#include "scenes/ShopBuilder.h"

#include <cmath>
#include <string>

#include "economy/MoneyDisplayer.h"
#include "economy/Player.h"
#include "game/Rotation.h"
#include "game/SoundManager.h"
#include "platform/render/DrawList.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/HorizontalLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "scenes/WidgetBuilding.h"
#include "shop/ItemBuyer.h"
#include "shop/ItemPreview.h"
#include "shop/MItem.h"
#include "shop/MenuSwiper.h"
#include "shop/OwnedCounter.h"
#include "shop/PageIndicator.h"
#include "shop/ScreenAnchor.h"
#include "shop/ScrollView.h"
#include "shop/Shop.h"
#include "shop/ShopItem.h"
#include "shop/ShopNavigation.h"
#include "shop/ShopScreen.h"
#include "shop/ShopSection.h"

namespace scenes {

using namespace platform;

namespace {

const Color ShopBackdrop{0.06f, 0.07f, 0.13f, 1};
const Color TabShown{0.2f, 0.45f, 0.85f, 1};
const Color TabHidden{0.25f, 0.28f, 0.36f, 1};
const Color ItemColour{0.18f, 0.21f, 0.31f, 1};
const Color DotLit{1, 0.85f, 0.3f, 1};
const Color DotDim{1, 1, 1, 0.25f};

// Canvas units from the screen's centre, y down: the preview under the title, the tabs, the page strip with its
// dots, and the buy button at the bottom.
constexpr float TitleY = -425;
// With y down, the 250-unit frame covers -370 to -120, which puts it between the header buttons,
// ending at -387, and the tabs, starting at -118. Moving or resizing one band means checking its
// neighbours.
constexpr float PreviewCentreY = -245;
constexpr float PreviewFrame = 250;
constexpr float PreviewLength = 230;
constexpr float TabsY = -80;
constexpr float StripY = 150;
constexpr float StripHeight = 400;
constexpr float DotsY = 365;
constexpr float BuyY = 425;
// Items sit three to a row, three rows to a page, in the order the page lists them.
constexpr float ColumnStep = 170;
// The outer rows reach 130 + 56 = 186 from the strip's centre, inside its half height of 200. A
// fourth row would be centred at 260 and fall outside the strip.
constexpr float RowStep = 130;
// Leaves 30 units between columns and 18 between rows; the selection frame, 12 larger each way,
// cuts the row gap to 6.
constexpr Vec2 ItemSize{140, 112};
// Lying at 45 degrees, a length of 84 spans about 59 units each way, so the knife fits the
// 112-unit height of an item.
constexpr float IconLength = 84;

// Section positions in the shop's list: the shop opens on position 1, so the common tab, where knives are bought,
// is that one; the tabs still read common, reward, lottery from left to right.
constexpr int SectionPosition[3] = {1, 0, 2};
const char* const TabTitles[3] = {"COMMON", "REWARD", "LOTTERY"};
// How each tab's knives are earned, beside the preview, opposite the tab's count of owned knives.
const char* const SectionHints[3] = {"BOUGHT\nWITH COINS", "EARNED BY\nEXPERIENCE\nAND GIFTS", "WON IN THE\nLOTTERY"};
// A note 130 wide centred at 192 starts at 127, just clear of the preview frame's edge at 125.
constexpr float SideX = 192;
constexpr Vec2 SideSize{130, 100};

// Makes a decorative image on its own object. It is no press target, so pictures laid over a
// button, such as the lock or the coin, leave the press to that button.
Image& Picture(Scene& scene, GameObject& parent, const char* name, const char* sprite, Vec2 position, Vec2 size,
               Color colour) {
    GameObject& object = scene.CreateObject(name, &parent);
    Image& image = Widgetise<Image>(object, position, size);
    image.sprite = sprite;
    image.color = colour;
    image.raycastTarget = false;
    return image;
}

// A knife model lies along z; the models stand on the screen plane tilted by `tiltDegrees` from upright.
Quat Upright(float tiltDegrees) {
    // The right-hand factor applies first: -90 degrees about x turns the model's z axis to +y,
    // then the tilt turns it about z. A negative tilt leans the tip towards +x, so -45 points it
    // up and to the right.
    return glm::angleAxis(glm::radians(tiltDegrees), Vec3(0, 0, 1)) *
           glm::angleAxis(glm::radians(-90.0f), Vec3(1, 0, 0));
}

// Nests three objects so that each holds one rotation: the stage leans by -20 degrees, the spinner
// turns about y, and the container stands the knife upright. Because the lean is outermost, the
// spin axis leans with it and the knife turns about its own length.
ItemPreview& BuildPreview(Scene& scene, GameObject& screen) {
    Image& frame = Picture(scene, screen, "ShopPreviewFrame", "circle", {0, PreviewCentreY},
                           {PreviewFrame, PreviewFrame}, {0.25f, 0.32f, 0.5f, 0.55f});
    GameObject& stage = scene.CreateObject(names::ShopPreview, &frame.Owner());
    // The constants measure from the screen's centre, so half the reference size is added to get
    // the point this conversion is given.
    stage.SetLocalPosition(ScreenPlanePoint({ReferenceWidth / 2, ReferenceHeight / 2 + PreviewCentreY}));
    stage.SetLocalEuler({0, 0, -20});
    GameObject& spinner = scene.CreateObject("ShopPreviewSpinner", &stage);
    auto* turning = spinner.AddComponent<Rotation>();
    turning->_direction = {0, 360, 0};
    turning->_duration = 5;
    GameObject& container = scene.CreateObject("ShopPreviewModel", &spinner);
    container.SetLocalRotation(Upright(0));
    auto* preview = stage.AddComponent<ItemPreview>();
    preview->_container = Ref<GameObject>(container);
    // The length is in canvas units and is scaled here because the model is a scene object, not a
    // widget.
    preview->_length = PreviewLength * ScreenPlaneScale();
    return *preview;
}

// Builds one item: `knifeIndex` says which knife it stands for and names its objects, `slot` says
// only where it sits on the page. Slot 0 lands at (-170, -130), slot 5 at (170, 0). Slots must
// stay within 0 to 8 to fit the three rows.
ShopItem& BuildItem(Scene& scene, GameObject& page, int knifeIndex, int slot) {
    const Vec2 position{ColumnStep * float(slot % 3 - 1), RowStep * float(slot / 3 - 1)};
    const std::string name = std::string(names::ShopItemPrefix) + std::to_string(knifeIndex);
    // A child of the page, not of the button, and 6 units larger on each side, so it shows as a
    // rim round the item. It starts inactive.
    Image& select = Picture(scene, page, (name + "Select").c_str(), "", position, ItemSize + Vec2(12, 12), ScreenGold);
    select.Owner().SetActive(false);
    Button& button = MakeButton(scene, page, name.c_str(), position, ItemSize, ItemColour);
    // The icon has no widget to place it; its ScreenAnchor does that, and its rotation is set
    // directly.
    GameObject& icon = scene.CreateObject(name + "Icon", &button.Owner());
    // A little up and left, clear of the lock in the corner.
    icon.AddComponent<ScreenAnchor>()->_offset = {-8, -4};
    icon.SetLocalRotation(Upright(-45));
    // Lower right corner: it spans 43 to 67 across and 28 to 52 down, within the button's half
    // size of 70 by 56.
    Image& lock = Picture(scene, button.Owner(), (name + "Lock").c_str(), "lock", {55, 40}, {24, 24}, {1, 1, 1, 0.95f});
    auto* item = button.Owner().AddComponent<ShopItem>();
    item->_index = knifeIndex;
    item->_selectIndicator = Ref<Image>(select);
    item->_lockIndicator = Ref<Image>(lock);
    item->_container = Ref<GameObject>(icon);
    item->_iconLength = IconLength * ScreenPlaneScale();
    return *item;
}

// What the later steps need from a finished strip. The pages are in strip order, and the items run
// page by page in slot order across the whole tab.
struct Strip {
    MenuSwiper* swiper;
    std::vector<Ref<GameObject>> pages;
    std::vector<Ref<ShopItem>> items;
};

// Builds a fixed drag area with a horizontal layout inside it that holds the pages. `pages` lists
// knife indices page by page: for {{4, 7}, {2}}, knife 7 gets slot 1 of the first page and knife 2
// slot 0 of the second.
Strip BuildStrip(Scene& scene, GameObject& section, int tab, const std::vector<std::vector<int>>& pages,
                 float snapDuration) {
    GameObject& area = scene.CreateObject(names::ShopSwipeAreas[tab], &section);
    Widgetise<DragArea>(area, {0, StripY}, {ReferenceWidth, StripHeight});
    GameObject& stripObject = scene.CreateObject(std::string(names::ShopSwipeAreas[tab]) + "Strip", &area);
    auto& strip = Widgetise<HorizontalLayout>(stripObject, {0, 0}, {ReferenceWidth, StripHeight});
    // Pages are as wide as the reference screen, so with no spacing neighbouring pages lie exactly
    // one screen width apart.
    strip.spacing = 0;
    Strip built{nullptr, {}, {}};
    for (std::size_t p = 0; p < pages.size(); ++p) {
        GameObject& page = scene.CreateObject("Page" + std::to_string(p), &stripObject);
        Widgetise<Widget>(page, {0, 0}, {ReferenceWidth, StripHeight});
        page.AddComponent<MItem>();
        for (std::size_t slot = 0; slot < pages[p].size(); ++slot)
            built.items.emplace_back(BuildItem(scene, page, pages[p][slot], int(slot)));
        built.pages.emplace_back(page);
    }
    // One dot a page, under the strip; a single page needs none.
    GameObject& dots = scene.CreateObject(std::string(names::ShopSwipeAreas[tab]) + "Dots", &area);
    // Positions are relative to the area, whose centre is at StripY: 365 - 150 = 215 puts the row
    // 15 units below the strip's edge.
    Widgetise<HorizontalLayout>(dots, {0, DotsY - StripY}, {ReferenceWidth, 20}).spacing = 14;
    for (std::size_t p = 0; pages.size() > 1 && p < pages.size(); ++p) {
        Image& dot = Picture(scene, dots, ("Dot" + std::to_string(p)).c_str(), "circle", {0, 0}, {16, 16}, DotDim);
        auto* indicator = dot.Owner().AddComponent<PageIndicator>();
        indicator->_enabled = DotLit;
        indicator->_disabled = DotDim;
    }
    // The scroll view and the swiper refer to the same layout, so both work on one strip position.
    auto* scroll = area.AddComponent<ScrollView>();
    scroll->_content = Ref<HorizontalLayout>(strip);
    auto* swiper = area.AddComponent<MenuSwiper>();
    swiper->_content = Ref<HorizontalLayout>(strip);
    swiper->_duration = snapDuration;
    built.swiper = swiper;
    return built;
}

// Joins the wallet, the shop and one tab's strip in a buyer component. The price goes into both
// the caption and the buyer here, so the two agree as built; changing one later does not change
// the other.
void BuildBuyButton(Scene& scene, GameObject& section, Player& player, Shop& shop, const Strip& strip,
                    const ShopContent& content) {
    Button& buy = MakeButton(scene, section, names::ShopBuy, {0, BuyY}, {320, 76}, ScreenGreen);
    Text& caption = Caption(scene, buy, names::ShopBuyText, "BUY  " + std::to_string(content.Price), 32);
    // The caption on the left, the coin after it.
    caption.position = {-24, 0};
    // Moved to -24, the caption covers -124 to 76, which leaves room for the coin at 92 to 132
    // inside the button's half width of 160.
    caption.size = {200, 76};
    Picture(scene, buy.Owner(), "ShopBuyCoin", "coin", {112, 0}, {40, 40}, {1, 1, 1, 1});
    auto* buyer = buy.Owner().AddComponent<ItemBuyer>();
    buyer->_player = Ref<Player>(player);
    buyer->_shop = Ref<Shop>(shop);
    buyer->_menuSwiper = Ref<MenuSwiper>(strip.swiper);
    buyer->_pages = strip.pages;
    buyer->_animationDuration = content.AnimationDuration;
    buyer->_iterationsCount = content.Showings;
    buyer->_price = content.Price;
}

// Beside the preview: on the left how many of the tab's knives are owned, on the right how they are earned.
void BuildSideNotes(Scene& scene, GameObject& section, int tab, const Strip& strip) {
    const std::string tabName = TabTitles[tab];
    GameObject& count = scene.CreateObject(std::string(names::ShopCountPrefix) + tabName, &section);
    Widgetise<Widget>(count, {-SideX, PreviewCentreY}, SideSize);
    Label(scene, count, ("ShopOwnedCaption" + tabName).c_str(), "OWNED", {0, -22}, 20, {0.7f, 0.75f, 0.88f, 1}).size = {
        SideSize.x, 28};
    // Starts empty and is handed to the counter below. Its box begins at -7, just under the
    // caption's lower edge at -8.
    Text& number = Label(scene, count, ("ShopOwnedText" + tabName).c_str(), "", {0, 16}, 34, ScreenGold);
    number.size = {SideSize.x, 46};
    auto* counter = count.AddComponent<OwnedCounter>();
    counter->_items = strip.items;
    counter->_text = Ref<Text>(number);
    Text& hint = Label(scene, section, (std::string("ShopHint") + tabName).c_str(), SectionHints[tab],
                       {SideX, PreviewCentreY}, 19, {0.8f, 0.84f, 0.95f, 1});
    hint.size = SideSize;
}

}  // namespace

// Creates the whole shop and returns its screen component, owned by the new object under the
// canvas. The shop component exists before the preview and sections, so its references to them are
// filled in as each is built.
ShopScreen& BuildShopScreen(Scene& scene, GameObject& canvas, Player& player, const ShopContent& content) {
    GameObject& object = scene.CreateObject(names::ShopScreen, &canvas);
    // Asleep until the start screen opens it, so the first opening wakes the whole shop.
    object.SetActive(false);
    Panel& panel = Widgetise<Panel>(object, {0, 0}, {ReferenceWidth, ReferenceHeight});
    panel.background = ShopBackdrop;
    GameObject& catcher = scene.CreateObject("ShopScreenCatcher", &object);
    // A press target of full screen size, created ahead of the controls, to take presses that land
    // between them.
    Widgetise<Widget>(catcher, {0, 0}, {ReferenceWidth, ReferenceHeight}).raycastTarget = true;
    auto* screen = object.AddComponent<ShopScreen>();
    // Before everything under it, so its start marks the owned items before the buy button takes its candidates.
    auto* shop = object.AddComponent<Shop>();

    Label(scene, object, "ShopTitle", "SHOP", {0, TitleY}, 44, ScreenGold).size = {200, 60};
    GameObject& coins = scene.CreateObject("ShopCoins", &object);
    Widgetise<Widget>(coins, {-175, TitleY}, {150, 50});
    Picture(scene, coins, "ShopCoinIcon", "coin", {-53, 0}, {40, 40}, {1, 1, 1, 1});
    Text& coinsText = Label(scene, coins, "ShopCoinsText", "0", {22, 0}, 30, ScreenGold);
    // The box starts at -29, 4 units right of the icon's edge at -33. Left alignment keeps the
    // number beside the coin however many digits it has.
    coinsText.size = {102, 44};
    coinsText.align = TextAlignment::Left;
    auto* money = coins.AddComponent<MoneyDisplayer>();
    money->_player = Ref<Player>(player);
    money->_moneyText = Ref<Text>(coinsText);
    Button& close = MakeButton(scene, object, names::ShopClose, {222, TitleY}, CloseButton, ScreenGrey, "close");
    // The handler runs after this function has returned, so it holds the pointer by value.
    ShopScreen* closing = screen;
    close.OnClick.Add(screen, [closing] {
        closing->Disable();
        SoundManager::PlaySound(SoundNames::ButtonClick);
    });

    shop->_itemPreview = Ref<ItemPreview>(BuildPreview(scene, object));

    GameObject& tabs = scene.CreateObject("ShopTabs", &object);
    Widgetise<Widget>(tabs, {0, TabsY}, {ReferenceWidth, 76});
    auto* navigation = tabs.AddComponent<ShopNavigation>();
    navigation->_shop = Ref<Shop>(shop);
    // Sized up front because the sections are stored by position, in the order 1, 0, 2, not
    // appended.
    shop->_shopSections.resize(3);
    for (int tab = 0; tab < 3; ++tab) {
        // Tabs stand 172 apart and are 164 wide, leaving gaps of 8. The first colouring follows
        // the shop's start index, so the lit tab matches the section it names: an index of 1
        // lights COMMON.
        Button& button = MakeButton(scene, tabs, names::ShopTabs[tab], {172.0f * float(tab - 1), 0}, {164, 76},
                                    SectionPosition[tab] == shop->_startIndex ? TabShown : TabHidden);
        Caption(scene, button, (std::string(names::ShopTabs[tab]) + "Text").c_str(), TabTitles[tab], 24);
        auto* tabButton = button.Owner().AddComponent<NavigationButton>();
        // Holds the section position, not the button's place in the navigation list: the first
        // button, COMMON, carries 1 and the second, REWARD, carries 0.
        tabButton->_index = SectionPosition[tab];
        // Both states share one sprite, so the colours alone tell the shown tab from the others.
        tabButton->_enableSprite = tabButton->_disableSprite = "button";
        tabButton->_enableColor = TabShown;
        tabButton->_disableColor = TabHidden;
        navigation->_buttons.emplace_back(tabButton);
    }

    // The sections all fill the same full-size area, one over another. Content pages, names and
    // hints are read by tab number; the shop's list alone is indexed by position.
    for (int tab = 0; tab < 3; ++tab) {
        GameObject& section = scene.CreateObject(std::string("ShopSection") + TabTitles[tab], &object);
        Widgetise<Widget>(section, {0, 0}, {ReferenceWidth, ReferenceHeight});
        shop->_shopSections[std::size_t(SectionPosition[tab])] = Ref<ShopSection>(section.AddComponent<ShopSection>());
        const Strip strip = BuildStrip(scene, section, tab, content.Pages[std::size_t(tab)], content.SnapDuration);
        // Tab 0 is the common tab, the one whose knives are bought, so its section alone gets a
        // buy button, tied to that tab's own pages and swiper.
        if (tab == 0) BuildBuyButton(scene, section, player, *shop, strip, content);
        BuildSideNotes(scene, section, tab, strip);
    }
    return *screen;
}

}  // namespace scenes
