#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

// One item of the shop, standing for one knife index. Locked until Unlock; a tap on an unlocked item asks the shop
// to select it.
class ShopItem : public platform::Cloneable<ShopItem> {
public:
    // Set in the scene.
    int _index = 0;
    platform::Ref<platform::Image> _selectIndicator;
    platform::Ref<platform::Image> _lockIndicator;
    // Where the item's icon model is placed, and how long the icon is along its longest side (world units).
    platform::Ref<platform::GameObject> _container;
    float _iconLength = 0;
    // The icon's look while the knife is not owned: the whole model in this one flat colour, a dark silhouette, so
    // locked and owned knives tell apart at a glance. Owned knives show their own colours.
    glm::vec4 _silhouetteColor{0.03f, 0.035f, 0.06f, 1};

    // Raised when the player taps an unlocked item.
    platform::Event<ShopItem, ShopItem&> IsKnifeSelected;

    int Index() const { return _index; }
    bool IsUnlock() const { return _isUnlock; }
    // The knife's display model, or null when the knife lists have no such index.
    platform::GameObject* PreviewTemplate() const;
    // The item's own copy of the model, once the item has been created; null when there is none.
    platform::GameObject* Icon() const { return _icon.Get(); }

    // Finds the button and places a copy of the knife's model in the container, for the item's lifetime.
    void Awake() override;
    // The button's click runs SelectItem while the item is enabled, so one tap selects once however often the
    // shop was opened.
    void OnEnable() override;
    void OnDisable() override;

    void Unlock();
    // Nothing for a locked item; otherwise the click sound, then IsKnifeSelected.
    void SelectItem();
    void EnableIndicator();
    void DisableIndicator();

private:
    struct IconPart {
        platform::Ref<platform::MeshRenderer> renderer;
        glm::vec4 color;
        platform::Material material;
    };
    // The icon in colour when unlocked, as a silhouette when not.
    void ShowIconLook();

    platform::Ref<platform::Button> _button;
    platform::Ref<platform::GameObject> _icon;
    std::vector<IconPart> _iconParts;
    bool _isUnlock = false;
};
