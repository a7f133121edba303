/*
 * Pins the JSON text of the save record from both sides: what SerializeGameData writes, character
 * for character, and what ParseGameData accepts or refuses. Two fixtures carry the tests, a
 * first-play record and a played one, each with its exact text. The reading tests mostly swap a
 * fragment of such a text through Replaced and compare the parsed record or the error message. A
 * parse result holds either a value or an error, so the tests assert which before using it.
 */
#include "economy/GameData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace {

using namespace std::chrono_literals;

// The extra 750 ms must vanish: FirstPlayText expects 13:07:09Z, whereas rounding to the nearest
// second would give 13:07:10Z.
const auto FirstPlayMoment = std::chrono::system_clock::time_point(1714568829s) + 750ms;  // 2024-05-01 13:07:09.75

// Compared as a whole, so key order, the absence of white space and the 1.0 form of a whole float
// all count.
const std::string FirstPlayText =
    R"({"ShopData":{"CurrentKnifeIndex":0,"OpenedKnives":[0]},)"
    R"("PlayerData":{"Money":0,"SlowMode":0,"LevelPass":0,"SecondLife":0,"Experience":0},)"
    R"("ProgressData":{"CurrentGamemod":0,"CurrentMarkLevel":0,"CurrentCubeLevel":0,"CurrentFlatLevel":0},)"
    R"("SettingsData":{"SoundVolume":1.0,"MusicVolume":1.0},)"
    R"("DailyGiftsData":{"Timer":{"Hours":23,"Minutes":59,"Seconds":59},"Date":"2024-05-01 13:07:09Z",)"
    R"("UnlockedGifts":1,"PickedGifts":0}})";

// The values are chosen to expose mistakes: Money and CurrentFlatLevel sit at the two ends of int,
// 0.1f has no exact binary form, the date is a leap day, and neighbouring fields differ so that
// swapped ones would not compare equal.
GameData PlayedRecord() {
    GameData data;
    data.ShopData = {45, {0, 29, 29, 45}};
    data.PlayerData = {std::numeric_limits<int>::max(), 2, 3, 1, 17};
    data.ProgressData = {2, 12, 4, std::numeric_limits<int>::min()};
    data.SettingsData = {0.0f, 0.1f};
    data.DailyGiftsData = {{7, 0, 5}, "2024-02-29 23:59:59Z", 4, 3};
    return data;
}

// Must stay in step with PlayedRecord, field for field. Later tests also search this text for
// exact fragments, so editing a value here means editing their search strings too.
const std::string PlayedText =
    R"({"ShopData":{"CurrentKnifeIndex":45,"OpenedKnives":[0,29,29,45]},)"
    R"("PlayerData":{"Money":2147483647,"SlowMode":2,"LevelPass":3,"SecondLife":1,"Experience":17},)"
    R"("ProgressData":{"CurrentGamemod":2,"CurrentMarkLevel":12,"CurrentCubeLevel":4,"CurrentFlatLevel":-2147483648},)"
    R"("SettingsData":{"SoundVolume":0.0,"MusicVolume":0.1},)"
    R"("DailyGiftsData":{"Timer":{"Hours":7,"Minutes":0,"Seconds":5},"Date":"2024-02-29 23:59:59Z",)"
    R"("UnlockedGifts":4,"PickedGifts":3}})";

// Swaps only the first occurrence. When the fragment is absent, the running test is marked failed
// and the text comes back unchanged; without that check a tolerance case could parse the unedited
// fixture and pass without testing anything.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    if (at == std::string::npos)
        ADD_FAILURE() << "fixture lacks " << from;
    else
        text.replace(at, from.size(), to);
    return text;
}

TEST(GameDataTest, FirstPlayRecordIsWrittenExactly) {
    GameData data = FirstPlayRecord(FirstPlayMoment);
    EXPECT_EQ(data.ShopData.OpenedKnives, std::vector<int>{0});
    EXPECT_EQ(SerializeGameData(data), FirstPlayText);
}

TEST(GameDataTest, PlayedRecordIsWrittenExactlyAndReadsBackEqual) {
    EXPECT_EQ(SerializeGameData(PlayedRecord()), PlayedText);
    auto parsed = ParseGameData(PlayedText);
    ASSERT_TRUE(parsed) << parsed.Error().message;
    EXPECT_EQ(parsed.Value(), PlayedRecord());
    // The second 29 survives the round trip: the list is not stripped of duplicates.
    EXPECT_EQ(parsed.Value().ShopData.OpenedKnives, (std::vector<int>{0, 29, 29, 45}));
}

