#pragma once

#include "platform/Component.h"

// Marks one page of a tab's page strip.
class MItem : public platform::Cloneable<MItem> {};
