#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Result.h"

// The save record. Field names and their order are the save file's keys and key order: renaming or reordering
// a field changes the file format.

struct ShopData {
    int CurrentKnifeIndex = 0;
    // In the order the knives were added; an index may repeat and readers only test membership.
    std::vector<int> OpenedKnives;

    bool operator==(const ShopData&) const = default;
};

struct PlayerData {
    int Money = 0;
    int SlowMode = 0;
    int LevelPass = 0;
    int SecondLife = 0;
    int Experience = 0;

    bool operator==(const PlayerData&) const = default;
};

struct ProgressData {
    // A GameMode's value (economy/GameMode.h).
    int CurrentGamemod = 0;
    int CurrentMarkLevel = 0;
    int CurrentCubeLevel = 0;
    int CurrentFlatLevel = 0;

    bool operator==(const ProgressData&) const = default;
};

struct SettingsData {
    float SoundVolume = 0.0f;
    float MusicVolume = 0.0f;

    bool operator==(const SettingsData&) const = default;
};

struct Timer {
    int Hours = 0;
    int Minutes = 0;
    int Seconds = 0;

    bool operator==(const Timer&) const = default;
};

struct DailyGiftsData {
    ::Timer Timer;
    // "yyyy-MM-dd HH:mm:ssZ" (platform::FormatUniversalSortable), or empty when no date has been stored yet.
    std::string Date;
    int UnlockedGifts = 0;
    int PickedGifts = 0;

    bool operator==(const DailyGiftsData&) const = default;
};

// Default-constructed it is the empty record: every number 0, no knives, no date.
struct GameData {
    ::ShopData ShopData;
    ::PlayerData PlayerData;
    ::ProgressData ProgressData;
    ::SettingsData SettingsData;
    ::DailyGiftsData DailyGiftsData;

    bool operator==(const GameData&) const = default;
};

// The record a new player starts with: knife 0 owned and in use, full volumes, a 23:59:59 gift timer counted from
// nowUtc, and one daily gift unlocked.
GameData FirstPlayRecord(std::chrono::system_clock::time_point nowUtc);

// One compact JSON object, keys in field order, no white space. Floats are written in the shortest form that reads
// back as the same float, with ".0" on whole values ("1.0").
std::string SerializeGameData(const GameData& data);

// The record's own nesting is three levels; text nested deeper than this is refused unread.
inline constexpr int MaximumSaveDepth = 64;

struct GameDataReading {
    GameData Data;
    // What the reader passed over to get the record, one log line each (without the file's name).
    std::vector<std::string> Notes;
};

// Reads what SerializeGameData writes. Every field must be present with its type: ints must be JSON integers
// within 32 bits (1.0 is refused), floats any finite JSON number within float range, OpenedKnives an array of such
// ints. Unknown keys are ignored. Date may be missing, null or "" (then it reads as empty: no date stored);
// otherwise it must be a valid date text. The error message names the first offending key path and the reason,
// and is valid UTF-8 whatever the text. A NUL byte and everything after it are ignored, with a note; any other
// text after the record is an error. Nesting deeper than MaximumSaveDepth is refused before it is looked at.
platform::Result<GameDataReading> ReadGameData(std::string_view text);
// ReadGameData without its notes.
platform::Result<GameData> ParseGameData(std::string_view text);

// Brings the fields whose range the record itself knows back into it: coins, boosters and experience are never
// below 0, the game mode is 0 to 2. Answers one line per field changed, e.g.
// "PlayerData.Money is -5, below 0; using 0". (The level and knife indexes depend on content and are
// held where their lists are known.)
std::vector<std::string> HoldToRange(GameData& data);
