#pragma once

#include "platform/Component.h"

// Marks the root object of one shop section, the content of one tab.
class ShopSection : public platform::Cloneable<ShopSection> {};
