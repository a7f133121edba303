#pragma once

#include <string>

#include "platform/GameObject.h"
#include "platform/ui/Text.h"
#include "screens/KnifeShowcase.h"
#include "screens/UIScreen.h"

// Shows a knife the player has just got outside play (bought in the shop, claimed as a daily gift): the knife
// grows in turning, with a light behind it and its name, over whatever screen is open, and fades away by itself.
// It is a moment, not a step: it takes no press, so every press goes on to the screen under it as before, and it
// changes nothing of the collection.
class KnifeReveal : public platform::Cloneable<KnifeReveal, UIScreen> {
public:
    // Set in the scene: where the preview stands, the length its longest side is scaled to (world units), the
    // name label, the turning show, and how long the moment lasts (real seconds, fades included).
    platform::Ref<platform::GameObject> _preview;
    float _previewLength = 0;
    platform::Ref<platform::Text> _name;
    platform::Ref<KnifeShowcase> _showcase;
    float _seconds = 2.2f;

    void Awake() override { LookUpPanel(); }
    void Update() override;

    // Shows the knife at `index` of KnifeStorage::KnifePreviews(); one on show already is replaced and the moment
    // starts again. An index outside the list shows nothing.
    void Reveal(int index);
    // Ends the moment at once.
    void Disable() override;

    // The knife on show, -1 when none.
    int RevealedKnife() const { return _reward ? _index : -1; }

private:
    void RemovePreview();
    void SetOpacity(float opacity);

    platform::Ref<platform::GameObject> _reward;
    int _index = -1;
    float _age = -1;
};
