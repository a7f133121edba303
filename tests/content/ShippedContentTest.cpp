/*
 * Runs the validator over the shipped content and checks the loaded levels and knives against
 * rules of fairness and variety. Shipped loads the directory once for the tests that read it, and
 * Modes copies its mark, cube and flat levels into one common form, so the same loops cover all
 * three. The test of warnings edits temporary copies of the directory and validates those, leaving
 * the shipped files untouched.
 */
#include "content/ContentLoader.h"
#include "content/KnivesFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <tuple>

// Checks of the content the game ships: it must load cleanly, and the levels must stay fair as designers tune them.

namespace {

const ContentLoadResult& Shipped() {
    // Loaded on the first call and kept until the program ends, so references into it stay valid
    // across tests. The result is kept even if it holds errors; LoadsWithoutErrors is the test
    // that reports them.
    static const ContentLoadResult result = LoadContent(KNIFE_SOURCE_CONTENT_DIR);
    return result;
}

// The three lists run in parallel: the same index in each is the same level. A knife reward of 0
// means that the level gives no knife.
struct ModeLevels {
    std::string mode;
    std::vector<std::vector<TargetConfigData>> levels;
    std::vector<int> rewards;
    std::vector<int> knifeRewards;
};

// Returns fresh copies on each call; the range-for loops below keep the temporary vector alive
// while they walk it.
std::vector<ModeLevels> Modes() {
    const ContentData& content = Shipped().Content;
    ModeLevels mark{"mark", {}, {}, {}};
    for (const auto& level : content.MarkLevels) {
        mark.levels.push_back(level.Marks);
        mark.rewards.push_back(level.Reward);
        mark.knifeRewards.push_back(level.KnifeReward);
    }
    ModeLevels cube{"cube", {}, {}, {}};
    for (const auto& level : content.CubeLevels) {
        cube.levels.push_back(level.Cubes);
        cube.rewards.push_back(level.Reward);
        cube.knifeRewards.push_back(level.KnifeReward);
    }
    ModeLevels flat{"flat", {}, {}, {}};
    for (const auto& level : content.FlatLevels) {
        flat.levels.push_back(level.Flats);
        flat.rewards.push_back(level.Reward);
        flat.knifeRewards.push_back(level.KnifeReward);
    }
    return {mark, cube, flat};
}

int TotalHits(const std::vector<TargetConfigData>& targets) {
    int total = 0;
    for (const auto& target : targets) total += target.HitToBreak;
    return total;
}

// The highest count on a single target, not the sum: counts of 1, 4 and 2 give 4. An empty list
// gives 0.
int MostObstacles(const std::vector<TargetConfigData>& targets) {
    int most = 0;
    for (const auto& target : targets) most = std::max(most, target.ObstacleCount);
    return most;
}

TEST(ShippedContent, LoadsWithoutErrors) {
    std::ostringstream out;
    // Warnings leave the return value at 0, so the output has to be searched for them separately.
    EXPECT_EQ(RunValidate(KNIFE_SOURCE_CONTENT_DIR, out), 0) << out.str();
    EXPECT_EQ(out.str().find("warning:"), std::string::npos) << out.str();
    EXPECT_TRUE(Shipped().Warnings.empty());
    EXPECT_GE(Shipped().Content.Knives.size(), static_cast<std::size_t>(MinimumKnifeCount));
}

// A last level short of the hardest shape is valid, and validate says so as a warning with its path: the rule of
// the shipped curve lives in the validator, where a designer meets it.
TEST(ShippedContent, ALastLevelShortOfTheHardestIsAWarningOfValidate) {
    struct Case {
        const char* name;
        std::function<void(nlohmann::json&)> edit;
        std::string warning;  // empty: none
    };
    // The return type is spelled out because a lambda would otherwise return a copy, and the edits
    // would not reach the document.
    const auto lastOf = [](nlohmann::json& levels, const char* mode) -> nlohmann::json& { return levels[mode].back(); };
    // Ends inside an open bracket, which the text of each case goes on from and closes.
    const std::string hardest =
        ": the last level is played again and again once it is won, so it should be the "
        "hardest of its mode (";
    // The paths name index 49, so they hold for modes of fifty levels; a change in the number of
    // levels means changing these strings.
    const Case cases[] = {
        {"shipped", [](nlohmann::json&) {}, ""},
        {"three mark targets",
         [&](nlohmann::json& levels) {
             // Keeps targets 0 to 2. One of them gets 4 obstacles, so the number of targets is the
             // only thing that falls short and the count in the message is known.
             nlohmann::json& level = lastOf(levels, "mark");
             nlohmann::json& targets = level["targets"];
             targets.erase(targets.begin() + 3, targets.end());
             targets[0]["obstacleCount"] = 4;
             // The apples and the box on the targets that remain.
             level["appleIndexes"] = {0, 1};
             level["giftIndex"] = 2;
         },
         "warning: levels.json: $.mark[49]" + hardest +
             "5 targets, one with 4 obstacle knives); it has 3 targets and at most 4 obstacle knives"},
        {"flat obstacles capped",
         [&](nlohmann::json& levels) {
             // Only counts above 2 are lowered and no target is removed, so here the warning comes
             // from the obstacles alone.
             for (nlohmann::json& target : lastOf(levels, "flat")["targets"])
                 target["obstacleCount"] = std::min(target["obstacleCount"].get<int>(), 2);
         },
         "warning: levels.json: $.flat[49]" + hardest +
             "5 targets, one with 4 obstacle knives); it has 5 targets and at most 2 obstacle knives"},
        {"cube without obstacles",
         [&](nlohmann::json& levels) {
             // A cube level keeps its configs under "faces", and its warning speaks of obstacles
             // only, with no number of targets.
             for (nlohmann::json& face : lastOf(levels, "cube")["faces"]) face["obstacleCount"] = 0;
         },
         "warning: levels.json: $.cube[49]" + hardest +
             "a face with 4 obstacle knives); it has at most 0 obstacle knives"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // mkdtemp replaces the six X characters in place with a unique ending, so it needs a
        // writable buffer, and the path is taken from the string afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "knife-shipped-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        const std::filesystem::path dir = pattern;
        for (const auto& entry : std::filesystem::directory_iterator(KNIFE_SOURCE_CONTENT_DIR))
            std::filesystem::copy(entry.path(), dir / entry.path().filename());
        std::ifstream in(dir / "levels.json");
        // The arguments after the stream mean no callback, exceptions on bad JSON, and comments
        // ignored. The rewritten file therefore has no comments.
        nlohmann::json levels = nlohmann::json::parse(in, nullptr, true, true);
        in.close();
        c.edit(levels);
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before the validator reads it.
        std::ofstream(dir / "levels.json", std::ios::trunc) << levels.dump(2);

        std::ostringstream out;
        EXPECT_EQ(RunValidate(dir, out), 0) << out.str();
        const std::string text = out.str();
        if (c.warning.empty()) {
            EXPECT_EQ(text.find("warning:"), std::string::npos) << text;
        } else {
            // The added newline makes the warning match up to the end of its line, so extra words
            // after it would fail.
            EXPECT_NE(text.find(c.warning + "\n"), std::string::npos) << text;
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;  // the warning and the summary
        }
        std::filesystem::remove_all(dir);
    }
}

// The first level of a mode teaches the game: no obstacles, few hits, and a target that turns one way at a steady,
// readable pace, so well-timed taps always win it.
TEST(ShippedContent, FirstLevelOfEveryModeIsGentle) {
    for (const ModeLevels& mode : Modes()) {
        ASSERT_FALSE(mode.levels.empty()) << mode.mode;
        const auto& first = mode.levels.front();
        for (std::size_t target = 0; target < first.size(); ++target) {
            const TargetConfigData& config = first[target];
            const std::string where = mode.mode + " level 0 target " + std::to_string(target);
            EXPECT_EQ(config.ObstacleCount, 0) << where;
            EXPECT_GE(config.HitToBreak, 3) << where;
            EXPECT_LE(config.HitToBreak, 5) << where;
            // Stops the test here, since reading the front of an empty list below would be
            // undefined.
            ASSERT_FALSE(config.RotateDefinitions.empty()) << where << " must turn";
            const float direction = config.RotateDefinitions.front().Angle;
            for (const RotateStepData& step : config.RotateDefinitions) {
                // The angle turned per unit of duration, without its sign: -180 over 1.5 gives
                // 120, which is within 90 to 180.
                const float speed = std::fabs(step.Angle) / step.Duration;
                EXPECT_GE(speed, 90.0f) << where;
                EXPECT_LE(speed, 180.0f) << where;
                // The product is positive only when both angles have the same sign: -90 and -45
                // pass, 90 and -45 fail, and so does a step of 0.
                EXPECT_GT(step.Angle * direction, 0.0f) << where << " must keep one direction";
                // Halfway through the step's time the curve must be halfway through its turn, as a
                // straight line is.
                EXPECT_NEAR(step.EaseCurve.Evaluate(0.5f), 0.5f, 1e-4f) << where << " must turn at a steady pace";
            }
        }
    }
}

TEST(ShippedContent, LevelsGetHarderAndPayMore) {
    for (const ModeLevels& mode : Modes()) {
        // Ensures that the first and last levels exist and are different ones before they are
        // compared.
        ASSERT_GE(mode.levels.size(), 10u) << mode.mode;
        const auto& first = mode.levels.front();
        const auto& last = mode.levels.back();
        EXPECT_GT(TotalHits(last), TotalHits(first)) << mode.mode;
        EXPECT_EQ(MostObstacles(last), 4) << mode.mode;
        // Starts at 1 because each reward is compared with the one before it. Equal rewards are
        // allowed, a drop is not.
        for (std::size_t level = 1; level < mode.rewards.size(); ++level) {
            EXPECT_GE(mode.rewards[level], mode.rewards[level - 1]) << mode.mode << " level " << level;
        }
        // The entries of a cube level are the faces of a cube, so limits on the number of targets
        // apply to the other two modes only.
        if (mode.mode != "cube") {
            EXPECT_LE(first.size(), 3u) << mode.mode;
            EXPECT_EQ(last.size(), 5u) << mode.mode;
        }
        int knifeLevels = 0;
        for (int knife : mode.knifeRewards) {
            if (knife != 0) {
                ++knifeLevels;
                // An index that belongs to no section fails as well, because an empty optional
                // equals no section.
                EXPECT_EQ(SectionOfIndex(knife), KnifeSection::Common) << mode.mode << " gives knife " << knife;
            }
        }
        EXPECT_GE(knifeLevels, 1) << mode.mode;
    }
}

// A knife handed out twice would show the reward screen for a knife already owned: every level knife is a
// different one, none is a daily gift, and the last level of a mode, which is replayed after it is won, gives none.
// A player meets a new one at least every six levels until the last few.
TEST(ShippedContent, EveryLevelKnifeIsNewToThePlayer) {
    // Shared by the three modes and filled with the daily gifts first, so a clash between modes or
    // with a gift is found as well as one within a mode.
    std::set<int> given;
    for (const DailyGiftData& gift : Shipped().Content.DailyGifts)
        if (gift.Kind == DailyGiftKind::Knife) given.insert(gift.KnifeIndex);
    for (const ModeLevels& mode : Modes()) {
        ASSERT_FALSE(mode.knifeRewards.empty()) << mode.mode;
        EXPECT_EQ(mode.knifeRewards.back(), 0) << mode.mode << " last level";
        // Starting from 0 means that the first knife must come at index 6 or earlier.
        std::size_t previous = 0;
        for (std::size_t level = 0; level < mode.knifeRewards.size(); ++level) {
            const int knife = mode.knifeRewards[level];
            if (knife == 0) continue;
            // Knives at levels 4 and 10 pass with a gap of 6; 4 and 11 fail. The unsigned
            // subtraction cannot wrap, since previous is never ahead of level.
            EXPECT_LE(level - previous, 6u) << mode.mode << " level " << level << " after " << previous;
            previous = level;
            // insert reports false in second when the knife is already in the set.
            EXPECT_TRUE(given.insert(knife).second) << mode.mode << " level " << level << " gives knife " << knife
                                                    << ", which another level or a daily gift gives too";
        }
        // With fifty levels the last knife must be at index 44 or later, as 44 + 6 reaches 50.
        EXPECT_GE(previous + 6, mode.knifeRewards.size()) << mode.mode << ": no knife after level " << previous;
    }
}

TEST(ShippedContent, KnivesLookDistinctAndSitInTheirSections) {
    const auto& knives = Shipped().Content.Knives;
    // The key is the shape together with the three colour channels, so two knives may share a
    // shape or a blade colour, but not both.
    std::set<std::tuple<KnifeShape, std::uint8_t, std::uint8_t, std::uint8_t>> blades;
    for (std::size_t index = 0; index < knives.size(); ++index) {
        EXPECT_TRUE(blades
                        .insert({knives[index].Shape, knives[index].BladeColor.Red, knives[index].BladeColor.Green,
                                 knives[index].BladeColor.Blue})
                        .second)
            << "knife " << index << " repeats the shape and blade colour of another";
        // Indexes that fall in no section are skipped here, not counted as failures.
        if (auto section = SectionOfIndex(static_cast<int>(index))) {
            EXPECT_EQ(knives[index].Section, *section) << "knife " << index;
        }
    }
}

}  // namespace
