/*
 * Exercises the trace writer through real files and through an observer callback. Records are
 * written to a scratch folder, read back as one JSON value per line and compared by field. The
 * tests cover text that is not valid UTF-8, writes that the system refuses, clean closing, and the
 * choice of which records reach the file or the observer.
 */
#include "platform/Trace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/ScratchFolder.h"

namespace {

using platform::Trace;

// Parsing throws on a malformed line, so a record that is cut short or split over two lines fails
// the test instead of being skipped.
std::vector<nlohmann::json> Lines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(TraceTest, BytesThatAreNotUtf8AreReplacedWhereverTheyStand) {
    ScratchFolder folder;
    Trace trace;
    ASSERT_TRUE(trace.Open((folder.Path() / "t.trace").string()));
    trace.SetTimeSource([] { return 3; }, [] { return 0.05; });
    // The literal is split because a hex escape takes every hex digit after it, so "\xffb" would
    // be read as one escape. 0xff never occurs in UTF-8, and 0xc3 opens a two-byte sequence that
    // the string ends before completing.
    const std::string bad =
        "a\xff"
        "b\xc3";
    EXPECT_NO_THROW(trace.Write("log", {{"text", bad}}));
    // Here the bad bytes are a field name and an element of a nested list; the next call uses them
    // as the record's kind.
    EXPECT_NO_THROW(trace.Write("click", {{bad, true}, {"list", {bad, 1}}}));
    EXPECT_NO_THROW(trace.Write(bad));
    trace.Write("log", {{"text", "after"}});
    EXPECT_TRUE(trace.Error().empty()) << trace.Error();

    // The trace is still open here, so this also needs written records to be in the file before
    // Close.
    const std::vector<nlohmann::json> lines = Lines(folder.Get("t.trace"));
    ASSERT_EQ(lines.size(), 4u);
    const std::string replaced =
        "a\xef\xbf\xbd"
        "b\xef\xbf\xbd";
    EXPECT_EQ(lines[0]["text"], replaced);
    EXPECT_EQ(lines[0]["frame"], 3);
    EXPECT_EQ(lines[1][replaced], true);
    EXPECT_EQ(lines[1]["list"][0], replaced);
    EXPECT_EQ(lines[2]["kind"], replaced);
    EXPECT_EQ(lines[3]["text"], "after");
}

TEST(TraceTest, AWriteThatFailsIsRememberedAndLaterWritesAreHarmless) {
    struct Case {
        const char* what;
        std::string path;
        rlim_t limit;
    };
    ScratchFolder folder;
    const Case cases[] = {
        {"full disk", "/dev/full", RLIM_INFINITY},
        {"file size limit", (folder.Path() / "t.trace").string(), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileSizeLimit limit(c.limit);
        Trace trace;
        ASSERT_TRUE(trace.Open(c.path));
        trace.SetTimeSource([] { return 0; }, [] { return 0.0; });
        // The texts alone come to 20 * 40 = 800 bytes, well past the limit of 200, so the second
        // case must fail partway. /dev/full opens normally but refuses the data.
        for (int i = 0; i < 20; ++i) EXPECT_NO_THROW(trace.Write("log", {{"text", std::string(40, 'x')}}));
        EXPECT_FALSE(trace.Error().empty());
        EXPECT_FALSE(trace.Close()) << "closing does not hide the failure";
    }
}

TEST(TraceTest, AWrittenTraceClosesCleanly) {
    ScratchFolder folder;
    Trace trace;
    EXPECT_TRUE(trace.Error().empty());
    ASSERT_TRUE(trace.Open((folder.Path() / "t.trace").string()));
    trace.Write("dump");
    EXPECT_TRUE(trace.Close());
    EXPECT_EQ(Lines(folder.Get("t.trace")).size(), 1u);
    EXPECT_FALSE(trace.Open((folder.Path() / "no-such-folder" / "t.trace").string()));
    EXPECT_FALSE(trace.Error().empty());
}

// Callers skip building dear records (the whole save) when Wants says no, so it must say yes whenever the
// record would reach a file or an observer, and the observer must hear only what it asked for.
TEST(TraceTest, WantsARecordOnlyWhereItGoesAndTheObserverHearsOnlyItsKinds) {
    ScratchFolder folder;
    Trace trace;
    EXPECT_FALSE(trace.Wants("save"));

    std::vector<std::string> heard;
    trace.SetObserver([&](const std::string& kind, const Trace::Fields&) { heard.push_back(kind); }, {"sound"});
    EXPECT_TRUE(trace.Wants("sound"));
    EXPECT_FALSE(trace.Wants("save"));
    trace.Write("save");
    trace.Write("sound");
    EXPECT_EQ(heard, std::vector<std::string>{"sound"});

    ASSERT_TRUE(trace.Open((folder.Path() / "t.trace").string()));
    EXPECT_TRUE(trace.Wants("save"));
    trace.Write("save");
    EXPECT_TRUE(trace.Close());
    // Only the record written while the file was open is in it; the two from before Open are not.
    EXPECT_EQ(Lines(folder.Get("t.trace")).size(), 1u);
    EXPECT_EQ(heard, std::vector<std::string>{"sound"});

    // Set without a list of kinds, the observer hears "save" too, although the file is closed by
    // now.
    trace.SetObserver([&](const std::string& kind, const Trace::Fields&) { heard.push_back(kind); });
    EXPECT_TRUE(trace.Wants("save"));
    trace.Write("save");
    EXPECT_EQ(heard, (std::vector<std::string>{"sound", "save"}));
    trace.SetObserver(nullptr);
    EXPECT_FALSE(trace.Wants("sound"));
}

}  // namespace
