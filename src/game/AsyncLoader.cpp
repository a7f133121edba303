/*
 * Keeps the held-back scene load in per-game state between PrepareScene and LoadScene.
 */
#include "game/AsyncLoader.h"

void AsyncLoader::PrepareScene() {
    Own().operation = platform::Engine::Current().LoadSceneAsync(MainScene);
    Own().operation->SetAllowSceneActivation(false);
}

void AsyncLoader::LoadScene() {
    if (Own().operation) Own().operation->SetAllowSceneActivation(true);
}
