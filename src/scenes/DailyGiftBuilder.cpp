/*
 * Builds the daily gift screen on the start screen's canvas, with its countdown, gift tiles and
 * close button, and adds the button that opens it to the start screen. BuildDailyGifts creates the
 * screen's object inactive, adds the timer and then the screen component, fills in their
 * references and wakes the object last. The helpers build one part each and return what the screen
 * has to hold. The start screen must already exist and have a parent, which serves as the canvas.
 */
#include "scenes/DailyGiftBuilder.h"

#include <algorithm>
#include <string>

#include "economy/DailyGift.h"
#include "economy/GiftTimer.h"
#include "economy/Player.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "scenes/ScreensBuilder.h"
#include "scenes/WidgetBuilding.h"
#include "screens/DailyGiftScreen.h"
#include "screens/StartScreen.h"

namespace scenes {

using namespace platform;

namespace {

const Color Window{0.13f, 0.16f, 0.26f, 0.96f};
const Color BadgeRed{0.9f, 0.2f, 0.2f, 1};

// Gifts sit in rows of four, centred, in canvas units from the window's centre.
constexpr int GiftsPerRow = 4;
// A full row is 4 * 104 + 3 * 10 = 446 wide and so fits the window's 490.
constexpr float TileWidth = 104;
constexpr float TileHeight = 150;
constexpr float TileGap = 10;
// The centre of the first row; y grows downwards. Its tiles start at -20 - 75 = -95, clear of the
// countdown, which ends at -150 + 22 = -128. A second row is centred on 140 and ends at 215,
// within the window's half height of 330.
constexpr float FirstRowY = -20;

// The start screen's button under the settings button, its badge on its upper right corner.
GameObject& BuildOpenButton(Scene& scene, StartScreen& start, DailyGiftScreen& screen) {
    Button& button =
        MakeButton(scene, start.Owner(), names::DailyGiftButton, {224, -346}, ThumbButton, {1, 1, 1, 1}, "gift");
    // The capture refers to the screen object itself, not to the parameter, so it stays valid
    // after this function returns for as long as the screen lives.
    button.OnClick.Add(&screen, [&screen] { screen.Enable(); });
    GameObject& badge = scene.CreateObject(names::DailyGiftBadge, &button.Owner());
    Image& dot = Widgetise<Image>(badge, {22, -22}, {24, 24});
    dot.sprite = "circle";
    dot.color = BadgeRed;
    dot.raycastTarget = false;
    Text& mark = Label(scene, badge, "DailyGiftBadgeText", "!", {0, 0}, 18);
    mark.size = {24, 24};
    badge.SetActive(false);
    // The badge has two holders: the start screen here and, through the return value, the gift
    // screen.
    start._giftNotification = Ref<GameObject>(badge);
    return badge;
}

GiftTimer& BuildTimer(Scene& scene, GameObject& window, GameObject& screenObject) {
    auto* timer = screenObject.AddComponent<GiftTimer>();
    Label(scene, window, "DailyGiftNext", "NEXT GIFT IN", {0, -198}, 24, {1, 1, 1, 0.8f}).size = {300, 34};
    GameObject& row = scene.CreateObject(names::DailyGiftTimer, &window);
    Widgetise<Widget>(row, {0, -150}, {220, 44});
    const char* fields[3] = {"DailyGiftHours", "DailyGiftMinutes", "DailyGiftSeconds"};
    // In the same order as the names above, so that one loop can create a field and wire it to the
    // timer.
    Ref<Text>* refs[3] = {&timer->_hours, &timer->_minutes, &timer->_seconds};
    for (int i = 0; i < 3; ++i) {
        Text& field = Label(scene, row, fields[i], "00", {static_cast<float>(i - 1) * 64.0f, 0}, 34, ScreenGold);
        field.size = {52, 44};
        *refs[i] = Ref<Text>(field);
        // The fields are centred on -64, 0 and 64, the two colons on -32 and 32. Each colon, 12
        // wide, exactly fills the gap between two fields of 52.
        if (i < 2)
            Label(scene, row, i == 0 ? "DailyGiftColon1" : "DailyGiftColon2", ":",
                  {(static_cast<float>(i) - 0.5f) * 64.0f, -2}, 34, ScreenGold)
                .size = {12, 44};
    }
    return *timer;
}

DailyGift& BuildGift(Scene& scene, GameObject& window, int position, int count, const DailyGiftData& data,
                     int knifePrice) {
    const int row = position / GiftsPerRow;
    // The last row may be short and is centred by its own number of tiles. With seven gifts,
    // position 4 is row 1, column 0 of 3, so x is (0 - 1) * 114 = -114 and y is -20 + 160 = 140.
    const int inRow = std::min(GiftsPerRow, count - row * GiftsPerRow);
    const int column = position % GiftsPerRow;
    const float x = (static_cast<float>(column) - static_cast<float>(inRow - 1) / 2.0f) * (TileWidth + TileGap);
    const float y = FirstRowY + static_cast<float>(row) * (TileHeight + TileGap);
    const std::string day = std::to_string(position + 1);

    GameObject& tileObject = scene.CreateObject("DailyGiftTile" + day, &window);
    Image& tile = Widgetise<Image>(tileObject, {x, y}, {TileWidth, TileHeight});
    tile.sprite = "rounded-square";
    tile.raycastTarget = false;
    Label(scene, tileObject, ("DailyGiftDay" + day).c_str(), "DAY " + day, {0, -57}, 20).size = {TileWidth, 28};

    const bool coins = data.Kind == DailyGiftKind::Coins;
    Button& button = MakeButton(scene, tileObject, (names::DailyGiftPrefix + day).c_str(), {0, 0}, ThumbButton,
                                {1, 1, 1, 1}, coins ? "coin" : "knife-icon");
    // Authored locked; the screen unlocks it from the counters.
    button.interactable = false;
    Text& caption = Label(scene, tileObject, ("DailyGiftText" + day).c_str(),
                          coins ? std::to_string(data.Coins) : "KNIFE", {0, 57}, 22, ScreenGold);
    caption.size = {TileWidth, 30};

    auto* gift = button.Owner().AddComponent<DailyGift>();
    gift->_button = Ref<Button>(button);
    gift->_buttonText = Ref<Text>(caption);
    gift->_picked = "check";
    gift->_tile = Ref<Image>(tile);
    // The locked colour belongs to the gift component, so the tile can be coloured only once that
    // component exists.
    tile.color = gift->_lockedTileColor;
    gift->_moneyReward = data.Coins;
    gift->_knifeRewardIndex = data.KnifeIndex;
    // The amount, knife index and price are filled in for both kinds of gift; this field tells
    // which kind it is.
    gift->_reward = coins ? DailyGift::Reward::Money : DailyGift::Reward::Knife;
    gift->_ownedKnifeCoins = knifePrice;
    gift->_ownedKnifeSprite = "coin";
    // Both captures are copies, since the pointer and the flag are locals of this function.
    button.OnClick.Add(gift, [gift, coins] { gift->Get(coins); });
    return *gift;
}

}  // namespace

DailyGiftScreen& BuildDailyGifts(Scene& scene, const ScreenHandles& screens, Player& player,
                                 const ContentData& content) {
    StartScreen& start = *screens.startScreen.Get();
    GameObject& canvas = *start.Owner().Parent();
    GameObject& object = scene.CreateObject(names::DailyGiftScreen, &canvas);
    // Asleep while it is wired, as the canvas is while the other screens are.
    object.SetActive(false);
    Panel& panel = Widgetise<Panel>(object, {0, 0}, {ReferenceWidth, ReferenceHeight});
    // Closed means transparent and deaf to presses, not inactive: the object is woken below, so
    // its timer and screen components can run while nothing shows.
    panel.alpha = 0;
    panel.interactable = false;
    panel.blocksRaycasts = false;
    panel.background = ScreenDim;
    // Covers the whole canvas and takes the presses that miss the buttons, as the window's frame
    // and the tiles have raycastTarget off.
    GameObject& catcher = scene.CreateObject("DailyGiftScreenCatcher", &object);
    Widgetise<Widget>(catcher, {0, 0}, {ReferenceWidth, ReferenceHeight}).raycastTarget = true;

    // Two rows of gifts at most (the content's limit).
    const int count = static_cast<int>(content.DailyGifts.size());
    GameObject& window = scene.CreateObject("DailyGiftWindow", &object);
    Image& frame = Widgetise<Image>(window, {0, 0}, {490, 660});
    frame.sprite = "rounded-square";
    frame.color = Window;
    frame.raycastTarget = false;
    Label(scene, window, "DailyGiftTitle", "DAILY GIFTS", {0, -245}, 40, ScreenGold).size = {300, 56};

    // The countdown first: its start, which may unlock gifts for the time the game was closed, comes before the
    // screen's, so a gift unlocked then opens the screen.
    GiftTimer& timer = BuildTimer(scene, window, object);
    auto* screen = object.AddComponent<DailyGiftScreen>();
    screen->_player = Ref<Player>(player);
    screen->_giftTimer = Ref<GiftTimer>(timer);
    // Keeps the content's order, so _gifts[0] is the tile of day 1. With no gifts the loop adds
    // nothing, and the window still has its title, countdown and close button.
    for (int position = 0; position < count; ++position)
        screen->_gifts.emplace_back(
            BuildGift(scene, window, position, count, content.DailyGifts[position], content.Shop.Price));

    Button& close = MakeButton(scene, window, names::DailyGiftClose, {188, -245}, CloseButton, ScreenGrey, "close");
    close.OnClick.Add(screen, [screen] { screen->Disable(); });
    screen->_giftNotification = Ref<GameObject>(BuildOpenButton(scene, start, *screen));
    // Has to stay last: the components wake with the gifts, timer, player and badge already set.
    object.SetActive(true);
    return *screen;
}

}  // namespace scenes
