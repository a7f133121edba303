/*
 * Plays a timed show from a single clock, _age, which is negative while idle. The handler's event
 * starts it, Update advances it, and Show derives opacity and scales from the age alone, so a slow
 * frame skips ahead without drifting. Finish puts everything back, at the end of the show, when
 * the component is disabled and before a new entrance starts.
 */
#include "playfield/BossEntrance.h"

#include <algorithm>
#include <cmath>

#include "economy/DataManager.h"
#include "economy/GameMode.h"
#include "game/SoundManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ParticleBurst.h"
#include "platform/Time.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Text.h"
#include "playfield/Target.h"
#include "playfield/TargetBase.h"
#include "playfield/TargetHandler.h"

using namespace platform;
using Project::Scripts::Handlers::TargetHandler;

namespace {

constexpr float HalfPi = 1.5707963f;
constexpr float FadeIn = 0.15f;
constexpr float FadeOut = 0.35f;
constexpr float SlamSeconds = 0.22f;
constexpr float Squash = 0.06f;
// Must stay below LandingAt, since the rise in BodyScale divides by their difference.
constexpr float DropSeconds = 0.12f;
constexpr float SettleSeconds = 0.3f;

}  // namespace

void BossEntrance::OnEnable() {
    Need(_targetHandler, "_targetHandler").IsBossArrived.Add(this, &BossEntrance::OnBossArrived);
}

void BossEntrance::OnDisable() {
    if (TargetHandler* handler = _targetHandler.Get())
        handler->IsBossArrived.Remove(this, &BossEntrance::OnBossArrived);
    // Disabling in mid-show would otherwise leave the pieces swollen and the banner on screen.
    Finish();
}

float BossEntrance::BannerAlpha(float age) {
    if (age < 0 || age >= Seconds) return 0;
    // The smaller of the two ramps wins: 0.5 at 0.075 s, full from 0.15 s to 1.15 s, and 0.5 again
    // at 1.325 s.
    return std::clamp(std::min(age / FadeIn, (Seconds - age) / FadeOut), 0.0f, 1.0f);
}

// The curves join without a jump: 1 at the start, 1.16 at 0.83 s, 0.94 on landing at 0.95 s, and 1
// again from 1.25 s.
float BossEntrance::BodyScale(float age) {
    if (age <= 0) return 1;
    // Grows as it comes, heavier with every step of the way.
    if (age < LandingAt - DropSeconds) return 1 + Swell * std::sin(HalfPi * age / (LandingAt - DropSeconds));
    // Drops onto its place and squashes a little as it lands...
    if (age < LandingAt) {
        const float u = (age - (LandingAt - DropSeconds)) / DropSeconds;
        // The square makes the drop speed up: halfway through it the scale is 1.16 - 0.22 * 0.25 =
        // 1.105.
        return 1 + Swell - (Swell + Squash) * u * u;
    }
    // ...then settles.
    if (age < LandingAt + SettleSeconds) {
        const float u = (age - LandingAt) / SettleSeconds;
        return 1 - Squash * (1 - u) * (1 - u);
    }
    return 1;
}

void BossEntrance::OnBossArrived() {
    // Has to run before the rest scale is read below: if an entrance is still showing, the pieces
    // are scaled, and that size would be taken for their rest size.
    Finish();
    SoundManager::PlaySound(SoundNames::BossAppear);
    TargetHandler& handler = Need(_targetHandler, "_targetHandler");
    if (Target* boss = handler.CurrentTarget().Get())
        if (TargetBase* base = boss->Base().Get()) {
            // The pieces, not the body: hits punch the body's own scale meanwhile.
            GameObject* pieces = base->Owner().FindChild("Pieces");
            _pieces = Ref<GameObject>(pieces);
            if (pieces) _restScale = pieces->LocalScale();
        }
    if (Text* subtitle = _subtitle.Get())
        subtitle->text = CurrentMode(DataManager::GameData().ProgressData) == GameMode::Cube ? _faceLine : _targetLine;
    _age = 0;
    _landed = false;
    if (Panel* banner = _banner.Get()) banner->Owner().SetActive(true);
    // Applies age 0 at once, so the banner appears transparent and the title already enlarged.
    Show();
}

void BossEntrance::Update() {
    if (_age < 0) return;
    _age += Time::DeltaTime();
    // Comes before the end check, because Finish clears _pieces: a frame long enough to pass both
    // times still throws its embers.
    if (!_landed && _age >= LandingAt) {
        _landed = true;
        ThrowEmbers();
    }
    if (_age >= Seconds) {
        Finish();
        return;
    }
    Show();
}

void BossEntrance::Show() {
    if (Panel* banner = _banner.Get()) banner->alpha = BannerAlpha(_age);
    if (Text* title = _title.Get()) {
        // Slams in from far too big.
        const float u = std::min(1.0f, _age / SlamSeconds);
        // Falls from 1.8 through 1.1 at half of SlamSeconds to 1, fast at first and then easing.
        title->Owner().SetLocalScale(Vec3(1 + 0.8f * (1 - u) * (1 - u) * (1 - u)));
    }
    // Scales from the stored rest size, not the current one, so frames do not compound.
    if (GameObject* pieces = _pieces.Get()) pieces->SetLocalScale(_restScale * BodyScale(_age));
}

void BossEntrance::Finish() {
    if (_age < 0) return;
    _age = -1;
    if (GameObject* pieces = _pieces.Get()) pieces->SetLocalScale(_restScale);
    _pieces = {};
    if (Panel* banner = _banner.Get()) {
        banner->alpha = 0;
        banner->Owner().SetActive(false);
    }
    if (Text* title = _title.Get()) title->Owner().SetLocalScale(Vec3(1));
}

void BossEntrance::ThrowEmbers() {
    const GameObject* pieces = _pieces.Get();
    // Without pieces the banner still plays, but no embers fly.
    if (!pieces) return;
    GameObject& effect = Engine::Current().CreateObject("BossEmbers");
    effect.SetPosition(pieces->Position());
    auto* burst = effect.AddComponent<ParticleBurst>();
    burst->color = _emberColor;
    burst->count = 48;
    burst->speed = 6;
    burst->lifetime = 0.7f;
    burst->size = 0.22f;
}
