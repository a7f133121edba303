/*
 * Checks how LoadContent and RunValidate answer to content files, both good and broken. Each
 * loading test starts from the fixture's JSON or a file of its own text, writes it to a
 * ContentFixture folder where one is needed, loads that folder and compares the structs, errors or
 * warnings with what is expected. Two tables drive the bulk of it: BrokenCases changes parsed JSON
 * and looks for problems at exact paths, while FileCases replaces or removes a whole file and
 * looks for a problem at "$". The order and number of errors are part of what is tested, so one
 * extra follow-on error fails a case. The fixture has to outlive the load, because its folder is
 * removed when it is destroyed.
 */
#include "ContentFixture.h"

#include "content/ContentLoader.h"
#include "platform/SafeText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>

using nlohmann::json;
using testing::HasSubstr;

namespace {

// Joins the formatted errors, one to a line, for use as a failure message. When a count or path
// check fails, the test log then shows what the loader really reported and not just the two
// numbers that differ.
std::string AllErrors(const ContentLoadResult& result) {
    std::string text;
    for (const ContentError& error : result.Errors) {
        text += FormatError(error) + "\n";
    }
    return text;
}

// Follows values from the fixture's JSON into the structs, with both filled-in fields and left-out
// ones. The expected numbers mirror ValidKnives and ValidLevels, so a change to the fixture's
// content has to be matched here and in the cases below that count on its sizes.
TEST(ContentLoader, ValidFixtureLoadsIntoTheStructs) {
    ContentFixture fixture;
    // Write returns the folder it wrote to, which is what LoadContent takes, so writing and
    // loading fit in one expression. The returned reference belongs to the fixture.
    const ContentLoadResult result =
        LoadContent(fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels()));
    // A fatal check, because the lines below index into vectors and maps that may be empty after a
    // failed load. The streamed text lists the loader's errors if it fires.
    ASSERT_TRUE(result.IsValid()) << AllErrors(result);
    const ContentData& content = result.Content;

    // 63 is also the smallest catalogue the loader accepts, as the TooFewKnives case shows. The
    // highest knife index is therefore 62, the upper limit quoted in the knifeReward cases.
    ASSERT_EQ(content.Knives.size(), 63u);
    EXPECT_EQ(content.Knives[1].Shape, KnifeShape::Cleaver);
    EXPECT_EQ(content.Knives[30].Section, KnifeSection::Reward);
    EXPECT_EQ(content.Knives[50].Section, KnifeSection::Lottery);
    EXPECT_EQ(content.Knives[2].BladeColor, (ColorRgb{8, 247, 128}));
    // The fixture knife is expected to end up with no rotation at all, so the comparison is exact
    // and needs no tolerance.
    EXPECT_EQ(content.Knives[2].ObstacleRotation, glm::vec3(0.0f));

    ASSERT_EQ(content.MarkLevels.size(), 1u);
    const MarkLevelData& mark = content.MarkLevels[0];
    EXPECT_EQ(mark.Reward, 10);
    EXPECT_EQ(mark.KnifeReward, 3);
    ASSERT_EQ(mark.Marks.size(), 2u);
    EXPECT_EQ(mark.Marks[0].Body, "woodMark");
    EXPECT_EQ(mark.Marks[0].ObstacleCount, 2);
    EXPECT_EQ(mark.Marks[0].HitToBreak, 3);
    EXPECT_EQ(mark.Marks[0].Experience, 5);
    // The three steps cover the three ways to give a curve: step 0 names one from the file's
    // curves, step 1 writes its own keys in place, and step 2 gives none.
    ASSERT_EQ(mark.Marks[0].RotateDefinitions.size(), 3u);
    const RotateStepData& named = mark.Marks[0].RotateDefinitions[0];
    EXPECT_EQ(named.Angle, 360.0f);
    EXPECT_EQ(named.Duration, 3.0f);
    EXPECT_EQ(named.CurveName, "easeInOut");
    // An ease-in-out curve with flat ends follows 3t² - 2t³. At t = 0.25 that is 0.1875 - 0.03125
    // = 0.15625, whereas a linear curve would give 0.25, so this value tells the two apart.
    EXPECT_NEAR(named.EaseCurve.Evaluate(0.25f), 0.15625f, 1e-5f);
    const RotateStepData& inlineStep = mark.Marks[0].RotateDefinitions[1];
    // A curve written in place has no name to keep, so the name stays empty and only EaseCurve
    // describes it.
    EXPECT_EQ(inlineStep.CurveName, "");
    // Evaluated close to the end on purpose: a step still holds its starting value 0 at 0.9, while
    // any smooth curve from 0 to 1 would be well on its way.
    EXPECT_EQ(inlineStep.EaseCurve.Evaluate(0.9f), 0.0f) << "an \"inf\" tangent is a step";
    EXPECT_NEAR(mark.Marks[0].RotateDefinitions[2].EaseCurve.Evaluate(0.3f), 0.3f, 1e-5f) << "default is linear";
    EXPECT_EQ(mark.Marks[1].ObstacleCount, 0) << "optional fields default";
    EXPECT_EQ(mark.Marks[1].Experience, 0);
    EXPECT_TRUE(mark.Marks[1].RotateDefinitions.empty());

    ASSERT_EQ(content.CubeLevels.size(), 2u);
    EXPECT_EQ(content.CubeLevels[0].Body, "crate");
    EXPECT_EQ(content.CubeLevels[0].KnifeReward, 0);
    // A cube level keeps one entry for each of its six faces. The faces have no body of their own,
    // hence the empty Body below; the level's Body serves all of them.
    ASSERT_EQ(content.CubeLevels[0].Cubes.size(), 6u);
    EXPECT_EQ(content.CubeLevels[0].Cubes[5].ObstacleCount, 3);
    EXPECT_EQ(content.CubeLevels[0].Cubes[5].Experience, 9);
    EXPECT_EQ(content.CubeLevels[0].Cubes[5].Body, "");
    EXPECT_EQ(content.CubeLevels[1].KnifeReward, 0) << "optional knife reward defaults to none";

    ASSERT_EQ(content.FlatLevels.size(), 1u);
    EXPECT_EQ(content.FlatLevels[0].Flats[0].Body, "log");

    // at() throws when the name is missing, which fails the test, whereas operator[] does not
    // exist for a const map.
    const BodyData& crate = content.Bodies.at("crate");
    EXPECT_EQ(crate.Kind, BodyKind::Cube);
    EXPECT_EQ(crate.EdgeSize, 2.4f);
    // The slots of a cube body are grouped by face, so the outer index is the face number and the
    // inner list holds that face's angles. Face 5 has three angles, which is why its ObstacleCount
    // of 3 above is accepted.
    ASSERT_EQ(crate.ObstacleSlots.size(), 6u);
    EXPECT_EQ(crate.ObstacleSlots[5], (std::vector<float>{180, 90, 300}));
    EXPECT_EQ(crate.GiftSlots[1], (std::vector<float>{270}));
    EXPECT_EQ(crate.BossColor, (ColorRgb{0x7a, 0x4a, 0x20}));
    const BodyData& wood = content.Bodies.at("woodMark");
    EXPECT_EQ(wood.BossColor, wood.Color) << "boss colour defaults to the body colour";
    // A mark body uses the same nested type as a cube but with a single group, so its two angles
    // sit in group 0. Two slots also set the limit that the ObstacleCountAboveTheBodysSlots case
    // runs into with 3.
    EXPECT_EQ(wood.ObstacleSlots, (std::vector<std::vector<float>>{{180, 90}}));
    EXPECT_EQ(content.Bodies.at("log").Material, BodyMaterial::Ice);
}

