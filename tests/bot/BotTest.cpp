// The bot, `simulate` and `validate --play`, on the shipped content and on small edits of it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/ContentLoader.h"
#include "economy/DataManager.h"
#include "economy/GameData.h"
#include "economy/SaveFile.h"
#include "game/AdManager.h"
#include "game/PersistentObject.h"
#include "platform/Clock.h"
#include "scenes/GameScenes.h"
#include "tools/Bot.h"
#include "tools/Simulate.h"

namespace fs = std::filesystem;

namespace {

// The source tree's own content, only read here: tests that need other content edit a copy in a
// temporary folder.
const fs::path Shipped = KNIFE_SOURCE_DIR "/content";

// A fresh temporary directory that lives as long as the object and is removed with everything in
// it. Declare it before whatever uses the directory, so that it is destroyed last.
struct Folder {
    fs::path path;
    Folder() {
        // mkdtemp replaces the six X characters in place with a unique ending, so it needs a
        // writable string and not a literal.
        std::string pattern = (fs::temp_directory_path() / "knife-bot-test-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~Folder() {
        std::error_code error;
        // The overload with an error code does not throw on a failed removal, which would end the
        // program from inside a destructor.
        fs::remove_all(path, error);
    }
};

nlohmann::json ShippedLevels() {
    std::ifstream file(Shipped / "levels.json");
    // The arguments after the file are no callback, exceptions on bad syntax, and comments
    // allowed; the copy that WriteContent saves therefore has no comments.
    return nlohmann::json::parse(file, nullptr, true, true);
}

// The shipped content with levels.json edited by `edit`, in `dir`.
void WriteContent(const fs::path& dir, const std::function<void(nlohmann::json&)>& edit) {
    fs::create_directories(dir);
    // Copies everything first, so that the folder is complete content and only levels.json differs
    // after the edit.
    for (const auto& entry : fs::directory_iterator(Shipped)) fs::copy(entry.path(), dir / entry.path().filename());
    nlohmann::json levels = ShippedLevels();
    edit(levels);
    // The temporary stream is closed at the end of this statement, so a game started next reads
    // the whole file.
    std::ofstream(dir / "levels.json", std::ios::trunc) << levels.dump(2);
}

// A status of -1 means that the game could not be started or did not exit by itself, for instance
// because a signal ended it.
struct GameRun {
    int status = -1;
    std::string output;
};

// Runs the game binary through the shell and waits for it. The shell splits the arguments at
// spaces, so a path with a space in it would arrive in pieces. Error output is merged into the
// normal output, so tests can look for a message without knowing its stream.
GameRun RunGame(const std::string& arguments) {
    GameRun run;
    const std::string command = std::string(KNIFE_GAME_BINARY) + " " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Reads until the game closes its output, before pclose, so that it can finish writing however
    // much it prints.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
    // pclose returns a wait status, not the exit code, which has to be extracted from it.
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Returns the file's bytes unchanged, or an empty string when the file cannot be opened.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A cube whose first face takes 20 knives round four obstacle knives on a circle that holds
// at most 16 more: no timing can beat it.
void MakeWall(nlohmann::json& levels) {
    nlohmann::json cube = levels["cube"][9];
    // In this notation the extra braces round the rotation make an array holding one object. Only
    // face 0 is replaced; the cube's other faces stay as shipped.
    cube["faces"][0] = {{"obstacleCount", 4}, {"hitToBreak", 20}, {"rotation", {{{"angle", 90}, {"duration", 1}}}}};
    // One level is left in each mode, so validation has three levels to play and the wall is
    // reported as $.cube[0].
    levels["cube"] = nlohmann::json::array({cube});
    levels["mark"] = nlohmann::json::array({levels["mark"][0]});
    levels["flat"] = nlohmann::json::array({levels["flat"][0]});
}

// One target turning two full turns a second with four obstacle knives: the gaps pass a
// few frames at a time.
void MakeNarrowAt(nlohmann::json& levels, double angle, int hits);
// At 720 degrees a second, obstacles 90 degrees apart follow each other every 125 ms. A throw 60
// ms off the beat lands about 43 degrees away from where it was aimed, nearly half the distance
// between two obstacles.
void MakeNarrow(nlohmann::json& levels) { MakeNarrowAt(levels, 720, 3); }
void MakeNarrowAt(nlohmann::json& levels, double angle, int hits) {
    // A copy under a new name, so the shipped oakMark stays as it is; the target below refers to
    // the new body by that name.
    nlohmann::json body = levels["bodies"]["oakMark"];
    // Four places a quarter turn apart, as many as the obstacleCount below.
    body["obstacleSlots"] = {45, 135, 225, 315};
    levels["bodies"]["fourMark"] = body;
    levels["mark"] = nlohmann::json::array({{{"reward", 10},
                                             {"appleIndexes", nlohmann::json::array()},
                                             {"targets",
                                              {{{"body", "fourMark"},
                                                {"obstacleCount", 4},
                                                {"hitToBreak", hits},
                                                {"rotation", {{{"angle", angle}, {"duration", 1}}}}}}}}});
    levels["cube"] = nlohmann::json::array({levels["cube"][0]});
    levels["flat"] = nlohmann::json::array({levels["flat"][0]});
}

}  // namespace

// The narrow target with six hits to break: the exact bot still wins it, a player 60 ms off the beat never does.
// That is worth a designer's look, not a refusal.
TEST(ValidatePlay, ALevelOnlyExactTimingWinsIsAWarningNotAProblem) {
    Folder folder;
    // Six hits instead of the three of MakeNarrow: each knife that sticks takes up room on the
    // target, so the later throws have less to aim at.
    WriteContent(folder.path, [](nlohmann::json& levels) { MakeNarrowAt(levels, 720, 6); });
    const GameRun run = RunGame("validate --play --content " + folder.path.string());
    // A warning alone leaves the exit status at 0.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("warning: levels.json: $.mark[0]: a player 60 ms off the beat won it in none of 10 "
                              "tries (a level should give such a player at least 1 in 10), though the exact bot "
                              "wins it\n"),
              std::string::npos)
        << run.output;
    // One level for each of the three modes, the narrow one included.
    EXPECT_NE(run.output.find("the bot won all 3 levels"), std::string::npos) << run.output;
    // The gentle first levels of the other modes are no wall.
    EXPECT_EQ(run.output.find("$.cube[0]: a player"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("$.flat[0]: a player"), std::string::npos) << run.output;
}

TEST(ValidatePlay, ALevelNoTimingCanWinIsAProblemWithItsPath) {
    Folder folder;
    WriteContent(folder.path, MakeWall);
    // Shows that the content loads without problems, so the failure below comes from playing the
    // level and not from the file checks.
    ASSERT_TRUE(LoadContent(folder.path).IsValid()) << "the fixture itself must pass the file checks";
    const GameRun run = RunGame("validate --play --content " + folder.path.string());
    EXPECT_EQ(run.status, 1) << run.output;
    // The path counts from 0 and the face from 1: $.cube[0] with face 1 is the faces[0] that
    // MakeWall replaced.
    EXPECT_NE(run.output.find("levels.json: $.cube[0]: the bot could not win this level: face 1 was never beaten"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("1 problem found in"), std::string::npos) << run.output;
}

TEST(ValidatePlay, ALevelOnlyExactTimingWinsIsAcceptedAndLostOftenAt120Ms) {
    Folder folder;
    // Content goes into a subfolder, so that the reports written to "out" lie beside it and not in
    // it.
    WriteContent(folder.path / "content", MakeNarrow);
    const GameRun validate = RunGame("validate --play --content " + (folder.path / "content").string());
    EXPECT_EQ(validate.status, 0) << validate.output;
    EXPECT_NE(validate.output.find("the bot won all 3 levels"), std::string::npos) << validate.output;
    // Not on a terminal, progress is a plain line a mode (the workers finish the modes in any order).
    for (const std::string mode : {"mark", "cube", "flat"}) {
        const std::size_t at = validate.output.find("validate: " + mode + " done (");
        ASSERT_NE(at, std::string::npos) << mode << " in\n" << validate.output;
        // Searched from the mode's own line onwards, so the count of an earlier line cannot
        // satisfy it.
        EXPECT_NE(validate.output.find(" of 3 levels)\n", at), std::string::npos) << validate.output;
    }

    const GameRun simulate =
        RunGame("simulate --content " + (folder.path / "content").string() +
                " --mode mark --runs 20 --skill 0 --skill 120 --out " + (folder.path / "out").string());
    ASSERT_EQ(simulate.status, 0) << simulate.output;
    const auto report = nlohmann::json::parse(ReadText(folder.path / "out" / "report.json"));
    // One level at two skills gives two entries, in the order the skills were asked for.
    ASSERT_EQ(report["levels"].size(), 2u);
    EXPECT_EQ(report["levels"][0]["skillMs"], 0);
    EXPECT_EQ(report["levels"][0]["winRate"], 1.0);
    EXPECT_EQ(report["levels"][1]["skillMs"], 120);
    // The same level that is won every time at skill 0 may be won in at most 10 of the 20 runs at
    // 120 ms.
    EXPECT_LE(report["levels"][1]["winRate"].get<double>(), 0.5);
    EXPECT_FALSE(report["levels"][1]["failures"].empty());
}

// Runs its test once for each game mode, on that mode's first shipped level.
class ShippedFirstLevel : public testing::TestWithParam<GameMode> {};

TEST_P(ShippedFirstLevel, TheExactBotWinsIt) {
    const ContentLoadResult loaded = LoadContent(Shipped);
    ASSERT_TRUE(loaded.IsValid());
    const auto content = std::make_shared<const ContentData>(loaded.Content);
    Folder folder;
    app::PlannedRun planned;
    planned.mode = GetParam();
    planned.seed = app::RunSeed(1, planned.mode, 0, 0, 0);
    const app::BotResult result = app::PlayRun(content, planned, folder.path / "run");
    EXPECT_TRUE(result.won) << "lost at target " << result.failedTarget << ": " << result.failedBy;
    // The fewest knives that can clear the level: the hits to break, summed over all its targets.
    // A throw that did not stick would push the bot's count above this.
    int knives = 0;
    const auto& targets = planned.mode == GameMode::Mark   ? content->MarkLevels[0].Marks
                          : planned.mode == GameMode::Cube ? content->CubeLevels[0].Cubes
                                                           : content->FlatLevels[0].Flats;
    for (const auto& target : targets) knives += target.HitToBreak;
    EXPECT_EQ(result.knivesThrown, knives) << "every knife thrown sticks";
}

// The mode's name becomes part of the test's name, so names must be unique and made of characters
// that GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(EachMode, ShippedFirstLevel, testing::ValuesIn(GameModes),
                         [](const auto& paramInfo) { return app::ModeName(paramInfo.param); });

TEST(Bot, GetsThroughTheScreensAfterAWonLevelBackToTheMainScene) {
    const ContentLoadResult loaded = LoadContent(Shipped);
    ASSERT_TRUE(loaded.IsValid());
    Folder folder;
    // The save is dated to the same instant at which the host's clock starts below, so no time has
    // passed between the two.
    GameData save = FirstPlayRecord(*platform::ParseUniversalSortable("2025-01-01 12:00:00Z"));
    // Marks each unlocked daily gift as already picked, so none is waiting when the game starts.
    save.DailyGiftsData.PickedGifts = save.DailyGiftsData.UnlockedGifts;
    // Written and closed before the host is created on this folder.
    std::ofstream(folder.path / std::string(SaveFile::FileName)) << SerializeGameData(save);
    {
        app::HostOptions options;
        options.dataDir = folder.path;
        options.ads = "never";
        options.clockStart = *platform::ParseUniversalSortable("2025-01-01 12:00:00Z");
        app::GameHost host(options);
        // The content has to be set before Start, so that the game begins with it.
        scenes::SetContent(std::make_shared<const ContentData>(loaded.Content));
        host.Start();
        app::Bot bot(host, {}, 7);
        ASSERT_TRUE(bot.WaitForMainScene());
        // The steps after this make sense only once a level is won, so a loss ends the test here.
        ASSERT_TRUE(bot.PlayLevel().won);
        EXPECT_TRUE(bot.FinishScreens());
        EXPECT_EQ(DataManager::GameData().ProgressData.CurrentMarkLevel, 1) << "the won level is saved";
        // The next level is played from the fresh scene as well.
        EXPECT_TRUE(bot.PlayLevel().won);
    }
}

namespace {

// Reads back a PNG as the project's writer stores it: zlib "stored" blocks, filter 0 rows.
bool DecodeStoredPng(const std::string& png, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
    // Reads a big-endian number, the byte order of PNG. Each char goes through an unsigned byte
    // first; a negative char would otherwise spread its sign over the higher bits.
    auto be32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t(png[at])) << 24 | std::uint32_t(std::uint8_t(png[at + 1])) << 16 |
               std::uint32_t(std::uint8_t(png[at + 2])) << 8 | std::uint32_t(std::uint8_t(png[at + 3]));
    };
    std::string zlib;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence data at +8
    // and the next chunk 12 bytes plus the length further on. The checksums are not verified.
    for (std::size_t at = 8; at + 8 <= png.size();) {
        const std::uint32_t length = be32(at);
        const std::string type = png.substr(at + 4, 4);
        if (type == "IHDR") {
            width = int(be32(at + 8));
            height = int(be32(at + 12));
        }
        // The compressed stream may be split over several IDAT chunks and has to be joined before
        // it is read.
        if (type == "IDAT") zlib += png.substr(at + 8, length);
        at += 12 + length;
    }
    std::string raw;
    // Skips the 2-byte zlib header. Each stored block then has 5 bytes before its data: one with
    // the flags, two with the length and two with the length's complement, which is not checked.
    for (std::size_t at = 2; at + 5 <= zlib.size();) {
        const bool last = zlib[at] & 1;
        // Unlike PNG's numbers this length is little-endian: bytes 0x34 0x12 mean 4660. It cannot
        // exceed 65535, so a 640x260 image, 665860 bytes raw, needs at least 11 blocks.
        const std::size_t length = std::uint8_t(zlib[at + 1]) | std::size_t(std::uint8_t(zlib[at + 2])) << 8;
        raw += zlib.substr(at + 5, length);
        at += 5 + length;
        if (last) break;
    }
    // Four bytes a pixel plus the filter byte that starts each row: 2561 bytes for a width of 640.
    // The size check keeps the row copies below within the data.
    const std::size_t row = std::size_t(width) * 4 + 1;
    if (raw.size() != row * std::size_t(height)) return false;
    rgba.clear();
    for (int y = 0; y < height; ++y) {
        if (raw[std::size_t(y) * row] != 0) return false;
        rgba.insert(rgba.end(), raw.begin() + std::ptrdiff_t(std::size_t(y) * row + 1),
                    raw.begin() + std::ptrdiff_t(std::size_t(y + 1) * row));
    }
    return true;
}

}  // namespace

