#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "economy/GameData.h"

// The three game modes. The value is the integer the save stores in ProgressData.CurrentGamemod, so the file keeps
// its format. The base is a fixed int, so a value outside the three (a record changed in memory; loading brings the
// file's into range) survives the cast and each reader decides what it means, as IsKnownMode lets it.
enum class GameMode : int { Mark = 0, Cube = 1, Flat = 2 };

inline constexpr int GameModeCount = 3;
inline constexpr std::array<GameMode, GameModeCount> GameModes = {GameMode::Mark, GameMode::Cube, GameMode::Flat};

// Everything that differs by mode and is not a level record of the catalogue.
struct GameModeInfo {
    GameMode Mode;
    // For people: logs and messages ("the Cube level list is empty").
    std::string_view Name;
    // The mode's word in levels.json (its level list, its gift and apple defaults), on the command line and in the
    // simulator's reports.
    std::string_view Key;
    // The saved level index of the mode.
    int ProgressData::*SavedLevel;
    // What the player plays through in a level: targets, or the faces of one cube.
    std::string_view TargetWord;
    // Analytics events, completed by the level index and ")".
    std::string_view StartEvent;
    std::string_view CompleteEvent;
    std::string_view FailEvent;
};

inline constexpr std::array<GameModeInfo, GameModeCount> GameModeTable = {{
    {GameMode::Mark, "Mark", "mark", &ProgressData::CurrentMarkLevel, "target", "target_lvl_start_(",
     "target_lvl_complete_(", "target_lvl_fail_("},
    {GameMode::Cube, "Cube", "cube", &ProgressData::CurrentCubeLevel, "face", "cube_lvl_start_(", "cube_lvl_complete_(",
     "cube_lvl_fail_("},
    {GameMode::Flat, "Flat", "flat", &ProgressData::CurrentFlatLevel, "target", "flat_lvl_start_(",
     "flat_lvl_complete_(", "flat_lvl_fail_("},
}};

constexpr bool IsKnownMode(GameMode mode) { return int(mode) >= 0 && int(mode) < GameModeCount; }

// The mode's position in per-mode lists (spawners, backgrounds, spawn defaults).
constexpr std::size_t ModeIndex(GameMode mode) { return static_cast<std::size_t>(mode); }

// The row of `mode`; a value outside the three reads as Mark, as the catalogue and the read-outs always took it.
constexpr const GameModeInfo& ModeInfo(GameMode mode) {
    return GameModeTable[IsKnownMode(mode) ? ModeIndex(mode) : ModeIndex(GameMode::Mark)];
}

constexpr GameMode CurrentMode(const ProgressData& progress) { return static_cast<GameMode>(progress.CurrentGamemod); }

constexpr int SavedLevel(const ProgressData& progress, GameMode mode) { return progress.*ModeInfo(mode).SavedLevel; }
constexpr int& SavedLevel(ProgressData& progress, GameMode mode) { return progress.*ModeInfo(mode).SavedLevel; }

// The saved level index of the mode the save is in (Mark's for a value outside the three).
constexpr int CurrentSavedLevel(const ProgressData& progress) { return SavedLevel(progress, CurrentMode(progress)); }