// The box's place: a default for each mode, which a level may replace with its own.
TEST(ContentLoader, GiftIndexesLoadAsDefaultsAndOverrides) {
    json levels = ContentFixture::ValidLevels();
    // Nested braces whose inner pairs each begin with a string become a JSON object, here {"mark":
    // 1, "flat": 0}. Cube is left out to see what an unnamed mode gets.
    levels["giftIndex"] = {{"mark", 1}, {"flat", 0}};
    levels["mark"][0]["giftIndex"] = 0;
    ContentFixture fixture;
    const ContentLoadResult result = LoadContent(fixture.Write(ContentFixture::ValidKnives(), levels));
    ASSERT_TRUE(result.IsValid()) << AllErrors(result);
    // The array is ordered mark, cube, flat. Mark takes 1 from the file, cube was not named and
    // falls to 0, and flat is given as 0.
    EXPECT_EQ(result.Content.GiftIndexes, (std::array<int, 3>{1, 0, 0}));
    // The level's own 0 is stored beside the mode's default of 1; the loader does not merge them.
    // Since 0 is a real index, a level without one needs the separate marker NoGiftIndex, as the
    // cube level below shows.
    EXPECT_EQ(result.Content.MarkLevels[0].GiftIndex, 0);
    EXPECT_EQ(result.Content.CubeLevels[0].GiftIndex, NoGiftIndex);
}

// Apples: a default list for each mode, which a level may replace; the wheel: its sections and spin steps.
TEST(ContentLoader, AppleIndexesAndTheWheelLoad) {
    json levels = ContentFixture::ValidLevels();
    // Each mode's entry is a list, even for a single index: {0} in braces becomes the array [0].
    // Cube is again left out.
    levels["appleIndexes"] = {{"mark", {0, 1}}, {"flat", {0}}};
    levels["mark"][0]["appleIndexes"] = {1};
    levels["lottery"] = json::parse(R"({
      "sections": [
        {"reward": "Skin", "color": "#eb5757"},
        {"reward": "TenCoins", "color": "#f2c94c"},
        {"reward": "LevelPass", "color": "#6fcf97"},
        {"reward": "Death", "color": "#333333"}
      ],
      "rotation": [{"angle": -270, "duration": 1.5, "curve": "easeInOut"}, {"angle": 0, "duration": 0.5}]
    })");
    ContentFixture fixture;
    const ContentLoadResult result = LoadContent(fixture.Write(ContentFixture::ValidKnives(), levels));
    ASSERT_TRUE(result.IsValid()) << AllErrors(result);
    EXPECT_EQ(result.Content.AppleIndexes[0], (std::vector<int>{0, 1}));
    EXPECT_TRUE(result.Content.AppleIndexes[1].empty()) << "a mode that names none places no apples";
    // The level's list is optional, so "names no list of its own" can be told from a list that was
    // given. The flat level below has no value, which leaves the mode's default in force for it.
    EXPECT_EQ(result.Content.MarkLevels[0].AppleIndexes, std::optional<std::vector<int>>(std::vector<int>{1}));
    EXPECT_FALSE(result.Content.FlatLevels[0].AppleIndexes);
    const LotteryData& wheel = result.Content.Lottery;
    ASSERT_EQ(wheel.Sections.size(), 4u);
    EXPECT_EQ(wheel.Sections[0].Reward, RewardName::Skin);
    EXPECT_EQ(wheel.Sections[3].Reward, RewardName::Death);
    EXPECT_EQ(wheel.Sections[0].Color, (ColorRgb{0xeb, 0x57, 0x57}));
    ASSERT_EQ(wheel.SpinSteps.size(), 2u);
    // A negative angle is kept with its sign, so a spin step can turn either way.
    EXPECT_EQ(wheel.SpinSteps[0].Angle, -270);
    EXPECT_EQ(wheel.SpinSteps[0].CurveName, "easeInOut");
}

// The wheel names each reward as the prize list does; a file written when sections had words of their own still
// loads, and the designer is told the word is not shown.
TEST(ContentLoader, AWheelSectionsOwnWordIsReadPastWithAWarning) {
    json levels = ContentFixture::ValidLevels();
    // A wheel of four sections, the fewest allowed, in which only section 1 carries a label. The
    // rest of the document is good, so a failure here can come only from how the label is treated.
    levels["lottery"] = json::parse(
        R"({"sections": [{"reward": "TenCoins", "color": "#ffffff"}, {"reward": "Slow", "color": "#ffffff", "label": "SLOW"},
                           {"reward": "Skin", "color": "#ffffff"}, {"reward": "Death", "color": "#ffffff"}],
              "rotation": [{"angle": 90, "duration": 1}]})");
    ContentFixture fixture;
    const ContentLoadResult result = LoadContent(fixture.Write(ContentFixture::ValidKnives(), levels));
    ASSERT_TRUE(result.IsValid()) << AllErrors(result);
    ASSERT_EQ(result.Content.Lottery.Sections.size(), 4u);
    EXPECT_EQ(result.Content.Lottery.Sections[1].Reward, RewardName::Slow);
    // Fatal, since front() on an empty list is undefined. The label gives a warning and no error:
    // IsValid above still holds and the section keeps its reward.
    ASSERT_FALSE(result.Warnings.empty());
    EXPECT_EQ(result.Warnings.front().Path, "$.lottery.sections[1].label");
    // Looks for a part of the reason only. The reward's name is in the searched text, so the
    // warning has to speak of this section's reward and not just of labels in general.
    EXPECT_NE(result.Warnings.front().Reason.find("the reward's own name (\"Slow\")"), std::string::npos);
}

// A file without a wheel plays the game's own.
TEST(ContentLoader, AFileWithoutAWheelGetsTheDefaultOne) {
    // The fixture's levels carry no lottery key, so nothing needs to be erased first. Comparing
    // with DefaultLottery() and not with a fixed number lets the default wheel change without
    // touching this test.
    ContentFixture fixture;
    const ContentLoadResult result =
        LoadContent(fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels()));
    ASSERT_TRUE(result.IsValid()) << AllErrors(result);
    EXPECT_EQ(result.Content.Lottery.Sections.size(), DefaultLottery().Sections.size());
    EXPECT_FALSE(result.Content.Lottery.SpinSteps.empty());
}

// One error the loader must give: file and path are compared in full, the reason only by a piece
// of its text, so the wording around that piece can change freely.
struct Expected {
    std::string file;
    std::string path;
    std::string reason;  // a part of the reason
};

// One row of the table. breakIt receives fresh copies of both good documents and changes them in
// place; a row leaves the parameter it does not need unnamed.
struct BrokenCase {
    std::string name;
    std::function<void(json& knives, json& levels)> breakIt;
    std::vector<Expected> expected;  // exactly these errors, in this order
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const BrokenCase& brokenCase, std::ostream* out) { *out << brokenCase.name; }

