/*
 * Checks how LoadContent reads shop.json and words its complaints. ValidShop builds a shop that
 * passes; the tests write it into a ContentFixture folder, as it is or damaged, or load the
 * shipped content instead. The layout of a good shop is flattened by AllPlaced and compared with
 * Indexes. Bad shops come from the BrokenShop table, where breakIt edits the valid JSON and errors
 * lists what FormatErrors must return, in that order.
 */
#include <gtest/gtest.h>

#include <set>

#include "ContentFixture.h"
#include "content/ContentLoader.h"

using nlohmann::json;

namespace {

// The fixture's 63 knives on their tabs, nine to a page.
json ValidShop() {
    json sections = json::object();
    const std::pair<const char*, std::pair<int, int>> ranges[] = {
        {"common", {0, 28}}, {"reward", {29, 44}}, {"lottery", {45, 62}}};
    for (const auto& [name, range] : ranges) {
        json pages = json::array();
        for (int index = range.first; index <= range.second; ++index) {
            // A page is opened when the tab has none or its last one holds nine, so the 29 common
            // knives make pages of 9, 9, 9 and 2. The broken cases rely on this: common page 3
            // starts as 27, 28, and a knife pushed there lands at [3][2].
            if (pages.empty() || pages.back().size() == 9) pages.push_back(json::array());
            pages.back().push_back(index);
        }
        sections[name] = pages;
    }
    return {{"price", 250}, {"showings", 6}, {"animationDuration", 1.8}, {"snapDuration", 0.3}, {"sections", sections}};
}

// Duplicates are kept, so a knife placed twice makes the result differ from Indexes just as a
// missing one does. Sorting drops the order of tabs and pages from the comparison.
std::vector<int> AllPlaced(const ShopContent& shop) {
    std::vector<int> all;
    for (const auto& pages : shop.Pages)
        for (const auto& page : pages) all.insert(all.end(), page.begin(), page.end());
    std::sort(all.begin(), all.end());
    return all;
}

std::vector<int> Indexes(int count) {
    std::vector<int> all(std::size_t(count), 0);
    for (int i = 0; i < count; ++i) all[std::size_t(i)] = i;
    return all;
}

TEST(ShopFile, AValidShopIsReadAndAFolderWithoutOnePutsEveryKnifeOnTheTabOfItsSection) {
    ContentFixture fixture;
    fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels());
    const ContentLoadResult defaults = LoadContent(fixture.Dir());
    ASSERT_TRUE(defaults.IsValid()) << FormatErrors(defaults).front();
    EXPECT_EQ(AllPlaced(defaults.Content.Shop), Indexes(63));
    EXPECT_EQ(defaults.Content.Shop.Pages[1].front().front(), 29);
    EXPECT_EQ(defaults.Content.Shop.Pages[2].back().back(), 62);

    json shop = ValidShop();
    shop["price"] = 400;
    // The comment line ahead of the JSON must not make the load fail.
    fixture.WriteText("shop.json", "// designers may comment\n" + shop.dump());
    const ContentLoadResult read = LoadContent(fixture.Dir());
    ASSERT_TRUE(read.IsValid()) << FormatErrors(read).front();
    EXPECT_EQ(read.Content.Shop.Price, 400);
    EXPECT_EQ(read.Content.Shop.Showings, 6);
    EXPECT_FLOAT_EQ(read.Content.Shop.AnimationDuration, 1.8f);
    EXPECT_EQ(AllPlaced(read.Content.Shop), Indexes(63));
}

struct BrokenShop {
    const char* name;
    std::function<void(json&)> breakIt;
    std::vector<std::string> errors;  // "path: part of the reason"
};

class ShopFileErrors : public ::testing::TestWithParam<BrokenShop> {};

