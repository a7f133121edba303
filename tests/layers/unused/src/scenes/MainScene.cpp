// A fixture of the layer test: the scene uses the engine layer alone.
#include "platform/Engine.h"