// Carries the parameter only. The JSON and the folder are made inside the test, so no case sees
// another's changes.
class BrokenContent : public testing::TestWithParam<BrokenCase> {};

// Runs one row: takes both good documents, lets the row break them, writes and loads them, then
// compares the errors one by one. As the number of errors must match too, the test also proves
// that one mistake does not set off further complaints elsewhere.
TEST_P(BrokenContent, GivesItsOwnMessage) {
    const BrokenCase& brokenCase = GetParam();
    json knives = ContentFixture::ValidKnives();
    json levels = ContentFixture::ValidLevels();
    brokenCase.breakIt(knives, levels);
    ContentFixture fixture;
    const ContentLoadResult result = LoadContent(fixture.Write(knives, levels));

    // Has to be fatal and come first, because the loop indexes result.Errors by the positions of
    // the expected list.
    ASSERT_EQ(result.Errors.size(), brokenCase.expected.size()) << AllErrors(result);
    for (std::size_t index = 0; index < brokenCase.expected.size(); ++index) {
        const Expected& expected = brokenCase.expected[index];
        EXPECT_EQ(result.Errors[index].File, expected.file) << AllErrors(result);
        EXPECT_EQ(result.Errors[index].Path, expected.path) << AllErrors(result);
        EXPECT_THAT(result.Errors[index].Reason, HasSubstr(expected.reason));
    }
}

// Returns a reference into the caller's document, so an assignment through it changes what gets
// written to disk. Its path in error messages is $.mark[0].targets[0].
json& FirstMark(json& levels) { return levels["mark"][0]["targets"][0]; }