// 0.1f widened to double prints as 0.10000000149011612, so writing the float as a double would
// fail the 0.1 case. The value -2.0 passes in both directions, so neither side limits a volume to
// the range 0 to 1.
TEST(GameDataTest, FloatsUseTheShortestTextThatReadsBackTheSame) {
    struct Case {
        float Value;
        std::string Text;
    };
    const Case cases[] = {
        {1.0f, "1.0"}, {0.0f, "0.0"},   {0.5f, "0.5"},    {0.1f, "0.1"},
        {0.3f, "0.3"}, {-2.0f, "-2.0"}, {1e-7f, "1e-07"}, {std::numeric_limits<float>::max(), "3.4028235e+38"},
    };
    for (const Case& c : cases) {
        GameData data = FirstPlayRecord(FirstPlayMoment);
        data.SettingsData.SoundVolume = c.Value;
        std::string text = SerializeGameData(data);
        // The comma makes the match cover the whole number; without it, 0.1 would also be found at
        // the front of 0.10000000149011612.
        EXPECT_NE(text.find(R"("SoundVolume":)" + c.Text + ","), std::string::npos) << text;
        auto parsed = ParseGameData(text);
        ASSERT_TRUE(parsed) << parsed.Error().message;
        EXPECT_EQ(parsed.Value().SettingsData.SoundVolume, c.Value) << c.Text;
    }
}

TEST(GameDataTest, ReaderToleratesWhatOthersMightWrite) {
    struct Case {
        std::string Label;
        std::string Text;
    };
    // Each case must still parse to exactly PlayedRecord. Unknown keys are tried at the top level,
    // inside PlayerData and inside Timer. Since Replaced touches one place, the white space case
    // pads the first comma, after 45, and the first colon, after ShopData.
    const Case cases[] = {
        {"unknown keys everywhere",
         Replaced(Replaced(Replaced(PlayedText, R"({"ShopData")", R"({"Version":3,"ShopData")"), R"("Money")",
                           R"("Extra":{"a":[1,"b"]},"Money")"),
                  R"("Seconds":5)", R"("Seconds":5,"Millis":12.5)")},
        {"white space and line breaks", Replaced(Replaced(PlayedText, ",", " ,\n\t"), ":", " : ")},
        {"another key order",
         Replaced(Replaced(PlayedText, R"("Money":2147483647,"SlowMode":2)", R"("SlowMode":2,"Money":2147483647)"),
                  R"("UnlockedGifts":4,"PickedGifts":3)", R"("PickedGifts":3,"UnlockedGifts":4)")},
        {"byte-order mark", "\xEF\xBB\xBF" + PlayedText},
    };
    for (const Case& c : cases) {
        auto parsed = ParseGameData(c.Text);
        ASSERT_TRUE(parsed) << c.Label << ": " << parsed.Error().message;
        EXPECT_EQ(parsed.Value(), PlayedRecord()) << c.Label;
    }

    // An integer where a float belongs is a number all the same.
    auto wholeVolume = ParseGameData(Replaced(FirstPlayText, R"("SoundVolume":1.0)", R"("SoundVolume":1)"));
    ASSERT_TRUE(wholeVolume) << wholeVolume.Error().message;
    EXPECT_EQ(wholeVolume.Value().SettingsData.SoundVolume, 1.0f);
}

TEST(GameDataTest, MissingNullOrEmptyDateReadsAsNoDate) {
    const std::string texts[] = {
        Replaced(PlayedText, R"("Date":"2024-02-29 23:59:59Z",)", ""),
        Replaced(PlayedText, R"("2024-02-29 23:59:59Z")", "null"),
        Replaced(PlayedText, R"("2024-02-29 23:59:59Z")", R"("")"),
    };
    GameData expected = PlayedRecord();
    // Only the date may be lost: a reader that dropped the rest of DailyGiftsData along with it
    // would fail. An empty string is the in-memory form of no date.
    expected.DailyGiftsData.Date.clear();
    for (const std::string& text : texts) {
        auto parsed = ParseGameData(text);
        ASSERT_TRUE(parsed) << text << ": " << parsed.Error().message;
        EXPECT_EQ(parsed.Value(), expected) << text;
    }
    // The empty record writes its absent date as "" and reads back the same.
    auto empty = ParseGameData(SerializeGameData(GameData{}));
    ASSERT_TRUE(empty) << empty.Error().message;
    EXPECT_EQ(empty.Value(), GameData{});
}