TEST(Simulate, WritesTheTableCsvJsonAndACurveOfTheAskedSize) {
    Folder folder;
    const GameRun run =
        RunGame("simulate --mode flat --levels 1-2 --runs 2 --skill 0,120 --seed 5 --plot-size 640x260 --out " +
                folder.path.string());
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("level  skill    runs   win   knives  seconds  where it failed"), std::string::npos)
        << run.output;
    // Two levels, two skills and two runs of each make 8 runs.
    EXPECT_NE(run.output.find("simulate: flat done (8 of 8 runs)"), std::string::npos) << run.output;

    std::istringstream csv(ReadText(folder.path / "report.csv"));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "mode,level,skill_ms,runs,wins,win_rate,mean_knives,mean_seconds,failures");
    std::vector<std::string> rows;
    while (std::getline(csv, line)) rows.push_back(line);
    ASSERT_EQ(rows.size(), 4u);
    // Finding the text at position 0 tests for a prefix. It reads level 1, skill 0, 2 runs, 2
    // wins, a win rate of 1 and 7 knives on average; the time that follows is left open.
    EXPECT_EQ(rows[0].rfind("flat,1,0,2,2,1.0000,7.00,", 0), 0u) << rows[0];
    // The skills vary within a level, so the last of the four rows is level 2 at 120 ms.
    EXPECT_EQ(rows[3].rfind("flat,2,120,2,", 0), 0u) << rows[3];

    const auto json = nlohmann::json::parse(ReadText(folder.path / "report.json"));
    EXPECT_EQ(json["seed"], 5);
    EXPECT_EQ(json["skills"], nlohmann::json::array({0.0, 120.0}));
    ASSERT_EQ(json["levels"].size(), 4u);
    for (const char* key :
         {"mode", "level", "skillMs", "runs", "wins", "winRate", "meanKnives", "meanSeconds", "failures"})
        EXPECT_TRUE(json["levels"][0].contains(key)) << key;

    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    ASSERT_TRUE(DecodeStoredPng(ReadText(folder.path / "difficulty.png"), width, height, pixels));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 260);
    // Both skills' lines are drawn in their colours (the later over the earlier where they
    // agree), over a stretch of the plot, not a dot; each has its mark in the legend.
    int first = 0, second = 0;
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // Each comparison adds 0 or 1. Only the exact colour counts, so pixels blended with the
        // background are left out.
        first += pixels[i] == 31 && pixels[i + 1] == 119 && pixels[i + 2] == 180;
        second += pixels[i] == 255 && pixels[i + 1] == 127 && pixels[i + 2] == 14;
    }
    EXPECT_GT(first, 20);
    EXPECT_GT(second, 20);
    // Where the curves coincide the later one hides the earlier, so the length drawn is judged by
    // both colours together.
    EXPECT_GT(first + second, 300);
}

