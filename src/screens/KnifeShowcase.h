#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/ui/Image.h"

// Keeps a knife on show on a screen: it turns about its length, fast as it is revealed and then at a steady
// pace, and the light behind it breathes. Real time, so slow motion in play does not slow the screens.
class KnifeShowcase : public platform::Cloneable<KnifeShowcase> {
public:
    // Set in the scene: the object that stands the knife upright (its rest pose turned about the knife's length),
    // and the light behind the knife.
    platform::Ref<platform::GameObject> _turning;
    platform::Ref<platform::Image> _glow;
    platform::Vec3 _restEuler{-90, 0, 0};
    // The steady pace, and the extra turning the reveal starts with, fading over about a second.
    float _degreesPerSecond = 70;
    float _revealDegreesPerSecond = 900;

    void Awake() override;
    void Update() override;

    // Starts the show from the front: the quick turn of a reveal, the light coming up.
    void Begin();

    // How far the knife has turned since Begin, in degrees.
    float Turned() const { return _turned; }

private:
    platform::Vec2 _glowSize{0, 0};
    float _turned = 0;
    float _age = 0;
};
