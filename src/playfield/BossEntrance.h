#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace platform {
class GameObject;
class Panel;
class Text;
}  // namespace platform

namespace Project::Scripts::Handlers {
class TargetHandler;
}

// The boss's entrance: a banner slams in across the play field with a sound of its own, and the boss body swells
// as it comes up, lands heavily when its move (or a cube's turn) ends and throws up embers. None of it changes the
// play: throwing is forbidden during the move anyway, and the banner takes no press. Put it on the hud.
class BossEntrance : public platform::Cloneable<BossEntrance> {
public:
    // The banner's whole show, in seconds of game time.
    static constexpr float Seconds = 1.5f;
    // When the body lands: the move up and a cube's turn both take a second.
    static constexpr float LandingAt = 0.95f;
    // How much bigger the body grows before it lands.
    static constexpr float Swell = 0.16f;

    // Scene references: the handler that announces the boss, the banner (hidden while no boss comes), its title
    // (scaled as it slams in) and its second line, which says what the boss is.
    platform::Ref<Project::Scripts::Handlers::TargetHandler> _targetHandler;
    platform::Ref<platform::Panel> _banner;
    platform::Ref<platform::Text> _title;
    platform::Ref<platform::Text> _subtitle;
    std::string _targetLine = "LAST TARGET";
    std::string _faceLine = "LAST FACE";
    platform::Color _emberColor{1, 0.35f, 0.12f, 1};

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnBossArrived();
    // Whether the entrance is on show, and for how long it has been.
    bool IsShowing() const { return _age >= 0; }
    float Age() const { return _age; }
    // The body's size against its rest size at `age` seconds into the entrance.
    static float BodyScale(float age);
    // The banner's opacity at `age` seconds into the entrance.
    static float BannerAlpha(float age);

private:
    void Show();
    void Finish();
    void ThrowEmbers();

    platform::Ref<platform::GameObject> _pieces;
    platform::Vec3 _restScale{1, 1, 1};
    float _age = -1;
    bool _landed = false;
};
