#include "shop/MenuSwiper.h"

#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "shop/ScreenAnchor.h"

namespace {
// A last movement of more than this many pixels between two drag notifications is a flick to the next page.
constexpr float FastScrollPixels = 2;
}  // namespace

void MenuSwiper::OnEnable() {
    platform::HorizontalLayout& content = Need(_content, "_content");
    _layoutGroup = platform::Ref<platform::HorizontalLayout>(content);
    _menuItems.clear();
    _menuItemTransforms.clear();
    for (MItem* page : content.Owner().GetComponentsInChildren<MItem>()) {
        _menuItems.emplace_back(page);
        _menuItemTransforms.emplace_back(page->Owner().GetComponent<platform::Widget>());
    }
    _navigationPoints.clear();
    for (PageIndicator* point : Owner().GetComponentsInChildren<PageIndicator>()) _navigationPoints.emplace_back(point);
    _dragArea = platform::Ref<platform::DragArea>(Owner().GetComponent<platform::DragArea>());
    if (platform::DragArea* area = _dragArea.Get()) {
        area->OnDragBegan.Add(this, &MenuSwiper::OnBeginDrag);
        area->OnDragged.Add(this, &MenuSwiper::OnDrag);
        area->OnDragEnded.Add(this, &MenuSwiper::OnEndDrag);
    }
    SelectCurrentPage(0);
}

void MenuSwiper::OnDisable() {
    if (platform::DragArea* area = _dragArea.Get()) {
        area->OnDragBegan.Remove(this, &MenuSwiper::OnBeginDrag);
        area->OnDragged.Remove(this, &MenuSwiper::OnDrag);
        area->OnDragEnded.Remove(this, &MenuSwiper::OnEndDrag);
    }
}

// The finger takes the strip over from a settle still running.
void MenuSwiper::OnBeginDrag(platform::Vec2) { _snap.Kill(); }

void MenuSwiper::OnDrag(platform::Vec2 delta) {
    const float dx = delta.x;
    if (std::abs(dx) > FastScrollPixels) {
        _isFastScroll = true;
        _fastScrollIndex = dx < 0 ? 1 : -1;
    } else {
        _isFastScroll = false;
    }
}

void MenuSwiper::OnEndDrag(platform::Vec2) {
    if (_isFastScroll) {
        const int page = _currentPage + _fastScrollIndex;
        if (page >= 0 && page < int(_menuItems.size())) _currentPage = page;
    } else if (platform::HorizontalLayout* layout = _layoutGroup.Get()) {
        layout->Arrange();
        // The page nearest the middle of the view; the first of equals wins.
        const float middle = Owner().GetComponent<platform::Widget>()
                                 ? Owner().GetComponent<platform::Widget>()->Bounds().Center().x
                                 : 0.0f;
        float best = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < _menuItemTransforms.size(); ++i) {
            const platform::Widget* page = _menuItemTransforms[i].Get();
            if (!page) continue;
            const float distance = std::abs(page->Bounds().Center().x - middle);
            if (distance < best) {
                best = distance;
                _currentPage = int(i);
            }
        }
    }
    IsPageChanged.Raise();
    SelectCurrentPage(_duration);
}

void MenuSwiper::SelectCurrentPage(float duration) {
    for (std::size_t i = 0; i < _navigationPoints.size(); ++i) {
        if (PageIndicator* point = _navigationPoints[i].Get()) {
            if (int(i) == _currentPage)
                point->EnablePoint();
            else
                point->DisablePoint();
        }
    }
    platform::HorizontalLayout* content = _layoutGroup.Get();
    if (!content || _currentPage < 0 || std::size_t(_currentPage) >= _menuItemTransforms.size()) return;
    const platform::Widget* page = _menuItemTransforms[std::size_t(_currentPage)].Get();
    if (!page) return;
    content->Arrange();
    // The strip's pages are laid out about its centre, so the strip centres a page at minus the page's place.
    const float target = -page->position.x;
    if (duration <= 0) {
        content->position.x = target;
        ScreenAnchor::PlaceAll(content->Owner());
        return;
    }
    const platform::Ref<platform::HorizontalLayout> strip(content);
    _snap = platform::Tween::Float(*content, content->position.x, target, duration, [strip](float x) {
        if (platform::HorizontalLayout* layout = strip.Get()) {
            layout->position.x = x;
            // Tweens run after the frame's updates: the icons follow now, not a frame late.
            ScreenAnchor::PlaceAll(layout->Owner());
        }
    });
}
