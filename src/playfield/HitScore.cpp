/*
 * Lights a hit mark by swapping its sprite; Awake must find the image first.
 */
#include "playfield/HitScore.h"

#include "platform/GameObject.h"
#include "platform/ui/Image.h"

void HitScore::Awake() { _image = platform::Ref<platform::Image>(Owner().GetComponent<platform::Image>()); }

void HitScore::TurnOn() { _image->sprite = _scoreOn; }