// Each row holds a name, a change and the errors it must cause. The name becomes part of the
// test's name, so it must be unique and use only letters, digits and underscores. A new row must
// list every error its change leads to, and its change should leave all other rules satisfied, or
// the count will not match.
const std::vector<BrokenCase> BrokenCases = {
    {"SixTargetsInAMarkLevel",
     [](json&, json& levels) {
         // The fixture has two targets, and copies of the second fill the list up to six. The
         // copies are good targets, so the length is the only thing left to report.
         auto& targets = levels["mark"][0]["targets"];
         while (targets.size() < 6) targets.push_back(targets[1]);
     },
     {{"levels.json", "$.mark[0].targets", "1 to 5 targets, got 6"}}},
    {"GiftIndexPastTheTargets",
     [](json&, json& levels) { levels["mark"][0]["giftIndex"] = 2; },
     {{"levels.json", "$.mark[0].giftIndex", "the level has only 2 gift spawn points, got 2"}}},
    // The mode's default counts for every level that names no index of its own.
    {"DefaultGiftIndexPastTheCubesSlots",
     [](json&, json& levels) {
         // The default of 1 does not fit a cube level with one gift point. Level 0 names 0 for
         // itself and so escapes the default; only level 1 is reported, at the level's path, with
         // the default's path given in the message.
         levels["giftIndex"] = {{"cube", 1}};
         levels["cube"][0]["giftIndex"] = 0;
     },
     {{"levels.json", "$.cube[1]",
       "the default gift index of the mode ($.giftIndex.cube) is 1, but the level has only 1 gift spawn point"}}},
    {"NegativeGiftIndex",
     [](json&, json& levels) { levels["flat"][0]["giftIndex"] = -1; },
     {{"levels.json", "$.flat[0].giftIndex", "must be between 0 and 47, got -1"}}},
    {"UnknownModeInTheGiftDefaults",
     [](json&, json& levels) {
         levels["giftIndex"] = {{"marks", 0}};
     },
     {{"levels.json", "$.giftIndex.marks", "unknown field"}}},
    {"AppleIndexPastTheTargets",
     [](json&, json& levels) {
         // Two targets give the points 0 and 1. Index 0 passes and 2 is the first one past the
         // end, so a single error must come back.
         levels["mark"][0]["appleIndexes"] = {0, 2};
     },
     {{"levels.json", "$.mark[0].appleIndexes", "the level has only 2 apple spawn points, got 2"}}},
    {"AppleIndexListedTwice",
     [](json&, json& levels) {
         // Both entries are within range, so only the repeat is wrong. The error points at the
         // second of the pair, element 1, and not at the first.
         levels["mark"][0]["appleIndexes"] = {1, 1};
     },
     {{"levels.json", "$.mark[0].appleIndexes[1]", "spawn point 1 is listed twice"}}},
    {"DefaultAppleIndexPastAFlatLevelsTargets",
     [](json&, json& levels) {
         // 7 lies within the general limits of 0 to 47 and so passes the check on the list itself.
         // It fails only when held against a level that relies on it, which is why the path is
         // $.flat[0].
         levels["appleIndexes"] = {{"flat", {7}}};
     },
     {{"levels.json", "$.flat[0]",
       "the default apple indexes of the mode ($.appleIndexes.flat) name point 7, but the level has only"}}},
    {"NegativeAppleIndex",
     [](json&, json& levels) {
         // Here the default itself is out of range, so it is reported once at its own path and not
         // again for each mark level that would use it.
         levels["appleIndexes"] = {{"mark", {-1}}};
     },
     {{"levels.json", "$.appleIndexes.mark[0]", "must be between 0 and 47, got -1"}}},
    {"LotteryRewardOutsideTheEnumeration",
     [](json&, json& levels) {
         // The wheel cases start from this same accepted wheel and then spoil one thing, as the
         // fixture's levels have no lottery section to change.
         levels["lottery"] = json::parse(
             R"({"sections": [{"reward": "TenCoins", "color": "#ffffff"}, {"reward": "Slow", "color": "#ffffff"},
                                {"reward": "Skin", "color": "#ffffff"}, {"reward": "Death", "color": "#ffffff"}],
                   "rotation": [{"angle": 90, "duration": 1}]})");
         // Two kinds of wrong reward in one file: a word that is not in the list, and a number
         // where a name is expected. Both must be reported, in section order, so the first does
         // not end the check of the sections.
         levels["lottery"]["sections"][1]["reward"] = "Jackpot";
         levels["lottery"]["sections"][2]["reward"] = 8;
     },
     {{"levels.json", "$.lottery.sections[1].reward", "must be one of \"TenCoins\""},
      {"levels.json", "$.lottery.sections[2].reward", "got 8"}}},
    {"WheelOfThreeSections",
     [](json&, json& levels) {
         levels["lottery"] = json::parse(
             R"({"sections": [{"reward": "TenCoins", "color": "#ffffff"}, {"reward": "Slow", "color": "#ffffff"},
                                {"reward": "Skin", "color": "#ffffff"}, {"reward": "Death", "color": "#ffffff"}],
                   "rotation": [{"angle": 90, "duration": 1}]})");
         // Leaves three of the four sections, one below the minimum.
         levels["lottery"]["sections"].erase(0);
     },
     {{"levels.json", "$.lottery.sections", "a wheel holds 4 to 12 sections, got 3"}}},
    {"WheelOfDeathOnly",
     [](json&, json& levels) {
         levels["lottery"] = json::parse(
             R"({"sections": [{"reward": "TenCoins", "color": "#ffffff"}, {"reward": "Slow", "color": "#ffffff"},
                                {"reward": "Skin", "color": "#ffffff"}, {"reward": "Death", "color": "#ffffff"}],
                   "rotation": [{"angle": 90, "duration": 1}]})");
         // The number of sections and each reward on its own are fine; the rule broken concerns
         // the wheel as a whole, so the path names the list and not a section.
         for (json& section : levels["lottery"]["sections"]) section["reward"] = "Death";
     },
     {{"levels.json", "$.lottery.sections", "every section is Death"}}},
    {"WheelThatNeverSpins",
     [](json&, json& levels) {
         levels["lottery"] = json::parse(
             R"({"sections": [{"reward": "TenCoins", "color": "#ffffff"}, {"reward": "Slow", "color": "#ffffff"},
                                {"reward": "Skin", "color": "#ffffff"}, {"reward": "Death", "color": "#ffffff"}],
                   "rotation": [{"angle": 90, "duration": 1}]})");
         // An empty list differs from a missing lottery: leaving the whole wheel out brings the
         // default one, but a wheel that is given must have at least one step.
         levels["lottery"]["rotation"] = json::array();
     },
     {{"levels.json", "$.lottery.rotation", "a wheel spins by 1 to 32 steps, got 0"}}},
    {"WheelStepOfNoDuration",
     [](json&, json& levels) {
         levels["lottery"] = json::parse(
             R"({"sections": [{"reward": "TenCoins", "color": "#ffffff"}, {"reward": "Slow", "color": "#ffffff"},
                                {"reward": "Skin", "color": "#ffffff"}, {"reward": "Death", "color": "#ffffff"}],
                   "rotation": [{"angle": 90, "duration": 1}]})");
         levels["lottery"]["rotation"][0]["duration"] = 0;
     },
     {{"levels.json", "$.lottery.rotation[0].duration", "got 0"}}},
    {"NoTargetInAFlatLevel",
     [](json&, json& levels) { levels["flat"][0]["targets"] = json::array(); },
     {{"levels.json", "$.flat[0].targets", "1 to 5 targets, got 0"}}},
    {"FiveFacesInACube",
     [](json&, json& levels) { levels["cube"][0]["faces"].erase(5); },
     {{"levels.json", "$.cube[0].faces", "exactly 6 faces, got 5"}}},
    {"ObstacleCountFive",
     [](json&, json& levels) { FirstMark(levels)["obstacleCount"] = 5; },
     {{"levels.json", "$.mark[0].targets[0].obstacleCount", "must be between 0 and 4, got 5"}}},
    {"ObstacleCountAboveTheBodysSlots",
     [](json&, json& levels) { FirstMark(levels)["obstacleCount"] = 3; },
     {{"levels.json", "$.mark[0].targets[0].obstacleCount", "body \"woodMark\" has only 2 obstacle slots, got 3"}}},
    {"ObstacleCountAboveTheSlotsOfItsCubeFace",
     [](json&, json& levels) { levels["cube"][0]["faces"][2]["obstacleCount"] = 2; },
     {{"levels.json", "$.cube[0].faces[2].obstacleCount", "only 1 obstacle slot on face 2, got 2"}}},
    // A cube without a body cannot be struck, so its level could never be won; its faces add no echoes.
    {"CubeWithANullBody",
     [](json&, json& levels) {
         // Null is present but is not a name, so it gets a message of its own, unlike the next
         // case, where the key is erased and is reported as required.
         levels["cube"][1]["body"] = nullptr;
         // One obstacle on a face would have to be checked against the body's slots. With no body
         // there is nothing to check against, and the case expects no second error from it.
         levels["cube"][1]["faces"][0]["obstacleCount"] = 1;
     },
     {{"levels.json", "$.cube[1].body", "must be the name of a cube body (a cube without a body cannot be struck"}}},
    {"CubeWithoutABody",
     [](json&, json& levels) { levels["cube"][0].erase("body"); },
     {{"levels.json", "$.cube[0].body", "is required"}}},
    {"CubeBodyNotAName",
     [](json&, json& levels) { levels["cube"][0]["body"] = 3; },
     {{"levels.json", "$.cube[0].body", "must be the name of a cube body"}}},
    {"UnknownBody",
     [](json&, json& levels) { FirstMark(levels)["body"] = "pine"; },
     {{"levels.json", "$.mark[0].targets[0].body", "unknown body \"pine\""}}},
    {"UnknownCubeBody",
     [](json&, json& levels) { levels["cube"][0]["body"] = "box"; },
     {{"levels.json", "$.cube[0].body", "unknown body \"box\""}}},
    {"UnknownCurve",
     [](json&, json& levels) { FirstMark(levels)["rotation"][0]["curve"] = "bouncy"; },
     {{"levels.json", "$.mark[0].targets[0].rotation[0].curve", "unknown curve \"bouncy\""}}},
    {"BodyOfTheWrongKind",
     [](json&, json& levels) { levels["flat"][0]["targets"][0]["body"] = "woodMark"; },
     {{"levels.json", "$.flat[0].targets[0].body", "is a mark body, but a flat level needs a flat body"}}},
    {"CubeBodyOfTheWrongKind",
     [](json&, json& levels) { levels["cube"][0]["body"] = "log"; },
     {{"levels.json", "$.cube[0].body", "is a flat body"}}},
    {"KnifeRewardOutOfRange",
     [](json&, json& levels) { levels["mark"][0]["knifeReward"] = 63; },
     {{"levels.json", "$.mark[0].knifeReward", "must be between 0 and 62, got 63"}}},
    {"NegativeKnifeReward",
     [](json&, json& levels) { levels["flat"][0]["knifeReward"] = -1; },
     {{"levels.json", "$.flat[0].knifeReward", "must be between 0 and 62, got -1"}}},
    {"KnifeRewardFollowsTheCatalogueSize",
     [](json& knives, json& levels) {
         // Adds a 64th knife as a copy of knife 0, then renames and recolours it, since an equal
         // name or an equal look would be an error of its own. The highest index is now 63.
         knives["knives"].push_back(knives["knives"][0]);
         knives["knives"][63]["name"] = "Extra";
         knives["knives"][63]["handleColor"] = "#000000";
         // 63 was refused in KnifeRewardOutOfRange and is accepted here, while 64 on the cube
         // level is refused with the new limit in the message. The range thus comes from the
         // knives file that was loaded, not from a fixed number.
         levels["mark"][0]["knifeReward"] = 63;
         levels["cube"][0]["knifeReward"] = 64;
     },
     {{"levels.json", "$.cube[0].knifeReward", "must be between 0 and 63, got 64"}}},
    {"TooFewKnives",
     [](json& knives, json&) { knives["knives"].erase(62); },
     {{"knives.json", "$.knives", "at least 63 knives, got 62"}}},
    {"BadKnifeColour",
     [](json& knives, json&) { knives["knives"][4]["bladeColor"] = "#12345g"; },
     {{"knives.json", "$.knives[4].bladeColor", "six hexadecimal digits, got \"#12345g\""}}},
    {"ShortBodyColour",
     [](json&, json& levels) { levels["bodies"]["log"]["color"] = "#fff"; },
     {{"levels.json", "$.bodies.log.color", "got \"#fff\""}}},
    {"ZeroDuration",
     [](json&, json& levels) { FirstMark(levels)["rotation"][0]["duration"] = 0; },
     {{"levels.json", "$.mark[0].targets[0].rotation[0].duration", "must be greater than 0"}}},
    {"HitToBreakAsText",
     [](json&, json& levels) { FirstMark(levels)["hitToBreak"] = "3"; },
     {{"levels.json", "$.mark[0].targets[0].hitToBreak", "must be an integer, got a string"}}},
    {"HitToBreakZero",
     [](json&, json& levels) { levels["cube"][0]["faces"][3]["hitToBreak"] = 0; },
     {{"levels.json", "$.cube[0].faces[3].hitToBreak", "must be between 1 and 20, got 0"}}},
    {"HitToBreakFractional",
     [](json&, json& levels) { FirstMark(levels)["hitToBreak"] = 2.5; },
     {{"levels.json", "$.mark[0].targets[0].hitToBreak", "must be a whole number, got 2.5"}}},
    {"HugeReward",
     [](json&, json& levels) { levels["mark"][0]["reward"] = 18446744073709551615ull; },
     {{"levels.json", "$.mark[0].reward", "must be between 0 and 1000000, got 18446744073709551615"}}},
    {"HugeAngle",
     [](json&, json& levels) { FirstMark(levels)["rotation"][0]["angle"] = 1e300; },
     {{"levels.json", "$.mark[0].targets[0].rotation[0].angle", "at most 36000"}}},
    {"LevelsNotAnArray",
     [](json&, json& levels) { levels["cube"] = json::object(); },
     {{"levels.json", "$.cube", "must be an array, got an object"}}},
    {"TargetIsANumber",
     [](json&, json& levels) { levels["mark"][0]["targets"][1] = 7; },
     {{"levels.json", "$.mark[0].targets[1]", "must be an object, got an integer"}}},
    {"KnivesNotAList",
     [](json& knives, json&) { knives["knives"] = "many"; },
     {{"knives.json", "$.knives", "must be an array, got a string"}}},
    {"EmptyModeList",
     [](json&, json& levels) { levels["flat"] = json::array(); },
     {{"levels.json", "$.flat", "at least one level"}}},
    {"MissingMode", [](json&, json& levels) { levels.erase("mark"); }, {{"levels.json", "$.mark", "is required"}}},
    {"MisspelledOptionalField",
     [](json&, json& levels) { FirstMark(levels)["experiance"] = 5; },
     {{"levels.json", "$.mark[0].targets[0].experiance", "unknown field"}}},
    {"BodyOnACubeFace",
     [](json&, json& levels) { levels["cube"][0]["faces"][0]["body"] = "crate"; },
     {{"levels.json", "$.cube[0].faces[0].body", "unknown field"}}},
    {"KnifeInTheWrongSection",
     [](json& knives, json&) { knives["knives"][45]["section"] = "common"; },
     {{"knives.json", "$.knives[45].section", "knife 45 must be in section \"lottery\", got \"common\""}}},
    {"UnknownKnifeShape",
     [](json& knives, json&) { knives["knives"][0]["shape"] = "spoon"; },
     {{"knives.json", "$.knives[0].shape", "must be one of \"classic\""}}},
    // Found by the fuzzer: a key with a line break split the problem over two lines of validate's output.
    {"KeyWithALineBreak",
     [](json& knives, json&) {
         // The value is copied to the odd key before the old key goes, so the knife has one
         // unknown field and one missing field, reported in that order. The expected path shows
         // the line break as a backslash and an n, which keeps the problem on one line.
         json& knife = knives["knives"][0];
         knife["h\ndleColor"] = knife["handleColor"];
         knife.erase("handleColor");
     },
     {{"knives.json", "$.knives[0].h\\ndleColor", "unknown field"},
      {"knives.json", "$.knives[0].handleColor", "is required"}}},
    {"NameWithATab",
     [](json&, json& levels) { FirstMark(levels)["body"] = "wood\tMark"; },
     {{"levels.json", "$.mark[0].targets[0].body", "unknown body \"wood\\tMark\""}}},
    {"DuplicateKnifeName",
     [](json& knives, json&) { knives["knives"][9]["name"] = "Knife 2"; },
     {{"knives.json", "$.knives[9].name", "already the name of knife 2"}}},
    {"DuplicateKnifeLook",
     [](json& knives, json&) {
         // Blade colour and shape taken from knife 2 are enough to make knife 10 look the same;
         // the names still differ. The error belongs to the whole knife, so its path stops at the
         // element.
         knives["knives"][10]["bladeColor"] = knives["knives"][2]["bladeColor"];
         knives["knives"][10]["shape"] = knives["knives"][2]["shape"];
     },
     {{"knives.json", "$.knives[10]", "looks the same as knife 2"}}},
    {"ObstacleRotationNotThreeAngles",
     [](json& knives, json&) {
         // Two numbers in braces become the array [0, 90], one angle short. The complaint is about
         // the length and is made on the list itself.
         knives["knives"][0]["obstacleRotation"] = {0, 90};
     },
     {{"knives.json", "$.knives[0].obstacleRotation", "three angles"}}},
    {"CurveNotEndingAtOne",
     [](json&, json& levels) { levels["curves"]["easeInOut"][1]["value"] = 0.5; },
     {{"levels.json", "$.curves.easeInOut", "must give 0 at time 0 and 1 at time 1"}}},
    {"CurveWithBadTangentIsReportedOnce",
     [](json&, json& levels) { levels["curves"]["easeInOut"][0]["outTangent"] = "steep"; },
     {{"levels.json", "$.curves.easeInOut[0].outTangent", "a number or \"inf\""}}},
    {"CubeBodyWithFiveSlotGroups",
     [](json&, json& levels) { levels["bodies"]["crate"]["obstacleSlots"].erase(5); },
     {{"levels.json", "$.bodies.crate.obstacleSlots", "exactly 6 groups"}}},
    {"RepeatedAngleIsReportedOncePerRepeat",
     [](json&, json& levels) {
         // Three equal angles form three pairs but only two repeats. Each repeat is reported once,
         // at its own index, so elements 1 and 2 appear and element 0 does not.
         levels["bodies"]["log"]["obstacleSlots"] = {60, 60, 60};
     },
     {{"levels.json", "$.bodies.log.obstacleSlots[1]", "repeats the angle 60"},
      {"levels.json", "$.bodies.log.obstacleSlots[2]", "repeats the angle 60"}}},
    // Once 499,500 problems; the length is checked before the angles it bounds.
    {"AThousandEqualAnglesAreOneLengthProblemAndTheRepeatsOfTheFirstEight",
     [](json&, json& levels) { levels["bodies"]["log"]["obstacleSlots"] = std::vector<int>(1000, 60); },
     {{"levels.json", "$.bodies.log.obstacleSlots", "1 to 8 angles, got 1000"},
      {"levels.json", "$.bodies.log.obstacleSlots[1]", "repeats the angle 60"},
      {"levels.json", "$.bodies.log.obstacleSlots[2]", "repeats the angle 60"},
      {"levels.json", "$.bodies.log.obstacleSlots[3]", "repeats the angle 60"},
      {"levels.json", "$.bodies.log.obstacleSlots[4]", "repeats the angle 60"},
      {"levels.json", "$.bodies.log.obstacleSlots[5]", "repeats the angle 60"},
      {"levels.json", "$.bodies.log.obstacleSlots[6]", "repeats the angle 60"},
      {"levels.json", "$.bodies.log.obstacleSlots[7]", "repeats the angle 60"}}},
    {"TargetsPastTheLimitAreNotChecked",
     [](json&, json& levels) {
         // Fills the list to the limit of five with good targets first, so that everything wrong
         // lies beyond it.
         auto& targets = levels["mark"][0]["targets"];
         while (targets.size() < 5) targets.push_back(targets[1]);
         // Each of these names a body that does not exist. If the loader went on past the fifth
         // target there would be 1000 more errors; the case expects just the length, 5 + 1000 =
         // 1005.
         for (int i = 0; i < 1000; ++i) targets.push_back({{"body", "nowhere"}});
     },
     {{"levels.json", "$.mark[0].targets", "1 to 5 targets, got 1005"}}},
    {"FacesPastSixAreNotChecked",
     [](json&, json& levels) {
         // The fixture's six faces stay good and 1000 bad ones follow, each with a hitToBreak
         // below the minimum of 1. Only the total of 1006 may be reported.
         for (int i = 0; i < 1000; ++i) levels["cube"][0]["faces"].push_back({{"hitToBreak", 0}});
     },
     {{"levels.json", "$.cube[0].faces", "exactly 6 faces, got 1006"}}},
    {"NineSlotsInAGroup",
     [](json&, json& levels) { levels["bodies"]["log"]["obstacleSlots"] = {10, 20, 30, 40, 50, 60, 70, 80, 100}; },
     {{"levels.json", "$.bodies.log.obstacleSlots", "1 to 8 angles, got 9"}}},
    {"AppleUnderAnObstacle",
     [](json&, json& levels) { levels["bodies"]["woodMark"]["appleSlots"] = {185}; },
     {{"levels.json", "$.bodies.woodMark.appleSlots[0]", "within 10 degrees of the obstacle slot at 180"}}},
    {"SlotAngleOf360",
     [](json&, json& levels) { levels["bodies"]["log"]["giftSlots"] = {360}; },
     {{"levels.json", "$.bodies.log.giftSlots[0]", "below 360"}}},
    {"NoMaterial",
     [](json&, json& levels) { levels["bodies"]["log"]["material"] = "paper"; },
     {{"levels.json", "$.bodies.log.material", "must be one of \"wood\", \"metal\", \"stone\", \"ice\""}}},
    {"EdgeSizeOnAMark",
     [](json&, json& levels) { levels["bodies"]["woodMark"]["edgeSize"] = 2; },
     {{"levels.json", "$.bodies.woodMark.edgeSize", "unknown field"}}},
};