TEST(GameDataTest, ReaderNamesWhatIsWrong) {
    struct Case {
        std::string From;
        std::string To;
        std::string Message;
    };
    // Each case makes one edit to PlayedText and fixes the full message, path included. 2147483648
    // is one past the int maximum and is called out of range, while 18446744073709551616 is 2^64,
    // too big for a 64-bit integer, and is reported as a fraction number. 17.0 is refused although
    // its value is whole. 2023-02-29 has the right shape, but 2023 is no leap year, so the
    // calendar counts too. Renaming Seconds to Second yields a missing key, because the unknown
    // Second is ignored.
    const Case cases[] = {
        {R"("Money":2147483647,)", "", "missing key PlayerData.Money"},
        {R"("Seconds":5)", R"("Second":5)", "missing key DailyGiftsData.Timer.Seconds"},
        {R"("OpenedKnives":[0,29,29,45])", R"("Knives":[0])", "missing key ShopData.OpenedKnives"},
        {R"({"ShopData":{"CurrentKnifeIndex":45,"OpenedKnives":[0,29,29,45]},)", "{", "missing key ShopData"},
        {R"("Money":2147483647)", R"("Money":"2147483647")",
         R"(PlayerData.Money: expected a 32-bit integer, found the string "2147483647")"},
        {R"("Money":2147483647)", R"("Money":17.0)",
         "PlayerData.Money: expected a 32-bit integer, found the fraction number 17.0"},
        {R"("Money":2147483647)", R"("Money":true)",
         "PlayerData.Money: expected a 32-bit integer, found the boolean true"},
        {R"("Money":2147483647)", R"("Money":2147483648)",
         "PlayerData.Money: the number 2147483648 is outside the 32-bit integer range"},
        {R"("CurrentFlatLevel":-2147483648)", R"("CurrentFlatLevel":-2147483649)",
         "ProgressData.CurrentFlatLevel: the number -2147483649 is outside the 32-bit integer range"},
        {R"("Money":2147483647)", R"("Money":18446744073709551616)",
         "PlayerData.Money: expected a 32-bit integer, found the fraction number 1.8446744073709552e+19"},
        {R"("OpenedKnives":[0,29,29,45])", R"("OpenedKnives":0)",
         "ShopData.OpenedKnives: expected an array, found the number 0"},
        {R"("OpenedKnives":[0,29,29,45])", R"("OpenedKnives":[0,29.5])",
         "ShopData.OpenedKnives[1]: expected a 32-bit integer, found the fraction number 29.5"},
        {R"("OpenedKnives":[0,29,29,45])", R"("OpenedKnives":[0,"29"])",
         R"(ShopData.OpenedKnives[1]: expected a 32-bit integer, found the string "29")"},
        {R"("OpenedKnives":[0,29,29,45])", R"("OpenedKnives":[[0]])",
         "ShopData.OpenedKnives[0]: expected a 32-bit integer, found an array"},
        {R"("MusicVolume":0.1)", R"("MusicVolume":"0.1")",
         R"(SettingsData.MusicVolume: expected a number, found the string "0.1")"},
        {R"("MusicVolume":0.1)", R"("MusicVolume":1e39)",
         "SettingsData.MusicVolume: the fraction number 1e+39 is outside the float range"},
        {R"("Timer":{"Hours":7,"Minutes":0,"Seconds":5})", R"("Timer":[7,0,5])",
         "DailyGiftsData.Timer: expected an object, found an array"},
        {R"({"CurrentKnifeIndex":45,"OpenedKnives":[0,29,29,45]})", "null", "ShopData: expected an object, found null"},
        {R"("2024-02-29 23:59:59Z")", R"("2023-02-29 23:59:59Z")",
         R"(DailyGiftsData.Date: the string "2023-02-29 23:59:59Z" is not a date of the form yyyy-MM-dd HH:mm:ssZ)"},
        {R"("2024-02-29 23:59:59Z")", R"("29.02.2024 23:59:59")",
         R"(DailyGiftsData.Date: the string "29.02.2024 23:59:59" is not a date of the form yyyy-MM-dd HH:mm:ssZ)"},
        {R"("2024-02-29 23:59:59Z")", "20240229",
         "DailyGiftsData.Date: expected a date string, found the number 20240229"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseGameData(Replaced(PlayedText, c.From, c.To));
        ASSERT_FALSE(parsed) << c.Message;
        EXPECT_EQ(parsed.Error().message, c.Message);
    }
}

TEST(GameDataTest, TextThatIsNotARecordIsRefused) {
    struct Case {
        std::string Text;
        std::string Start;
    };
    // Covers a save cut off halfway, one with a surplus brace after the record, and valid JSON of
    // the wrong shape. An empty text is an error as well, not a blank record, and {} names just
    // the first missing section.
    const Case cases[] = {
        {"", "not JSON: parse error at line 1, column 1"},
        {FirstPlayText.substr(0, FirstPlayText.size() / 2), "not JSON: parse error"},
        {FirstPlayText + "}", "not JSON: parse error"},
        {"GameData", "not JSON: parse error at line 1, column 1"},
        {"[]", "expected a JSON object at the top, found an array"},
        {R"("text")", R"(expected a JSON object at the top, found the string "text")"},
        {"{}", "missing key ShopData"},
    };
    for (const Case& c : cases) {
        auto parsed = ParseGameData(c.Text);
        ASSERT_FALSE(parsed) << c.Text;
        // Compared by prefix, unlike the exact messages above: whatever detail follows the
        // expected start may change without failing the test.
        EXPECT_TRUE(parsed.Error().message.starts_with(c.Start)) << parsed.Error().message;
    }
}

}  // namespace
