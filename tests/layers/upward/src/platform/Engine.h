#pragma once
// A fixture of the layer test: the engine layer reaching up into the game.
#include "playfield/Knife.h"