// Runs the test once for each row. The last argument takes the test name from the row, so a
// failure reads as the broken rule and not as a number.
INSTANTIATE_TEST_SUITE_P(Cases, BrokenContent, testing::ValuesIn(BrokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& paramInfo) { return paramInfo.param.name; });

// Puts five mistakes into two files and compares the complete lines, so this is where the full
// wording, including the allowed ranges, is pinned. The order expected is the knives file first,
// then the levels file by mode: mark, cube, flat. It does not depend on where the keys stand in
// the written text, as a nlohmann::json object keeps its keys sorted, which puts cube before mark.
TEST(ContentLoader, CollectsEveryErrorOfAFileInFileOrder) {
    json knives = ContentFixture::ValidKnives();
    json levels = ContentFixture::ValidLevels();
    knives["knives"][3]["bladeLength"] = -1;
    FirstMark(levels)["obstacleCount"] = 7;
    levels["mark"][0]["targets"][1]["body"] = "nowhere";
    // The outer braces make an array of one step and the inner pairs make that step an object. The
    // angle is fine, so only the duration of rotation[0] is reported.
    levels["cube"][0]["faces"][4]["rotation"] = {{{"angle", 90}, {"duration", -2}}};
    levels["flat"][0]["reward"] = "lots";
    ContentFixture fixture;
    const ContentLoadResult result = LoadContent(fixture.Write(knives, levels));
    std::vector<std::string> lines;
    for (const ContentError& error : result.Errors) {
        lines.push_back(FormatError(error));
    }
    EXPECT_THAT(lines,
                testing::ElementsAre(
                    "knives.json: $.knives[3].bladeLength: must be greater than 0 and at most 3, got -1",
                    "levels.json: $.mark[0].targets[0].obstacleCount: must be between 0 and 4, got 7",
                    "levels.json: $.mark[0].targets[1].body: unknown body \"nowhere\"; bodies are declared in $.bodies",
                    "levels.json: $.cube[0].faces[4].rotation[0].duration: must be greater than 0 and at most 600, "
                    "got -2",
                    "levels.json: $.flat[0].reward: must be an integer, got a string"));
}

