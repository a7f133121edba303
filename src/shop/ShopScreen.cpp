/*
 * Opens and closes the shop by switching its whole object, then records the new state in the trace
 * under its name.
 */
#include "shop/ShopScreen.h"

#include "platform/GameObject.h"
#include "platform/Services.h"

namespace {
void TraceShown(const platform::GameObject& object, bool shown) {
    platform::Services::TraceRecord("screen", {{"name", object.Name()}, {"shown", shown}});
}
}  // namespace

void ShopScreen::Enable() {
    Owner().SetActive(true);
    TraceShown(Owner(), true);
}

void ShopScreen::Disable() {
    Owner().SetActive(false);
    TraceShown(Owner(), false);
}
