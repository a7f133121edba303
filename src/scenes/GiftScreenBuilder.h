#pragma once

#include "content/ContentData.h"
#include "platform/Object.h"
#include "platform/Scene.h"

class GiftScreen;
class GiftHandler;

namespace scenes {

// The gift screen on the screens' canvas: the box, the open button with its advertisement mark, and the continue
// button that appears a second after the screen. Hidden when built.
GiftScreen& BuildGiftScreen(platform::Scene& scene, platform::GameObject& canvas);

// The gift box template under `templatesHolder`, a spawner with it on every gift spawn point of the templates
// there, and the gift handler on `sessionObject` with the content's gift indexes. The caller sets its references.
GiftHandler& BuildGiftHandler(platform::Scene& scene, platform::GameObject& templatesHolder,
                              platform::GameObject& sessionObject, const ContentData& content);

namespace names {
inline constexpr const char* GiftScreen = "GiftScreen";
inline constexpr const char* GiftOpen = "GiftOpen";
inline constexpr const char* GiftContinue = "GiftContinue";
// Not a widget: the box shown with the screen.
inline constexpr const char* GiftModel = "GiftModel";
}  // namespace names

}  // namespace scenes
