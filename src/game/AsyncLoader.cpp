#include "game/AsyncLoader.h"

void AsyncLoader::PrepareScene() {
    _operation = platform::Engine::Current().LoadSceneAsync(MainScene);
    _operation->SetAllowSceneActivation(false);
}

void AsyncLoader::LoadScene() {
    if (_operation) _operation->SetAllowSceneActivation(true);
}
