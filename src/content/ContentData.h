#pragma once

#include "economy/GameMode.h"
#include "platform/AnimationCurve.h"
#include "playfield/RewardName.h"

#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Designer content as read from content/levels.json and content/knives.json. Plain values: the level catalogue and
// the template builders turn them into scene objects. docs/content.md describes every field and its range.

struct ColorRgb {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;

    bool operator==(const ColorRgb&) const = default;
};

// One step of a rotation programme: turn by Angle degrees (sign = direction) over Duration seconds, eased by
// EaseCurve. Angle 0 is a pause.
struct RotateStepData {
    float Angle = 0.0f;
    float Duration = 1.0f;
    platform::AnimationCurve EaseCurve;
    // Name of the curve in the file's curve table; empty for an inline curve or the default (linear).
    std::string CurveName;
};

// One target of a Mark or Flat level, or one face of a cube.
struct TargetConfigData {
    // Key into ContentData::Bodies; always set for Mark and Flat targets, always empty for cube faces.
    std::string Body;
    int ObstacleCount = 0;
    int HitToBreak = 1;
    int Experience = 0;
    // Run in a loop while the target lives; empty means the target stands still.
    std::vector<RotateStepData> RotateDefinitions;
};

// A level's gift index, when absent, is the default of its mode (ContentData::GiftIndexes).
inline constexpr int NoGiftIndex = -1;
// A level's apple indexes, when absent, are the default of its mode (ContentData::AppleIndexes).
using AppleIndexList = std::optional<std::vector<int>>;

struct MarkLevelData {
    int Reward = 0;
    int KnifeReward = 0;                         // 0: no knife
    std::vector<TargetConfigData> Marks;         // 1 to 5, nearest first, the last is the boss
    int GiftIndex = NoGiftIndex;                 // the gift spawn point that gets the box
    AppleIndexList AppleIndexes = std::nullopt;  // the apple spawn points that get an apple
};

struct CubeLevelData {
    int Reward = 0;
    int KnifeReward = 0;
    std::string Body;                     // empty: a cube without a body
    std::vector<TargetConfigData> Cubes;  // exactly 6 faces, in play order
    int GiftIndex = NoGiftIndex;
    AppleIndexList AppleIndexes = std::nullopt;
};

struct FlatLevelData {
    int Reward = 0;
    int KnifeReward = 0;
    std::vector<TargetConfigData> Flats;  // 1 to 5
    int GiftIndex = NoGiftIndex;
    AppleIndexList AppleIndexes = std::nullopt;
};

enum class BodyKind { Mark, Cube, Flat };
enum class BodyMaterial { Wood, Metal, Stone, Ice };

// A body from which a target template is built. Slot angles are in degrees on the hit circle, measured in the
// body's own frame from the point that faces the throw when the body is unturned, positive in the sense of a
// positive rotation step. A Mark or Flat body has one group of each slot kind; a cube has six, one per face in
// play order. Obstacle groups hold the slots in the order they are filled.
struct BodyData {
    std::string Name;
    BodyKind Kind = BodyKind::Mark;
    float Radius = 0.0f;     // Mark, Flat (world units)
    float Thickness = 0.0f;  // Mark, Flat
    float EdgeSize = 0.0f;   // Cube
    int PieceCount = 2;      // pieces of a disc (wedges) or of each cube face
    BodyMaterial Material = BodyMaterial::Wood;
    ColorRgb Color;
    ColorRgb BossColor;  // used when the body is the last target of its level; equals Color when not authored
    std::vector<std::vector<float>> ObstacleSlots;
    std::vector<std::vector<float>> AppleSlots;
    std::vector<std::vector<float>> GiftSlots;
};

enum class KnifeShape { Classic, Cleaver, Dagger, Machete, Kunai, Sword, Axe, Cutter };
// Where a knife is obtained, which is also its shop tab: bought (0-28), experience and gift rewards (29-44),
// lottery (45-62).
enum class KnifeSection { Common, Reward, Lottery };

// The look of one knife index.
struct KnifeLook {
    std::string Name;
    KnifeShape Shape = KnifeShape::Classic;
    KnifeSection Section = KnifeSection::Common;
    ColorRgb BladeColor;
    ColorRgb HandleColor;
    float BladeLength = 1.0f;  // world units
    float BladeWidth = 0.2f;
    ColorRgb StuckEffectColor;                     // the burst shown when the knife sticks
    glm::vec3 ObstacleRotation{0.0f, 0.0f, 0.0f};  // Euler degrees, local to the slot, when placed as an obstacle
};

// The shop's tabs and the random purchase (shop.json). Pages hold knife indexes in the order their items are laid
// out; every knife index of the catalogue is on exactly one page of the tab of its section.
struct ShopContent {
    int Price = 250;                 // coins for one random knife
    int Showings = 6;                // times the mark hops onto a candidate before the knife is chosen
    float AnimationDuration = 1.8f;  // seconds, all the hops together
    float SnapDuration = 0.3f;       // seconds the strip takes to settle on a page after a swipe
    // By KnifeSection: the pages of that tab, each a list of knife indexes.
    std::array<std::vector<std::vector<int>>, 3> Pages;
};

// One section of the lottery wheel: what it gives and its colour. Its word is the reward's own name
// (RewardLabel), the same on the wheel, the prize list and in play.
struct LotterySectionData {
    RewardName Reward = RewardName::TenCoins;
    ColorRgb Color;
};

// The lottery wheel: its sections counter-clockwise from the top as the player sees it, and the spin steps drawn
// at random, one after another, while it stands.
struct LotteryData {
    std::vector<LotterySectionData> Sections;
    std::vector<RotateStepData> SpinSteps;
};

// The wheel of a levels file that describes none.
LotteryData DefaultLottery();

enum class DailyGiftKind { Coins, Knife };

// One day of the daily-gift series: a sum of coins or a knife.
struct DailyGiftData {
    DailyGiftKind Kind = DailyGiftKind::Coins;
    int Coins = 0;
    int KnifeIndex = 0;

    bool operator==(const DailyGiftData&) const = default;
};

struct ContentData {
    std::map<std::string, platform::AnimationCurve> Curves;
    std::map<std::string, BodyData> Bodies;
    std::vector<MarkLevelData> MarkLevels;
    std::vector<CubeLevelData> CubeLevels;
    std::vector<FlatLevelData> FlatLevels;
    // The gift spawn point that gets the box in a level of each mode (Mark, Cube, Flat) that names none: a
    // position in the level's list of gift spawn points (one per target for Mark and Flat, every slot of the cube
    // face by face for Cube).
    std::array<int, GameModeCount> GiftIndexes{0, 0, 0};
    // The apple spawn points that get an apple in a level of each mode that names none, counted like the gift's.
    // A file that names none places no apples.
    std::array<std::vector<int>, GameModeCount> AppleIndexes;
    LotteryData Lottery = DefaultLottery();
    std::vector<KnifeLook> Knives;  // index = knife index
    ShopContent Shop;
    std::vector<DailyGiftData> DailyGifts;  // the series, the first day first
};