// One row for a file that is broken as a whole, before its fields can be looked at. The name
// follows the same rules as in BrokenCase, as it also ends up in a test name.
struct FileCase {
    std::string name;
    std::string fileName;  // written as text in place of the valid file; empty text with remove = true deletes it
    std::string text;
    bool remove;
    std::string reason;
};

// Keeps failure output to the row's name. Some rows hold texts of 100,000 characters or more,
// which should not land in a log.
void PrintTo(const FileCase& fileCase, std::ostream* out) { *out << fileCase.name; }

class BrokenFile : public testing::TestWithParam<FileCase> {};

// Whatever a file holds, the loader answers with an error on the whole file ("$") and checks the other file.
TEST_P(BrokenFile, IsReportedWithoutStoppingTheOtherFile) {
    const FileCase& fileCase = GetParam();
    ContentFixture fixture;
    json levels = ContentFixture::ValidLevels();
    FirstMark(levels)["obstacleCount"] = 9;  // so the other file's check is seen to still run
    // Writes a full set of files first, then one of them is removed or overwritten, so everything
    // else in the folder is as the loader expects. When levels.json is the broken file, the
    // obstacleCount of 9 is overwritten with it.
    fixture.Write(ContentFixture::ValidKnives(), levels);
    if (fileCase.remove) {
        std::filesystem::remove(fixture.Dir() / fileCase.fileName);
    } else {
        fixture.WriteText(fileCase.fileName, fileCase.text);
    }
    const ContentLoadResult result = LoadContent(fixture.Dir());
    ASSERT_FALSE(result.Errors.empty());
    const ContentError& first = result.Errors.front();
    EXPECT_EQ(first.File, fileCase.fileName) << AllErrors(result);
    EXPECT_EQ(first.Path, "$");
    EXPECT_THAT(first.Reason, HasSubstr(fileCase.reason));
    // EscapeInvalidUtf8 changes only text that is not UTF-8, so getting the same text back shows
    // there was nothing to escape. It matters for the rows with a stray \xff byte, which the
    // parser's message might otherwise quote.
    EXPECT_EQ(platform::EscapeInvalidUtf8(first.Reason), first.Reason) << "the reason is valid UTF-8";
    EXPECT_LT(first.Reason.size(), 400u) << "the reason quotes the file, it does not copy it";
    if (fileCase.fileName == "knives.json") {
        // With the knives file unreadable there must be its own error and the planted one from
        // levels.json, and no more. In particular the fixture's knifeReward of 3 is not reported
        // as out of range just because no catalogue was loaded.
        ASSERT_EQ(result.Errors.size(), 2u) << AllErrors(result);
        EXPECT_EQ(result.Errors[1].Path, "$.mark[0].targets[0].obstacleCount");
    } else {
        // The knives file is untouched and good in these rows, so the broken levels file accounts
        // for the only error.
        EXPECT_EQ(result.Errors.size(), 1u) << AllErrors(result);
    }
}

