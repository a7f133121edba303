#pragma once

#include "platform/Component.h"

class Knife;

// Placed at the throwing position: readies knives there.
class KnifeSpawner : public platform::Cloneable<KnifeSpawner> {
public:
    // A clone of the template, a child of the spawner, the template's own pose taken relative
    // to the spawner.
    Knife& SpawnKnife(const Knife& knifeTemplate);
};
