/*
 * Turns the knife and pulses its glow from two running values, the angle and the age, both reset
 * by Begin.
 */
#include "screens/KnifeShowcase.h"

#include <cmath>

#include "platform/Time.h"
#include "platform/ui/Panel.h"

void KnifeShowcase::Awake() {
    // Update overwrites the glow's size, so the scene's size is kept as the base to scale from.
    if (const platform::Image* glow = _glow.Get()) _glowSize = glow->size;
}

void KnifeShowcase::Begin() {
    _turned = 0;
    _age = 0;
    Update();
}

void KnifeShowcase::Update() {
    // A hidden screen's show stands still.
    if (platform::Panel::EffectiveAlpha(Owner()) <= 0.0f) return;
    const float dt = platform::Time::UnscaledDeltaTime();
    _age += dt;
    // With the default values the speed starts at 970 degrees per second and is down to about 115
    // after one second.
    const float speed = _degreesPerSecond + _revealDegreesPerSecond * std::exp(-3.0f * _age);
    _turned += speed * dt;
    if (platform::GameObject* turning = _turning.Get())
        turning->SetLocalEuler(_restEuler + platform::Vec3(0, std::fmod(_turned, 360.0f), 0));
    if (platform::Image* glow = _glow.Get()) {
        // Grows in with the knife, then breathes by a few per cent.
        const float rise = std::min(_age / 0.35f, 1.0f);
        glow->size = _glowSize * (rise * (1.0f + 0.06f * std::sin(_age * 2.6f)));
        glow->color.a = 0.9f * rise;
    }
}
