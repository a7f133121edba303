/*
 * Listens for knife bounces while enabled and answers each unsaved one with a red glow at the
 * screen edges. Flash starts a countdown, Update runs it down, and both pass Strength to Show,
 * which sets the opacity and activity of the edges. The edge images are built on the first flash
 * and reused by later ones.
 */
#include "playfield/MissFlash.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/ui/Image.h"
#include "playfield/Knife.h"
#include "playfield/KnifeHandler.h"

using namespace platform;

void MissFlash::OnEnable() { Knife::AnyBounced().Add(this, &MissFlash::Flash); }

void MissFlash::OnDisable() { Knife::AnyBounced().Remove(this, &MissFlash::Flash); }

void MissFlash::RemapReferences(const ReferenceMap& map) {
    map.Remap(_knifeHandler);
    for (Ref<Image>& edge : _edges) map.Remap(edge);
}

void MissFlash::Flash() {
    // The throw controller hears of the bounce first, so it already knows whether a life saved it.
    if (_knifeHandler && _knifeHandler->IsLastBounceSaved()) return;
    if (_edges.empty()) MakeEdges();
    _left = Seconds;
    Show(Strength());
}

float MissFlash::Strength() const {
    // With Seconds at 0.5, u * 1.6 stays at or above 1 until _left falls to 0.3125, so the peak
    // holds for about 0.19 seconds before the linear fade.
    const float u = std::clamp(_left / Seconds, 0.0f, 1.0f);
    // Holds near its peak for the first frames, then fades out.
    return PeakOpacity * std::min(1.0f, u * 1.6f);
}

void MissFlash::Update() {
    if (_left <= 0) return;
    // Stopping at exactly zero makes the last step show strength 0, which deactivates the edges
    // before the early return takes over.
    _left = std::max(0.0f, _left - Time::DeltaTime());
    Show(Strength());
}

void MissFlash::MakeEdges() {
    const Widget* screen = Owner().GetComponent<Widget>();
    const Vec2 size = screen ? screen->size : Vec2(ReferenceWidth, ReferenceHeight);
    // Three bands on each side, one over the other, so the red deepens towards the edge.
    for (float width : {Band, Band * 0.6f, Band * 0.3f}) {
        const Vec2 half = size * 0.5f;
        // The left and right bands are shortened by twice the width, so they meet the top and
        // bottom bands of the same pass without doubling the red in the corners.
        const struct {
            Vec2 position, extent;
        } sides[4] = {
            {{0, -half.y + width / 2}, {size.x, width}},
            {{0, half.y - width / 2}, {size.x, width}},
            {{-half.x + width / 2, 0}, {width, size.y - 2 * width}},
            {{half.x - width / 2, 0}, {width, size.y - 2 * width}},
        };
        for (const auto& side : sides) {
            GameObject& object = Engine::Current().CreateObject("MissEdge" + std::to_string(_edges.size()), &Owner());
            Image* edge = object.AddComponent<Image>();
            edge->raycastTarget = false;
            edge->position = side.position;
            edge->size = side.extent;
            edge->color = {0.95f, 0.1f, 0.08f, 0};
            object.SetActive(false);
            _edges.emplace_back(*edge);
        }
    }
}

void MissFlash::Show(float strength) {
    for (Ref<Image>& edge : _edges) {
        Image* image = edge.Get();
        if (!image) continue;
        image->color.a = strength * 0.45f;
        image->Owner().SetActive(strength > 0);
    }
}