TEST_P(ShopFileErrors, EveryProblemIsReportedWithItsPath) {
    ContentFixture fixture;
    fixture.Write(ContentFixture::ValidKnives(), ContentFixture::ValidLevels());
    json shop = ValidShop();
    GetParam().breakIt(shop);
    fixture.WriteText("shop.json", shop.dump());
    const ContentLoadResult result = LoadContent(fixture.Dir());
    std::vector<std::string> lines = FormatErrors(result);
    // Stops on a count mismatch, because the loop below would read past the end of errors if more
    // lines came back than expected.
    ASSERT_EQ(lines.size(), GetParam().errors.size()) << (lines.empty() ? "valid" : lines.front());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& expected = GetParam().errors[i];
        const std::string path = expected.substr(0, expected.find(": "));
        // An entry that ends right after its path, such as "$.showings: ", gives an empty reason,
        // which is found in any line, so it pins the path alone.
        const std::string reason = expected.substr(expected.find(": ") + 2);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(lines[i].rfind("shop.json: " + path + ": ", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find(reason), std::string::npos) << lines[i];
    }
}

// An empty or missing tab is expected to give one error for the tab, not a further one for each
// knife it should have held.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShopFileErrors,
    ::testing::Values(
        BrokenShop{"KnifeTwice",
                   [](json& shop) { shop["sections"]["common"][3].push_back(5); },
                   {"$.sections.common[3][2]: knife 5 is already at $.sections.common[0][5]"}},
        BrokenShop{"KnifeOnTheWrongTab",
                   [](json& shop) {
                       shop["sections"]["common"][3].push_back(30);
                       // Knife 30 sits at reward[0][1], after 29. Removing it there leaves the
                       // wrong tab as the only error, with no duplicate reported beside it.
                       shop["sections"]["reward"][0].erase(1);
                   },
                   {"$.sections.common[3][2]: knife 30 (\"Knife 30\") is in section \"reward\" in knives.json"}},
        BrokenShop{"KnifeOnNoPage",
                   [](json& shop) { shop["sections"]["lottery"][1].erase(shop["sections"]["lottery"][1].size() - 1); },
                   {"$.sections.lottery: knife 62 (\"Knife 62\") is on no page"}},
        BrokenShop{"KnifeOutsideTheCatalogue",
                   [](json& shop) { shop["sections"]["common"][3].push_back(63); },
                   {"$.sections.common[3][2]: must be between 0 and 62, got 63"}},
        BrokenShop{"PageTooFull",
                   [](json& shop) {
                       shop["sections"]["common"][0].push_back(27);
                       // Page 0 now holds ten knives with 27 among them. Dropping 27 from page 3
                       // leaves the overfull page as its only place, and the second expected error
                       // shows that such a page does not count as placing its knives.
                       shop["sections"]["common"][3] = json::array({28});
                   },
                   {"$.sections.common[0]: a page holds 1 to 9 knives, got 10",
                    "$.sections.common: knife 27 (\"Knife 27\") is on no page"}},
        BrokenShop{"EmptyTab",
                   [](json& shop) { shop["sections"]["reward"] = json::array(); },
                   {"$.sections.reward: must hold 1 to 12 pages, got 0"}},
        BrokenShop{
            "MissingTab", [](json& shop) { shop["sections"].erase("lottery"); }, {"$.sections.lottery: is required"}},
        BrokenShop{"BadNumbers",
                   [](json& shop) {
                       shop["price"] = 0;
                       shop["showings"] = 2.5;
                       shop["snapDuration"] = -1;
                       // Set last but expected first: the unknown field is reported ahead of the
                       // bad values.
                       shop["prize"] = 3;
                   },
                   {"$.prize: unknown field", "$.price: must be between 1 and 1000000, got 0",
                    "$.showings: ", "$.snapDuration: "}}),
    [](const ::testing::TestParamInfo<BrokenShop>& paramInfo) { return paramInfo.param.name; });

}  // namespace

namespace {

TEST(ShopFile, TheShippedShopPlacesEveryKnifeOnce) {
    // Without this check a missing file would go unnoticed, as a folder with no shop.json loads
    // with a default layout that also places every knife.
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(KNIFE_SOURCE_CONTENT_DIR) / "shop.json"));
    const ContentLoadResult result = LoadContent(KNIFE_SOURCE_CONTENT_DIR);
    ASSERT_TRUE(result.IsValid());
    EXPECT_EQ(AllPlaced(result.Content.Shop), Indexes(int(result.Content.Knives.size())));
}

}  // namespace
