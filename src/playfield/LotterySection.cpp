/*
 * Announces the section's configured reward to its subscribers, among them the wheel.
 */
#include "playfield/LotterySection.h"

void LotterySection::TakeReward() { IsRewardTook.Raise(_name); }