// Each worker thread plays games of its own; how the runs are shared out among them changes no byte of the reports.
TEST(Simulate, TheResultDoesNotDependOnTheNumberOfWorkers) {
    Folder folder;
    const std::string common = "simulate --mode mark --levels 4-5 --runs 3 --skill 60 --seed 11 --out ";
    const GameRun one = RunGame(common + (folder.path / "one").string() + " --jobs 1");
    const GameRun three = RunGame(common + (folder.path / "three").string() + " --jobs 3");
    // Checked before the files are compared: ReadText gives an empty string for a missing file, so
    // two failed runs would look the same.
    ASSERT_EQ(one.status, 0) << one.output;
    ASSERT_EQ(three.status, 0) << three.output;
    EXPECT_EQ(ReadText(folder.path / "one" / "report.csv"), ReadText(folder.path / "three" / "report.csv"));
    EXPECT_EQ(ReadText(folder.path / "one" / "report.json"), ReadText(folder.path / "three" / "report.json"));
    EXPECT_EQ(ReadText(folder.path / "one" / "difficulty.png"), ReadText(folder.path / "three" / "difficulty.png"));
}

TEST(Simulate, RefusesALevelRangeOutsideTheMode) {
    Folder folder;
    // Levels are counted from 1, so the cases are a start below the first level, a reversed range,
    // no number at all and a range beyond the last level.
    for (const std::string levels : {"0-3", "5-2", "x", "200-300"}) {
        const GameRun run = RunGame("simulate --mode mark --levels " + levels + " --out " + folder.path.string());
        // Wrong arguments end with status 2, distinct from the 1 that validation returns for a
        // problem in the content.
        EXPECT_EQ(run.status, 2) << levels << ": " << run.output;
        EXPECT_NE(run.output.find("--levels"), std::string::npos) << run.output;
    }
}