// Texts with a NUL byte are built with an explicit length, since a std::string made from a plain
// literal ends at the first NUL; a changed text needs its length counted again. The
// DeeplyNestedInAField row sits just over the limit: two objects and 63 arrays make 65 levels. In
// NotUtf8 the ten characters before the bad byte put it at column 11.
const std::vector<FileCase> FileCases = {
    {"LevelsMissing", "levels.json", "", true, "does not exist"},
    {"KnivesMissing", "knives.json", "", true, "does not exist"},
    {"NotJson", "levels.json", "levels: [1, 2]", false, "not valid JSON: parse error at line 1, column 1"},
    {"EmptyFile", "knives.json", "", false, "not valid JSON"},
    {"TruncatedJson", "levels.json", "{\"mark\": [", false, "not valid JSON"},
    {"NumberTooLargeForJson", "levels.json", "{\"mark\": 1e400}", false, "not valid JSON"},
    {"DeeplyNested", "levels.json", std::string(100000, '['), false, "nested deeper than 64 levels"},
    {"DeeplyNestedAndClosed", "knives.json", std::string(100000, '[') + std::string(100000, ']'), false,
     "nested deeper than 64 levels"},
    {"DeeplyNestedInAField", "levels.json",
     "{\"curves\": {\"bent\": " + std::string(63, '[') + std::string(63, ']') + "}}", false,
     "nested deeper than 64 levels"},
    {"NotUtf8", "levels.json", "{\"mark\": [\xff]}", false, "not valid JSON: parse error at line 1, column 11"},
    {"LongBrokenString", "knives.json", "{\"knives\": \"" + std::string(100000, 'k') + "\xff\"}", false,
     "last read: '...kkkkkkkk"},
    {"BinaryGarbage", "knives.json", std::string("\x00\xff\xfe\x01", 4), false, "not valid JSON"},
    {"TopLevelArray", "levels.json", "[]", false, "must be an object, got an array"},
    {"TopLevelNull", "knives.json", "null", false, "must be an object, got null"},
    // The parser would end the text at the NUL and read only what stands before it.
    {"NulAfterTheDocument", "levels.json", std::string("{\"mark\": []}\0{\"cube\": [", 23), false,
     "not valid JSON: a NUL byte at line 1, column 13; content files are UTF-8 text"},
    {"NulInAComment", "knives.json", std::string("{\n  // a note\0\n  \"knives\": []\n}", 31), false,
     "not valid JSON: a NUL byte at line 2, column 12"},
};

INSTANTIATE_TEST_SUITE_P(Cases, BrokenFile, testing::ValuesIn(FileCases),
                         [](const testing::TestParamInfo<FileCase>& paramInfo) { return paramInfo.param.name; });

// No fixture here, as the folder must not exist. Three files are reported, each by itself;
// shop.json is not among them because it is optional, and its absence is no error.
TEST(ContentLoader, FolderThatDoesNotExistReportsEveryFile) {
    const ContentLoadResult result = LoadContent("/nonexistent/knife-content");
    ASSERT_EQ(result.Errors.size(), 3u) << AllErrors(result);
    EXPECT_EQ(FormatError(result.Errors[0]),
              "knives.json: $: cannot read the file: it does not exist in /nonexistent/knife-content");
    EXPECT_EQ(result.Errors[1].File, "levels.json");
    EXPECT_EQ(result.Errors[2].File, "dailygifts.json");
}

// `text` with `"key":0,` written before the nth (from 0) `"key":` in it.
std::string WithKeyRepeated(const std::string& text, const std::string& key, int nth) {
    // With the quotes and the colon included, the search finds keys only: "reward" does not match
    // inside "knifeReward", nor does a value such as "flat". It relies on the compact form of
    // dump(), which puts no space before or after the colon.
    const std::string quoted = "\"" + key + "\":";
    std::size_t at = text.find(quoted);
    // Each round starts one character past the last find, or the same place would be found again.
    // Once the key runs out the loop stops, so a search never starts from npos + 1, which would
    // wrap round to 0.
    for (int i = 0; i < nth && at != std::string::npos; ++i) at = text.find(quoted, at + 1);
    // Makes a misspelt key or too high an nth fail the test visibly. The text is then returned
    // unchanged, because substr with npos as its start would throw.
    EXPECT_NE(at, std::string::npos) << key;
    return at == std::string::npos ? text : text.substr(0, at) + quoted + "0," + text.substr(at);
}

// The parser keeps one of two equal keys; the other value must not vanish without a word.
TEST(ContentLoader, AKeyGivenTwiceInAnObjectIsAProblemAtItsPath) {
    // dump() writes object keys in sorted order, and the nth values below depend on that. Cube
    // comes before flat and mark, so hitToBreak number 4, counted from 0, is in face 4 of the
    // first cube level, and reward number 1 belongs to the second cube level.
    const std::string knives = ContentFixture::ValidKnives().dump();
    const std::string levels = ContentFixture::ValidLevels().dump();
    struct Case {
        const char* name;
        std::string file;
        std::string text;
        std::string expected;
    };
    // The end of the message shared by all cases, so each row spells out only the file and the
    // path.
    const std::string twice = ": is given more than once; only one value of a field can be kept, so give it once";
    const Case cases[] = {
        {"top level", "levels.json", WithKeyRepeated(levels, "flat", 0), "levels.json: $.flat" + twice},
        {"in an array of objects", "levels.json", WithKeyRepeated(levels, "hitToBreak", 4),
         "levels.json: $.cube[0].faces[4].hitToBreak" + twice},
        {"after nested arrays", "levels.json", WithKeyRepeated(levels, "reward", 1),
         "levels.json: $.cube[1].reward" + twice},
        {"in the second element of an array", "knives.json", WithKeyRepeated(knives, "name", 1),
         "knives.json: $.knives[1].name" + twice},
        {"written with an escape", "knives.json", "{\"kn\\u0069ves\": []," + knives.substr(1),
         "knives.json: $.knives" + twice},
        {"three times", "dailygifts.json", R"({"gifts": [{"coins": 5, "coins": 6, "coins": 50}]})",
         "dailygifts.json: $.gifts[0].coins" + twice},
        {"in the shop", "shop.json", R"({"price": 250, "sections": {}, "price": 10})", "shop.json: $.price" + twice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentFixture fixture;
        fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels());
        fixture.WriteText(c.file, c.text);
        const ContentLoadResult result = LoadContent(fixture.Dir());
        const std::vector<std::string> lines = FormatErrors(result);
        // Counts the one expected line and ignores others, because the value kept for the repeated
        // key may break a rule of its own. Exactly one is required even when the key is given
        // three times.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), c.expected), 1) << AllErrors(result);
        EXPECT_FALSE(result.IsValid());
    }
}

