/*
 * Loads dailygifts.json from made-up files and from the shipped content, and checks the gifts or
 * the errors that come back. The made-up cases share a fixture with valid knives and levels, so
 * the outcome depends on the gifts text alone. Errors are formatted to full strings and compared
 * as a list, which pins their wording, path and order. The last test reads the real content
 * directory and checks the gifts against the rewards of the levels.
 */
#include "ContentFixture.h"

#include "content/ContentLoader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> DailyErrors(const ContentLoadResult& result) {
    std::vector<std::string> lines;
    for (const ContentError& error : result.Errors) lines.push_back(FormatError(error));
    return lines;
}

ContentLoadResult LoadWithDailyGifts(ContentFixture& fixture, const std::string& text) {
    fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels());
    fixture.WriteText("dailygifts.json", text);
    return LoadContent(fixture.Dir());
}

TEST(DailyGiftsContent, TheSeriesLoadsInOrderWithEachGiftsKind) {
    ContentFixture fixture;
    // The comment between the second and third gift is part of the test: the loader has to skip it
    // and still read three gifts.
    const ContentLoadResult result =
        LoadWithDailyGifts(fixture, R"({"gifts": [{"coins": 50}, {"knife": 2}, /* day three */ {"coins": 1}]})");
    // The message is built only when the assertion fails, so the first error is not indexed on a
    // valid result.
    ASSERT_TRUE(result.IsValid()) << DailyErrors(result)[0];
    // The field a gift does not use stays 0: 50 coins come with knife 0, and knife 2 comes with 0
    // coins.
    const std::vector<DailyGiftData> expected{
        {DailyGiftKind::Coins, 50, 0}, {DailyGiftKind::Knife, 0, 2}, {DailyGiftKind::Coins, 1, 0}};
    EXPECT_EQ(result.Content.DailyGifts, expected);
}

struct BrokenSeries {
    const char* name;
    const char* text;
    // The complete list in the order reported. A misspelt field gives two errors, because the gift
    // is then left without a kind as well.
    std::vector<std::string> errors;
};
// GoogleTest finds this by argument lookup and shows the case name in its output instead of the
// raw bytes of the struct.
void PrintTo(const BrokenSeries& c, std::ostream* out) { *out << c.name; }

class BrokenDailyGifts : public ::testing::TestWithParam<BrokenSeries> {};

TEST_P(BrokenDailyGifts, AreReportedWithFilePathAndReason) {
    ContentFixture fixture;
    const ContentLoadResult result = LoadWithDailyGifts(fixture, GetParam().text);
    EXPECT_EQ(DailyErrors(result), GetParam().errors);
}

// Taken from the fixture, so the expected ranges follow its knife list: with 20 knives the last
// index would be 19. The index 500 used below must stay above it.
const int LastKnife = int(ContentFixture::ValidKnives()["knives"].size()) - 1;

// The name of a case becomes part of the test name, so it must be unique and hold only letters,
// digits or underscores. The list sizes 0 and 9 sit just outside the range of 1 to 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDailyGifts,
    ::testing::Values(
        BrokenSeries{"Empty", R"({"gifts": []})", {"dailygifts.json: $.gifts: must hold 1 to 8 gifts, got 0"}},
        BrokenSeries{"TooMany",
                     R"({"gifts": [{"coins":1},{"coins":1},{"coins":1},{"coins":1},{"coins":1},{"coins":1},
                                   {"coins":1},{"coins":1},{"coins":1}]})",
                     {"dailygifts.json: $.gifts: must hold 1 to 8 gifts, got 9"}},
        BrokenSeries{"NoList", R"({})", {"dailygifts.json: $.gifts: is required"}},
        BrokenSeries{"NeitherKind",
                     R"({"gifts": [{}]})",
                     {"dailygifts.json: $.gifts[0]: a gift must give \"coins\" or a \"knife\""}},
        BrokenSeries{"BothKinds",
                     R"({"gifts": [{"coins": 5, "knife": 1}]})",
                     {"dailygifts.json: $.gifts[0]: a gift gives either \"coins\" or a \"knife\", not both"}},
        BrokenSeries{"NoCoins",
                     R"({"gifts": [{"coins": 0}]})",
                     {"dailygifts.json: $.gifts[0].coins: must be between 1 and 1000000, got 0"}},
        BrokenSeries{
            "StartingKnife",
            R"({"gifts": [{"knife": 0}]})",
            {"dailygifts.json: $.gifts[0].knife: must be between 1 and " + std::to_string(LastKnife) + ", got 0"}},
        BrokenSeries{
            "KnifePastTheList",
            R"({"gifts": [{"knife": 500}]})",
            {"dailygifts.json: $.gifts[0].knife: must be between 1 and " + std::to_string(LastKnife) + ", got 500"}},
        BrokenSeries{"SameKnifeTwice",
                     R"({"gifts": [{"knife": 3}, {"coins": 5}, {"knife": 3}]})",
                     {"dailygifts.json: $.gifts[2].knife: knife 3 is already given by gift 0; a second copy would "
                      "be no gift"}},
        BrokenSeries{"MisspeltField",
                     R"({"gifts": [{"coin": 5}]})",
                     {"dailygifts.json: $.gifts[0].coin: unknown field; expected one of \"coins\", \"knife\"",
                      "dailygifts.json: $.gifts[0]: a gift must give \"coins\" or a \"knife\""}},
        BrokenSeries{"NotAnObject", R"([])", {"dailygifts.json: $: must be an object, got an array"}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(DailyGiftsContent, AMissingFileIsReported) {
    ContentFixture fixture;
    fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels());
    // Removed after the write, so the file is absent whatever the fixture puts in the directory.
    std::filesystem::remove(fixture.Dir() / "dailygifts.json");
    const ContentLoadResult result = LoadContent(fixture.Dir());
    // One error exactly, so a missing file must not cause follow-on errors; the assertion also
    // guards the indexing below.
    ASSERT_EQ(result.Errors.size(), 1u);
    EXPECT_EQ(result.Errors[0].File, "dailygifts.json");
    EXPECT_NE(result.Errors[0].Reason.find("does not exist"), std::string::npos) << result.Errors[0].Reason;
}

TEST(DailyGiftsContent, TheShippedSeriesGivesAWeekOfCoinsAndKnivesNoPlayerOwnsAtFirst) {
    const ContentLoadResult result = LoadContent(KNIFE_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(result.IsValid());
    const std::vector<DailyGiftData>& gifts = result.Content.DailyGifts;
    ASSERT_EQ(gifts.size(), 7u);
    int knives = 0;
    for (const DailyGiftData& gift : gifts) {
        if (gift.Kind != DailyGiftKind::Knife) continue;
        ++knives;
        // Index 0 is the one the loader refuses as a gift, as the StartingKnife case shows.
        EXPECT_NE(gift.KnifeIndex, 0);
        // Not a level's reward, which would then give nothing.
        for (const auto& level : result.Content.MarkLevels) EXPECT_NE(level.KnifeReward, gift.KnifeIndex);
        for (const auto& level : result.Content.CubeLevels) EXPECT_NE(level.KnifeReward, gift.KnifeIndex);
        for (const auto& level : result.Content.FlatLevels) EXPECT_NE(level.KnifeReward, gift.KnifeIndex);
    }
    // Without a knife among the gifts the checks in the loop would pass without having compared
    // anything.
    EXPECT_GE(knives, 1);
}

}  // namespace
