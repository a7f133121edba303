#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Tween.h"
#include "platform/ui/DragArea.h"
#include "platform/ui/HorizontalLayout.h"
#include "shop/MItem.h"
#include "shop/PageIndicator.h"

// Decides the page of a strip that a swipe ends on, lights its dot and settles the strip on it. It listens to the
// drag area on its own object; the strip follows the finger meanwhile by a scroll view beside it.
class MenuSwiper : public platform::Cloneable<MenuSwiper> {
public:
    // Set in the scene: how long the strip takes to settle (seconds), and the strip.
    float _duration = 0.3f;
    platform::Ref<platform::HorizontalLayout> _content;

    // Raised at the end of every drag, also when the page stays.
    platform::Event<MenuSwiper> IsPageChanged;

    int CurrentPage() const { return _currentPage; }
    int PageCount() const { return int(_menuItems.size()); }

    // Finds the pages and the dots, then puts the strip on the current page at once.
    void OnEnable() override;
    void OnDisable() override;

    // Lights the current page's dot and moves the strip to that page over `duration` seconds.
    void SelectCurrentPage(float duration);

    // The drag notifications, as the drag area gives them: the movement since the last one, and the release.
    void OnDrag(platform::Vec2 delta);
    void OnEndDrag(platform::Vec2 total);

private:
    void OnBeginDrag(platform::Vec2 position);

    platform::Ref<platform::DragArea> _dragArea;
    platform::Ref<platform::HorizontalLayout> _layoutGroup;
    std::vector<platform::Ref<MItem>> _menuItems;
    std::vector<platform::Ref<PageIndicator>> _navigationPoints;
    std::vector<platform::Ref<platform::Widget>> _menuItemTransforms;
    platform::HeldTween _snap;
    int _currentPage = 0;
    int _fastScrollIndex = 1;
    bool _isFastScroll = false;
};
