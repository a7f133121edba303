#pragma once

// The sound effects of the game. A member's value is the position of its clip in the clip list.
enum class SoundNames : int {
    TargetHit = 0,
    KnifeThrow = 1,
    AppleHit = 2,
    GiftHit = 3,
    ObstacleHit = 4,
    TargetBreak = 5,
    Lose = 6,
    Win = 7,
    RandomBuy = 8,
    GiftOpen = 9,
    ButtonClick = 10,
    // Feedback of our own, after the eleven above so that their positions stay.
    FaceTurn = 11,
    ScreenOpen = 12,
    AdButtonPress = 13,
    BossAppear = 14,
};

inline constexpr int SoundNamesCount = 15;

// The member's own name, as written in traces ("TargetHit"); "Unknown" for a value outside the list.
constexpr const char* SoundNameText(SoundNames soundName) {
    switch (soundName) {
        case SoundNames::TargetHit: return "TargetHit";
        case SoundNames::KnifeThrow: return "KnifeThrow";
        case SoundNames::AppleHit: return "AppleHit";
        case SoundNames::GiftHit: return "GiftHit";
        case SoundNames::ObstacleHit: return "ObstacleHit";
        case SoundNames::TargetBreak: return "TargetBreak";
        case SoundNames::Lose: return "Lose";
        case SoundNames::Win: return "Win";
        case SoundNames::RandomBuy: return "RandomBuy";
        case SoundNames::GiftOpen: return "GiftOpen";
        case SoundNames::ButtonClick: return "ButtonClick";
        case SoundNames::FaceTurn: return "FaceTurn";
        case SoundNames::ScreenOpen: return "ScreenOpen";
        case SoundNames::AdButtonPress: return "AdButtonPress";
        case SoundNames::BossAppear: return "BossAppear";
    }
    return "Unknown";
}
