#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace platform {
class Image;
}
namespace Project::Scripts::Handlers {
class KnifeHandler;
}

// A red glow along the edges of the screen when a thrown knife bounces off: the player sees the
// miss even when looking at the target. Put it on a full-screen widget; its edges are made on the
// first miss and are inactive whenever they do not show.
class MissFlash : public platform::Cloneable<MissFlash> {
public:
    static constexpr float Seconds = 0.5f;
    // Width in reference pixels of the outer band; narrower bands over it deepen the red.
    static constexpr float Band = 26;
    static constexpr float PeakOpacity = 0.55f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void RemapReferences(const platform::ReferenceMap& map) override;

    // Set in the scene: a bounce it reports saved by a stored second life is not a miss, and has a moment of its own.
    platform::Ref<Project::Scripts::Handlers::KnifeHandler> _knifeHandler;

    void Flash();
    // How strongly the edges show now: PeakOpacity just after a miss, 0 once the glow is over.
    float Strength() const;

private:
    void MakeEdges();
    void Show(float strength);

    std::vector<platform::Ref<platform::Image>> _edges;
    float _left = 0;
};
