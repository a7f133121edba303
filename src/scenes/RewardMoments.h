#pragma once

#include <random>
#include <vector>

#include "economy/Player.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Widget.h"

class KnifeReveal;
class KnifeShowcase;
class WinScreen;

// The moments that make a reward feel earned: the win cup coming in with a burst, coins flying to the balance,
// a knife turning in its light. Presentation only: none of them touches the save, the wallet or the flow, and
// none draws from the game's random numbers, so a run plays and pays the same with or without them.
namespace scenes {

// Scraps of colour thrown up from a point, falling and fading; real time.
class ConfettiBurst : public platform::Cloneable<ConfettiBurst> {
public:
    // Set in the scene: the scraps, hidden between bursts, and where they start (canvas units from the screen's
    // middle).
    std::vector<platform::Ref<platform::Image>> _pieces;
    platform::Vec2 _origin{0, 0};

    void Burst();
    void Update() override;
    bool Bursting() const { return _age >= 0; }

private:
    struct Flight {
        platform::Vec2 position, velocity;
        float flutter, phase;
        platform::Vec2 size;
    };
    std::vector<Flight> _flights;
    std::minstd_rand _random{20240501u};
    float _age = -1;
};

// Brings the win cup in when it is shown: it grows out of its base turning to face the player, then sways
// gently, which lets its metal catch the light. Starts the burst as it lands.
class CupEntrance : public platform::Cloneable<CupEntrance> {
public:
    platform::Ref<ConfettiBurst> _burst;
    // The light behind the cup, which rises with it.
    platform::Ref<KnifeShowcase> _light;

    void OnEnable() override;
    void Update() override;

private:
    float _age = 0;
    bool _burstStarted = false;
};

// Coins flying from a screen's reward to the balance above it when coins are paid while the screen is up, so
// the player sees the reward arrive.
class CoinFlight : public platform::Cloneable<CoinFlight> {
public:
    platform::Ref<Player> _player;
    // The coins that fly, hidden at rest; where they start and land (canvas units from the screen's middle).
    std::vector<platform::Ref<platform::Image>> _coins;
    platform::Vec2 _from{0, 0};
    platform::Vec2 _to{0, 0};
    // The balance shown over the screen, counting as the coins land, and the parts of it that pulse then.
    platform::Ref<platform::Text> _balanceText;
    std::vector<platform::Ref<platform::GameObject>> _counter;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnMoneyChanged();
    bool Flying() const { return _age >= 0; }

private:
    void ShowBalance(int balance);

    int _balance = 0;
    int _fromBalance = 0;
    int _toBalance = 0;
    float _age = -1;
};

// The full-screen reveal of a knife got in the shop or as a daily gift, on a canvas of its own over every screen
// and under the advertisements; it fades by itself and lets every press through.
KnifeReveal& BuildKnifeReveal(platform::Scene& scene);

// The light a knife on show stands in, on `parent` at `centre` (canvas units from the middle); the knife's stand
// goes under it, so the knife is drawn over the light.
platform::Image& KnifeLight(platform::Scene& scene, platform::GameObject& parent, const char* name,
                            platform::Vec2 centre, float size);

// The win screen's cup entrance, burst, and the balance over its backdrop with the coins that fly to it.
void AddWinMoments(platform::Scene& scene, WinScreen& screen, Player& player);

namespace names {
inline constexpr const char* KnifeReveal = "KnifeReveal";
inline constexpr const char* KnifeRevealName = "KnifeRevealName";
inline constexpr const char* RewardKnifeName = "RewardKnifeName";
inline constexpr const char* WinBalance = "WinBalance";
}  // namespace names

}  // namespace scenes
