/*
 * Checks that an event sent through MetricaManager becomes one JSON line in analytics.jsonl, and
 * what happens when it cannot be written. The fixture's tests use the component and its static
 * SendEvent. The others call JsonLinesAnalytics directly, where ReportEvent takes an event and
 * SendEventsBuffer writes out what is waiting. The virtual clock lets whole lines be compared,
 * times included.
 */
#include "game/MetricaManager.h"

#include <gtest/gtest.h>

#include "economy/ServiceSetup.h"
#include "platform/Analytics.h"
#include "platform/ScratchFolder.h"

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

class MetricaManagerTest : public ::testing::Test {
protected:
    // Gives an empty list when the file does not exist, since reading from a stream that did not
    // open ends at once.
    Lines FileLines() const { return ServiceSetup::Lines(setup.folder.Path() / "analytics.jsonl"); }

    ServiceSetup setup;
};

TEST_F(MetricaManagerTest, EachEventIsOnDiskInOrderAsSoonAsItIsSent) {
    setup.engine.CreateObject("Metrica").AddComponent<MetricaManager>();

    MetricaManager::SendEvent("btn_buy");
    EXPECT_EQ(FileLines(), Lines{R"({"name":"btn_buy","time":"2024-05-01 13:07:09Z"})"});
    // Moves the clock from 13:07:09.75 to 13:08:10.75. The expected seconds, 09 and 10, show that
    // the fraction is cut off, not rounded.
    setup.clock.Advance(61s);
    MetricaManager::SendEvent("target_lvl_start_(0)");
    MetricaManager::SendEvent("ad_int_start");
    // The second literal needs the delimiter x: its text contains a parenthesis followed by a
    // quote, which would end a plain raw string early.
    EXPECT_EQ(FileLines(), (Lines{R"({"name":"btn_buy","time":"2024-05-01 13:07:09Z"})",
                                  R"x({"name":"target_lvl_start_(0)","time":"2024-05-01 13:08:10Z"})x",
                                  R"({"name":"ad_int_start","time":"2024-05-01 13:08:10Z"})"}));

    std::vector<std::string> traced;
    for (const nlohmann::json& record : setup.TraceRecords("analytics")) traced.push_back(record.at("name"));
    EXPECT_EQ(traced, (Lines{"btn_buy", "target_lvl_start_(0)", "ad_int_start"}));
    // The message, and with it logs[0], is evaluated only when the check fails, that is, when
    // there is a line to print.
    EXPECT_TRUE(setup.logs.empty()) << setup.logs[0];
}

TEST_F(MetricaManagerTest, WithoutAnInstanceAnEventIsDroppedWithALogLine) {
    // Cleared before the component is made, so there is no service for it from the start.
    platform::Services::SetAnalytics(nullptr);
    setup.engine.CreateObject("Metrica").AddComponent<MetricaManager>();
    MetricaManager::SendEvent("day_gift");

    ASSERT_EQ(setup.logs.size(), 1u);
    EXPECT_NE(setup.logs[0].find("day_gift"), std::string::npos) << setup.logs[0];
    EXPECT_FALSE(std::filesystem::exists(setup.folder.Path() / "analytics.jsonl"));
    EXPECT_TRUE(setup.TraceRecords("analytics").empty());
}

TEST_F(MetricaManagerTest, AnInstanceWhoseHostHasEndedIsNotUsed) {
    // The reverse order of the test above: the component is made while the service exists, and the
    // service ends afterwards.
    setup.engine.CreateObject("Metrica").AddComponent<MetricaManager>();
    platform::Services::SetAnalytics(nullptr);
    setup.analytics.reset();  // the last owner: the service is gone

    MetricaManager::SendEvent("btn_repeat");
    EXPECT_EQ(setup.logs.size(), 1u);
    EXPECT_TRUE(FileLines().empty());
}

TEST(JsonLinesAnalyticsTest, AFolderThatCannotBeWrittenIsLoggedOnceAndTheEventsAreSentWhenItCanBe) {
    ServiceSetup setup;
    const std::filesystem::path dataDir = setup.folder.Path() / "data";
    // A plain file takes the folder's name, so neither the folder nor the analytics file inside it
    // can be created.
    setup.folder.Put("data", "a file where the folder should be");
    platform::JsonLinesAnalytics analytics(dataDir, setup.clock);

    for (const char* name : {"ad_rew_start", "ev_rew_show"}) {
        analytics.ReportEvent(name);
        analytics.SendEventsBuffer();
    }
    ASSERT_EQ(setup.logs.size(), 1u);
    EXPECT_NE(setup.logs[0].find("analytics.jsonl"), std::string::npos) << setup.logs[0];

    // With the obstacle gone, the next send makes the folder and writes the two waiting events
    // ahead of the new one.
    std::filesystem::remove(dataDir);
    analytics.ReportEvent("ev_rew_fail");
    analytics.SendEventsBuffer();
    std::vector<std::string> names;
    for (const std::string& line : ServiceSetup::Lines(dataDir / "analytics.jsonl"))
        names.push_back(nlohmann::json::parse(line).at("name"));
    EXPECT_EQ(names, (Lines{"ad_rew_start", "ev_rew_show", "ev_rew_fail"}));
    EXPECT_EQ(setup.logs.size(), 1u);
}

TEST(JsonLinesAnalyticsTest, AnEventCutShortByAFullDiskDoesNotSpoilTheNextOne) {
    ServiceSetup setup;
    platform::JsonLinesAnalytics analytics(setup.folder.Path(), setup.clock);
    analytics.ReportEvent("btn_open_gift");
    analytics.SendEventsBuffer();
    const auto firstLength = std::filesystem::file_size(analytics.FilePath());
    {
        // The first line is 55 bytes with its line feed, so the file may grow to 65. The limit
        // lasts until the end of this block.
        FileSizeLimit limit(firstLength + 10);  // room for a piece of the next line only
        analytics.ReportEvent("bns_lvl_30");
        analytics.SendEventsBuffer();
    }
    EXPECT_EQ(setup.logs.size(), 1u);
    analytics.ReportEvent("bns_lvl_skin");
    analytics.SendEventsBuffer();

    const Lines lines = ServiceSetup::Lines(analytics.FilePath());
    // The cut event keeps its piece and is not sent again, and the event after it starts on a line
    // of its own.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"name":"btn_open_gift","time":"2024-05-01 13:07:09Z"})");
    EXPECT_EQ(lines[1], R"({"name":"b)");  // the ten bytes that fitted
    EXPECT_EQ(lines[2], R"({"name":"bns_lvl_skin","time":"2024-05-01 13:07:09Z"})");
}

TEST(JsonLinesAnalyticsTest, NamesAreEscapedAndBadTextIsReplacedNotRefused) {
    ServiceSetup setup;
    platform::JsonLinesAnalytics analytics(setup.folder.Path(), setup.clock);
    analytics.ReportEvent("quote\" and \\ and \n");
    analytics.ReportEvent("bad \xff byte");
    analytics.SendEventsBuffer();

    const Lines lines = ServiceSetup::Lines(analytics.FilePath());
    // Two events give two lines because the line feed inside the first name is written as an
    // escape.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(lines[0]).at("name"), "quote\" and \\ and \n");
    // The byte 0xFF cannot occur in UTF-8; U+FFFD, written here as its three bytes, takes its
    // place.
    EXPECT_EQ(nlohmann::json::parse(lines[1]).at("name"), "bad \xEF\xBF\xBD byte");
}

}  // namespace
