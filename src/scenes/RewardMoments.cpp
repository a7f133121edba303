/*
 * Animates the win cup, its confetti and the coins that fly to the balance, and builds the objects
 * that these animations and the knife reveal run on. Each animation keeps its own clock in _age,
 * advanced by unscaled time so that a change of time scale does not slow it; for the confetti and
 * the coins, -1 means at rest. Enabling the cup starts its entrance, which sets off the confetti,
 * while a rise in the player's money starts the coins. The images are created once, hidden, and
 * reused by each run. Both builders keep their root object inactive until its references are set.
 */
#include "scenes/RewardMoments.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Easing.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "scenes/ScreensBuilder.h"
#include "scenes/WidgetBuilding.h"
#include "screens/KnifeReveal.h"
#include "screens/KnifeShowcase.h"
#include "screens/WinScreen.h"

namespace scenes {

using namespace platform;

namespace {

// Over every screen of the screens' canvas (100), far under the advertisements.
constexpr int RevealSortOrder = 110;
constexpr float StageCentreY = 470;
constexpr float StageLength = 430;
// Canvas units per second squared; positive pulls down the screen, since y grows downward here.
constexpr float Gravity = 1100;
constexpr float ConfettiSeconds = 1.6f;
constexpr float CoinSeconds = 0.55f;
// Each coin leaves this long after the one before: with eight coins the last starts at 7 * 0.06 =
// 0.42 s and lands at 0.97 s.
constexpr float CoinStagger = 0.06f;
constexpr int ConfettiCount = 36;
constexpr int CoinCount = 8;
// The middle of the win cup on the canvas (its base stands at 545, 330 high).
constexpr float CupMiddleY = 385;
// Where the hud shows the balance (canvas units from the middle), which the win screen's copy covers exactly.
const Vec2 BalancePosition{180, -440};

const Color ConfettiColours[] = {{1, 0.82f, 0.25f, 1},    {0.95f, 0.35f, 0.35f, 1}, {0.35f, 0.75f, 1, 1},
                                 {0.45f, 0.9f, 0.45f, 1}, {0.8f, 0.5f, 1, 1},       {1, 1, 1, 1}};

// Maps one draw onto low..high, both ends included. The generator's minimum is subtracted because
// minstd_rand starts at 1, not 0.
float Uniform(std::minstd_rand& random, float low, float high) {
    return low + (high - low) * float(random() - random.min()) / float(random.max() - random.min());
}

// Screens are hidden by their panel's alpha and stay active, so being enabled does not tell
// whether the player can see the object.
bool OnShow(const GameObject& object) { return Panel::EffectiveAlpha(object) > 0.5f; }

// Takes no raycasts, so these decorations never catch a press meant for a button beneath them.
Image& Picture(Scene& scene, GameObject& parent, const std::string& name, const char* sprite, Vec2 position, Vec2 size,
               Color colour) {
    GameObject& object = scene.CreateObject(name, &parent);
    Image& image = Widgetise<Image>(object, position, size);
    image.sprite = sprite;
    image.color = colour;
    image.raycastTarget = false;
    return image;
}

}  // namespace

// Draws a fresh flight for each piece, so _flights[i] always belongs to _pieces[i]. Calling it
// during a burst restarts every scrap from the origin.
void ConfettiBurst::Burst() {
    _age = 0;
    _flights.clear();
    for (std::size_t i = 0; i < _pieces.size(); ++i) {
        // Negative angles point up the screen. The range runs from about 155 to 26 degrees above
        // the horizontal, a wide fan in which no scrap starts downward.
        const float angle = Uniform(_random, -2.7f, -0.45f);
        const float speed = Uniform(_random, 380, 820);
        const float length = Uniform(_random, 16, 26);
        _flights.push_back({_origin,
                            {std::cos(angle) * speed, std::sin(angle) * speed},
                            Uniform(_random, 6, 14),
                            Uniform(_random, 0, 6.28f),
                            {length, length * 0.55f}});
        if (Image* piece = _pieces[i].Get()) {
            piece->Owner().SetActive(true);
            piece->position = _origin;
            piece->color.a = 1;
        }
    }
}

void ConfettiBurst::Update() {
    if (_age < 0) return;
    const float dt = Time::UnscaledDeltaTime();
    _age += dt;
    const bool over = _age >= ConfettiSeconds;
    // Stays at 1 until 1.1 s, then falls to 0 over the last half second: at 1.35 s it is 0.5.
    const float fade = std::clamp((ConfettiSeconds - _age) / 0.5f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < _pieces.size() && i < _flights.size(); ++i) {
        Image* piece = _pieces[i].Get();
        if (!piece) continue;
        if (over) {
            piece->Owner().SetActive(false);
            continue;
        }
        Flight& flight = _flights[i];
        flight.velocity.y += Gravity * dt;
        // Air drag. The floor at 0 matters on a long frame: above 0.625 s the factor would turn
        // negative and throw the scraps backwards.
        flight.velocity *= std::max(0.0f, 1.0f - 1.6f * dt);
        flight.position += flight.velocity * dt;
        piece->position = flight.position;
        // A scrap tumbling edge-on and back, as paper does.
        piece->size = {flight.size.x * (0.2f + 0.8f * std::abs(std::cos(flight.flutter * _age + flight.phase))),
                       flight.size.y};
        piece->color.a = fade;
    }
    if (over) _age = -1;
}

void CupEntrance::OnEnable() {
    _age = 0;
    if (KnifeShowcase* light = _light.Get()) light->Begin();
    _burstStarted = false;
    // Applies the starting scale and turn at once, so the cup is not left in the pose its last
    // showing ended with.
    Update();
}

void CupEntrance::Update() {
    _age += Time::UnscaledDeltaTime();
    // A little past its size and back, kept small so the cup never reaches the title.
    const float grow = 1.0f + 0.6f * (Evaluate(Ease::OutBack, std::min(_age / 0.55f, 1.0f)) - 1.0f);
    Owner().SetLocalScale(Vec3(std::max(grow, 0.01f)));
    const float turn = 1.0f - Evaluate(Ease::OutCubic, std::min(_age / 0.9f, 1.0f));
    // Starts turned 160 degrees away and comes round by 0.9 s; the sine, running from the start,
    // is then left as a sway of 10 degrees to either side.
    Owner().SetLocalEuler({0, -160.0f * turn + 10.0f * std::sin(1.4f * _age), 0});
    if (!_burstStarted && _age >= 0.3f) {
        _burstStarted = true;
        if (ConfettiBurst* burst = _burst.Get()) burst->Burst();
    }
}

void CoinFlight::OnEnable() {
    if (Player* player = _player.Get()) {
        player->IsMoneyChanged.Add(this, &CoinFlight::OnMoneyChanged);
        _balance = player->Money();
    }
    _age = -1;
    // Shows the current balance at once: money already owned when the component wakes is not flown
    // in.
    ShowBalance(_balance);
}

void CoinFlight::OnDisable() {
    if (Player* player = _player.Get()) player->IsMoneyChanged.Remove(this, &CoinFlight::OnMoneyChanged);
}

// Chooses between flying and simply showing the new balance. Only a rise seen on screen starts a
// flight; a fall, or a change while hidden, is shown directly, or becomes the new target if coins
// are already in the air.
void CoinFlight::OnMoneyChanged() {
    const int balance = _player ? _player->Money() : _balance;
    if (balance > _balance && OnShow(Owner())) {
        // A second payment in mid-flight counts on from the first one's target. With 100 in hand,
        // paying 20 and then 30 restarts the coins with a count from 120 to 150.
        _fromBalance = _age >= 0 ? _toBalance : _balance;
        _toBalance = balance;
        _age = 0;
    } else if (_age < 0) {
        ShowBalance(balance);
    } else {
        _toBalance = balance;
    }
    _balance = balance;
}

void CoinFlight::Update() {
    if (_age < 0) return;
    // Coins paid by an advertisement wait until it has closed, so the player sees them arrive.
    if (GameObject* advert = Engine::Current().PersistentScene().Find("AdOverlay"); advert && !advert->IsDestroyed())
        return;
    _age += Time::UnscaledDeltaTime();
    int landed = 0;
    float pulse = 0;
    const Vec2 control{(_from.x + _to.x) * 0.5f - 150, (_from.y + _to.y) * 0.5f + 40};
    for (std::size_t i = 0; i < _coins.size(); ++i) {
        Image* coin = _coins[i].Get();
        // Progress of this coin alone: negative while it waits its turn, 0 to 1 in the air, beyond
        // 1 once landed.
        const float t = (_age - CoinStagger * float(i)) / CoinSeconds;
        if (t >= 1) {
            ++landed;
            // Seconds since landing over 0.2, so the pulse dies in a fifth of a second. The
            // maximum keeps the freshest landing when several overlap.
            pulse = std::max(pulse, 1.0f - (t - 1.0f) * CoinSeconds / 0.2f);
        }
        // Checked after the landing count, so a coin whose image is gone still counts and the
        // flight can end.
        if (!coin) continue;
        const bool flying = t > 0 && t < 1;
        coin->Owner().SetActive(flying);
        if (!flying) continue;
        const float u = Evaluate(Ease::InOutSine, t);
        // Along a curve that swings out to the left and up to the balance.
        coin->position = (1 - u) * (1 - u) * _from + 2 * (1 - u) * u * control + u * u * _to;
        coin->size = Vec2(46 - 14 * u);
    }
    // At least 1, to avoid dividing by zero when there are no coins; such a flight ends on its
    // first update.
    const std::size_t count = std::max<std::size_t>(_coins.size(), 1);
    // The counter moves by the share of coins landed: from 100 to 150 with 3 of 8 down it shows
    // 100 + round(18.75) = 119.
    ShowBalance(_fromBalance + int(std::lround(double(_toBalance - _fromBalance) * double(landed) / double(count))));
    for (const Ref<GameObject>& part : _counter)
        if (GameObject* object = part.Get()) object->SetLocalScale(Vec3(1.0f + 0.22f * std::max(pulse, 0.0f)));
    if (std::size_t(landed) >= _coins.size()) {
        // Back to rest. The scale must be reset here, since nothing touches the counter parts
        // again until the next flight.
        _age = -1;
        ShowBalance(_balance);
        for (const Ref<GameObject>& part : _counter)
            if (GameObject* object = part.Get()) object->SetLocalScale(Vec3(1));
    }
}

void CoinFlight::ShowBalance(int balance) {
    if (Text* text = _balanceText.Get()) text->text = std::to_string(balance);
}

Image& KnifeLight(Scene& scene, GameObject& parent, const char* name, Vec2 centre, float size) {
    return Picture(scene, parent, name, "glow", centre, {size, size}, {1, 0.86f, 0.4f, 0.9f});
}

KnifeReveal& BuildKnifeReveal(Scene& scene) {
    GameObject& canvas = scene.CreateObject("RevealCanvas");
    // Inactive until the last line, so the components wake with their references already filled
    // in.
    canvas.SetActive(false);
    canvas.AddComponent<Canvas>()->sortOrder = RevealSortOrder;
    Widgetise<Widget>(canvas, {0, 0}, {ReferenceWidth, ReferenceHeight});
    GameObject& object = scene.CreateObject(names::KnifeReveal, &canvas);
    Panel& panel = Widgetise<Panel>(object, {0, 0}, {ReferenceWidth, ReferenceHeight});
    panel.alpha = 0;
    panel.interactable = false;
    panel.blocksRaycasts = false;
    panel.background = ScreenDim;

    Label(scene, object, "KnifeRevealTitle", "NEW KNIFE!", {0, -330}, 44, ScreenGold);
    // The stage centre is measured from the top of the canvas and widgets from its middle, hence
    // the half height taken off.
    Image& light = KnifeLight(scene, object, "KnifeRevealLight", {0, StageCentreY - ReferenceHeight / 2}, 440);
    GameObject& stand = scene.CreateObject("KnifeRevealStand", &light.Owner());
    stand.SetLocalPosition(ScreenPlanePoint({ReferenceWidth / 2, StageCentreY}));
    stand.SetLocalEuler({-90, 0, 0});
    Text& name = Label(scene, object, names::KnifeRevealName, "", {0, 265}, 36, {1, 1, 1, 1});
    name.size = {440, 48};

    auto* showcase = object.AddComponent<KnifeShowcase>();
    showcase->_turning = Ref<GameObject>(stand);
    showcase->_glow = Ref<Image>(light);
    auto* reveal = object.AddComponent<KnifeReveal>();
    reveal->_preview = Ref<GameObject>(stand);
    // The stage length is in canvas units; the model stands in the scene, so it is converted to
    // the screen plane's scale.
    reveal->_previewLength = StageLength * ScreenPlaneScale();
    reveal->_name = Ref<Text>(name);
    reveal->_showcase = Ref<KnifeShowcase>(showcase);
    canvas.SetActive(true);
    return *reveal;
}

// Call it after the screen's _cup is set: without a cup no entrance or light is added, and nothing
// here starts the confetti.
void AddWinMoments(Scene& scene, WinScreen& screen, Player& player) {
    GameObject& group = scene.CreateObject("WinMoments", &screen.Owner());
    group.SetActive(false);
    Widgetise<Widget>(group, {0, 0}, {ReferenceWidth, ReferenceHeight});

    // The burst comes out of the cup's mouth.
    auto* burst = group.AddComponent<ConfettiBurst>();
    burst->_origin = {0, -255};
    for (int i = 0; i < ConfettiCount; ++i) {
        Image& piece = Picture(scene, group, "Confetti" + std::to_string(i), "confetti", burst->_origin, {16, 9},
                               ConfettiColours[std::size_t(i) % std::size(ConfettiColours)]);
        piece.Owner().SetActive(false);
        burst->_pieces.emplace_back(piece);
    }
    if (GameObject* cup = screen._cup.Get()) {
        cup->AddComponent<CupEntrance>()->_burst = Ref<ConfettiBurst>(burst);
        // The cup stands in a light, drawn under it and under the screen's words: first after the catcher.
        Image& light = KnifeLight(scene, screen.Owner(), "WinLight", {0, CupMiddleY - ReferenceHeight / 2}, 470);
        light.Owner().SetSiblingIndex(1);
        // Keeps the cup's local position, rotation and scale as they were under the screen, now
        // read relative to the light.
        cup->SetParent(&light.Owner(), ParentMode::KeepLocal);
        auto* glow = light.Owner().AddComponent<KnifeShowcase>();
        glow->_glow = Ref<Image>(light);
        // Filled in last because the light is built after the entrance; CupEntrance::OnEnable uses
        // it to start the glow.
        cup->GetComponent<CupEntrance>()->_light = Ref<KnifeShowcase>(glow);
    }

    // The balance over the backdrop, where the hud shows it, so the coins paid are seen arriving.
    GameObject& balance = scene.CreateObject(names::WinBalance, &group);
    Widgetise<Widget>(balance, BalancePosition, {150, 50});
    Image& icon = Picture(scene, balance, "WinBalanceCoin", "coin", {-53, 0}, {40, 40}, {1, 1, 1, 1});
    Text& count = Label(scene, balance, "WinBalanceText", "0", {22, 0}, 30, {1, 0.85f, 0.3f, 1});
    count.size = {102, 44};
    count.align = TextAlignment::Left;

    auto* flight = group.AddComponent<CoinFlight>();
    flight->_player = Ref<Player>(player);
    flight->_balanceText = Ref<Text>(count);
    flight->_counter = {Ref<GameObject>(icon.Owner()), Ref<GameObject>(count.Owner())};
    // From the coin by the level's reward to the coin of the balance.
    flight->_from = {-40, 120};
    // The offset repeats the position of the balance icon above, giving (127, -440); move both
    // together or the coins land beside it.
    flight->_to = BalancePosition + Vec2(-53, 0);
    for (int i = 0; i < CoinCount; ++i) {
        Image& coin =
            Picture(scene, group, "FlyingCoin" + std::to_string(i), "coin", flight->_from, {46, 46}, {1, 1, 1, 1});
        coin.Owner().SetActive(false);
        flight->_coins.emplace_back(coin);
    }
    group.SetActive(true);
}

}  // namespace scenes