// A link in place of a content file is followed; one that cannot be followed is named for what it is, also for
// the optional shop, which must not fall back to the default layout on a file that is there.
TEST(ContentLoader, ALinkThatCannotBeFollowedIsNamedAsSuch) {
    // The rows cover both an optional and two required files, so the way a link is judged is the
    // same for each.
    struct Case {
        std::string file;
        bool loop;  // else a link to nothing
        std::string expected;
    };
    const Case cases[] = {
        {"shop.json", true, "shop.json: $: cannot read the file: it is a loop of symbolic links"},
        {"shop.json", false, "shop.json: $: cannot read the file: it is a symbolic link to a file that does not exist"},
        {"levels.json", true, "levels.json: $: cannot read the file: it is a loop of symbolic links"},
        {"dailygifts.json", false,
         "dailygifts.json: $: cannot read the file: it is a symbolic link to a file that does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ContentFixture fixture;
        fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels());
        // The name has to be free before a link can be made there, as create_symlink fails on an
        // existing path. remove does not mind if the file is not there.
        std::filesystem::remove(fixture.Dir() / c.file);
        if (c.loop) {
            // Two links that point at each other, the content file to other.json and back. The
            // targets are plain names, which are resolved in the link's own folder, so the loop
            // stays inside the fixture.
            std::filesystem::create_symlink("other.json", fixture.Dir() / c.file);
            std::filesystem::create_symlink(c.file, fixture.Dir() / "other.json");
        } else {
            std::filesystem::create_symlink("nowhere.json", fixture.Dir() / c.file);
        }
        const ContentLoadResult result = LoadContent(fixture.Dir());
        // The whole list must be this one line. For the shop that means the dangling link counts
        // as a file that is there but cannot be read, not as a missing one.
        EXPECT_THAT(FormatErrors(result), testing::ElementsAre(c.expected));
    }
}

TEST(ContentLoader, ALinkToAContentFileIsRead) {
    ContentFixture fixture;
    fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels());
    // The real file moves to another name and a link takes its place, so the content can only be
    // reached through the link. The two gifts counted below show that it was read and not just
    // tolerated.
    std::filesystem::rename(fixture.Dir() / "dailygifts.json", fixture.Dir() / "gifts-of-the-week.json");
    std::filesystem::create_symlink("gifts-of-the-week.json", fixture.Dir() / "dailygifts.json");
    const ContentLoadResult result = LoadContent(fixture.Dir());
    EXPECT_TRUE(result.IsValid()) << AllErrors(result);
    EXPECT_EQ(result.Content.DailyGifts.size(), 2u);
}

// A directory exists under the right name, so this is neither the missing-file case nor a parse
// error. The reason has to say so, and the other files must add no errors.
TEST(ContentLoader, DirectoryInPlaceOfAFile) {
    ContentFixture fixture;
    fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels());
    std::filesystem::remove(fixture.Dir() / "levels.json");
    std::filesystem::create_directory(fixture.Dir() / "levels.json");
    const ContentLoadResult result = LoadContent(fixture.Dir());
    ASSERT_EQ(result.Errors.size(), 1u) << AllErrors(result);
    EXPECT_EQ(FormatError(result.Errors[0]), "levels.json: $: cannot read the file: it is not a regular file");
}

TEST(ContentLoader, CommentsAreAllowed) {
    ContentFixture fixture;
    fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels());
    // Both comment styles stand before an otherwise good document. WriteText is used because a
    // json value cannot hold comments.
    fixture.WriteText("levels.json", "// tuned after play tests\n/* block */\n" + ContentFixture::ValidLevels().dump());
    const ContentLoadResult result = LoadContent(fixture.Dir());
    EXPECT_TRUE(result.IsValid()) << AllErrors(result);
}

// Compares the entire output, so line breaks, order and the closing count are all fixed here. The
// return value is 1 for content with problems and 0 for good content, as the last test shows.
TEST(RunValidate, PrintsEveryErrorAndFailsOnBrokenContent) {
    ContentFixture fixture;
    json levels = ContentFixture::ValidLevels();
    FirstMark(levels)["obstacleCount"] = 7;
    levels["cube"][0]["faces"].erase(5);
    fixture.Write(ContentFixture::ValidKnives(), levels);
    std::ostringstream out;
    EXPECT_EQ(RunValidate(fixture.Dir(), out), 1);
    EXPECT_EQ(out.str(),
              "levels.json: $.mark[0].targets[0].obstacleCount: must be between 0 and 4, got 7\n"
              "levels.json: $.cube[0].faces: a cube level must hold exactly 6 faces, got 5\n"
              "2 problems found in " +
                  fixture.Dir().string() + "\n");
}

// Checks the cap on listed errors together with the count of those left out. Two bad colours on
// each of 63 knives make 126 problems and one obstacleCount makes 127.
TEST(RunValidate, ListsTheFirstHundredProblemsAndCountsTheRest) {
    ContentFixture fixture;
    json knives = ContentFixture::ValidKnives();
    // Every knife gets the same two bad colours. The total checked below leaves no room for "looks
    // the same" errors, so knives whose colours cannot be read are not compared by look.
    for (int index = 0; index < 63; ++index) {
        knives["knives"][index]["bladeColor"] = "red";
        knives["knives"][index]["handleColor"] = "blue";
    }
    json levels = ContentFixture::ValidLevels();
    FirstMark(levels)["obstacleCount"] = 7;  // found last, so not listed
    fixture.Write(knives, levels);

    const ContentLoadResult result = LoadContent(fixture.Dir());
    // The list stops at the limit but counting goes on: 126 - 100 + 1 = 27 are left unlisted. With
    // two errors to a knife, blade before handle, the hundredth is the handle of knife 49.
    ASSERT_EQ(result.Errors.size(), MaximumListedErrors);
    EXPECT_EQ(result.UnlistedErrorCount, 63u * 2 - MaximumListedErrors + 1);
    EXPECT_EQ(result.Errors.back().Path, "$.knives[49].handleColor");

    std::ostringstream out;
    // RunValidate takes the folder and loads it again by itself; the result above is only used for
    // the checks on the struct.
    EXPECT_EQ(RunValidate(fixture.Dir(), out), 1);
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // One hundred listed problems, one line for the rest and one for the total. The last two are
    // therefore at the indexes MaximumListedErrors and MaximumListedErrors + 1, and the total
    // counts all 127, not just those shown.
    ASSERT_EQ(lines.size(), MaximumListedErrors + 2);
    EXPECT_EQ(lines[0],
              "knives.json: $.knives[0].bladeColor: must be a colour \"#rrggbb\" of six hexadecimal "
              "digits, got \"red\"");
    EXPECT_EQ(lines[MaximumListedErrors], "\u2026 and 27 more problems");
    EXPECT_EQ(lines[MaximumListedErrors + 1], "127 problems found in " + fixture.Dir().string());
}

// The counterpart to the failing runs: the return value is 0 and the summary counts what was
// loaded. Its numbers are the fixture's sizes, so adding a level, body or curve there changes this
// line as well.
TEST(RunValidate, SucceedsOnValidContent) {
    ContentFixture fixture;
    fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels());
    std::ostringstream out;
    EXPECT_EQ(RunValidate(fixture.Dir(), out), 0);
    EXPECT_THAT(out.str(), HasSubstr("is valid: 1 mark, 2 cube and 1 flat levels, 3 bodies, 1 curves, 63 knives"));
}

}  // namespace
