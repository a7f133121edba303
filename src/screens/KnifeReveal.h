#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "screens/KnifeShowcase.h"
#include "screens/UIScreen.h"

// Shows a knife the player has just got outside play (bought in the shop, claimed as a daily gift): the knife
// grows in turning, with a light behind it and its name, over whatever screen is open. It changes nothing of the
// collection; closing it only takes the preview away.
class KnifeReveal : public platform::Cloneable<KnifeReveal, UIScreen> {
public:
    // Set in the scene: where the preview stands, the length its longest side is scaled to (world units), the
    // name label and the turning show.
    platform::Ref<platform::GameObject> _preview;
    float _previewLength = 0;
    platform::Ref<platform::Text> _name;
    platform::Ref<KnifeShowcase> _showcase;

    void Awake() override { LookUpPanel(); }

    // Shows the knife at `index` of KnifeStorage::KnifePreviews; one shown already is replaced. An index outside
    // the list shows nothing.
    void Reveal(int index);
    // Bound to the closing control.
    void Disable() override;

    // The knife on show, -1 when none.
    int RevealedKnife() const { return _reward ? _index : -1; }

private:
    void RemovePreview();

    platform::Ref<platform::GameObject> _reward;
    int _index = -1;
};
