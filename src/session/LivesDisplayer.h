#pragma once

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

class SessionHandler;
namespace Project::Scripts::Handlers {
class KnifeHandler;
}

// The second lives stored in the save, shown during play under the apple counter, and the moment one of them saves
// an attempt: a heart that pops up in the middle of the field with a word, in gold, where a lost attempt flashes
// red. One stored life can be spent a level; once it has been, the heart of the read-out dims.
class LivesDisplayer : public platform::Cloneable<LivesDisplayer> {
public:
    // Set in the scene.
    platform::Ref<SessionHandler> _sessionHandler;
    platform::Ref<Project::Scripts::Handlers::KnifeHandler> _knifeHandler;
    // The read-out: its group (inactive while it does not show), the heart and the count.
    platform::Ref<platform::GameObject> _display;
    platform::Ref<platform::Image> _icon;
    platform::Ref<platform::Text> _countText;
    // The saved moment: its group (inactive while it does not show), the big heart and its word.
    platform::Ref<platform::GameObject> _savedBanner;
    platform::Ref<platform::Image> _savedHeart;
    platform::Ref<platform::Text> _savedText;

    // Real seconds the saved moment stays, the last third of it fading.
    static constexpr float BannerSeconds = 1.2f;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnSessionStarted();
    void OnLifeSpent();
    bool IsShown() const;
    bool IsBannerShown() const { return _bannerLeft > 0; }

private:
    void Refresh();

    bool _isPlaying = false;
    float _bannerLeft = 0;
};
