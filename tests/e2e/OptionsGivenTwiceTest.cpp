/*
 * Runs the game as a separate process with options placed before and after the command word, and
 * checks its exit status, output and the files it leaves. The fixture writes the scripts into a
 * scratch folder and builds the command lines. Refusals are measured against a baseline: the test
 * first gets a run refused for options in one place, then expects the same status when they are
 * split around the command. Files on disk show how far a run got, so leftovers are removed before
 * each looped run that checks for them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/GameProcess.h"
#include "platform/ScratchFolder.h"

namespace {

// Options the top level and a command both take, given before the command and after it.
class OptionsGivenTwiceTest : public testing::Test {
protected:
    OptionsGivenTwiceTest() {
        // Scripted advertisements are refused without manual ones, so a run that plays it ran with them.
        _folder.Put("ads.script", "wait 1\nad interstitial loaded\n");
        // Holds no advertisement command, so it can be paired with `--ads never`.
        _folder.Put("plain.script", "wait 1\n");
    }
    std::string Folder() const { return _folder.Path().string(); }
    std::string Trace() const { return Folder() + "/t.trace"; }
    // A headless run of the script, with `before` ahead of the command and `after` behind it.
    std::string Run(const std::string& before, const std::string& after) const {
        // No data folder is set here, so callers pass `--data-dir` in `before`, `after` or both.
        // Run("--seed 5", "--seed 1") gives "--seed 5 run --headless --script ... --trace ...
        // --seed 1".
        return before + " run --headless --script " + Folder() + "/ads.script --trace " + Trace() + " " + after;
    }
    ScratchFolder _folder;
};

TEST_F(OptionsGivenTwiceTest, DifferentValuesAreRefusedAsTheSameOptionTwiceInOnePlaceIs) {
    // The leading space lets this be appended straight to another option, as in "--ads auto" +
    // data.
    const std::string data = " --data-dir " + Folder() + "/data";
    const GameProcessResult twiceInOnePlace = RunGameProcess(Run("--ads manual --ads auto", data));
    // A baseline of 0 would let accepted runs pass the status comparison in the loop, so the test
    // stops here.
    ASSERT_NE(twiceInOnePlace.status, 0) << twiceInOnePlace.output;
    struct Case {
        std::string arguments;
        std::string message;
    };
    // The seed cases also pass `--ads manual`, which ads.script needs, so the seed is the only
    // thing left to refuse.
    const Case cases[] = {
        // The command's value is the default: it was taken for "not given" and the top level's kept.
        {Run("--ads manual", "--ads auto" + data), "--ads: given before run as 'manual' and after it as 'auto'"},
        {Run("--seed 5", "--seed 1 --ads manual" + data), "--seed: given before run as '5' and after it as '1'"},
        {Run("--seed 5", "--seed 6 --ads manual" + data), "--seed: given before run as '5' and after it as '6'"},
        {Run("--ads manual --data-dir " + Folder() + "/other", data),
         "--data-dir: given before run as '" + Folder() + "/other' and after it as '" + Folder() + "/data'"},
        {"--content " + Folder() + " validate --content " + Folder() + "/c",
         "--content: given before validate as '" + Folder() + "' and after it as '" + Folder() + "/c'"},
        {"--content " + Folder() + " simulate --runs 1 --out " + Folder() + "/report --content " + Folder() + "/c",
         "--content: given before simulate as '" + Folder() + "' and after it as '" + Folder() + "/c'"},
        // Refused before any window is asked for.
        {"--after 2 play --ads never --after 0 --screenshot " + Folder() + "/shot.png",
         "--after: given before play as '2' and after it as '0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // The trace path is shared by the cases; a file left by an earlier one would be mistaken
        // for this run's.
        std::filesystem::remove(Trace());
        const GameProcessResult run = RunGameProcess(c.arguments);
        EXPECT_EQ(run.status, twiceInOnePlace.status) << run.output;
        // The newline pins the end of the message, so nothing may follow "give it once" on that
        // line.
        EXPECT_NE(run.output.find(c.message + "; give it once\n"), std::string::npos) << run.output;
        EXPECT_FALSE(std::filesystem::exists(Trace())) << "refused before the run began";
        // Only the simulate case names this folder as its `--out`.
        EXPECT_FALSE(std::filesystem::exists(_folder.Path() / "report")) << "refused before the bot played";
    }
}

TEST_F(OptionsGivenTwiceTest, AValueGivenOnceOrTheSameTwiceHolds) {
    const std::string data = " --data-dir " + Folder() + "/data";
    const std::string cases[] = {
        Run("--ads manual", data),
        Run("", "--ads manual" + data),
        Run("--ads manual --seed 3", "--ads manual --seed 3" + data),
        Run("--ads manual --data-dir " + Folder() + "/data", data),
    };
    for (const std::string& arguments : cases) {
        SCOPED_TRACE(arguments);
        // Each case starts without the folder, so a GameData.json found afterwards was written by
        // this run.
        std::filesystem::remove_all(_folder.Path() / "data");
        const GameProcessResult run = RunGameProcess(arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(std::filesystem::exists(_folder.Path() / "data" / "GameData.json")) << "played in that folder";
    }
}

TEST_F(OptionsGivenTwiceTest, ARecordAndAScriptOnEitherSideOfPlayAreRefused) {
    const GameProcessResult inOnePlace =
        RunGameProcess("play --ads never --script " + Folder() + "/plain.script --record " + Folder() + "/r.script");
    // As above, a zero status here would make the comparison with the split form meaningless.
    ASSERT_NE(inOnePlace.status, 0) << inOnePlace.output;
    const GameProcessResult apart =
        RunGameProcess("--script " + Folder() + "/plain.script play --ads never --record " + Folder() + "/r.script");
    EXPECT_EQ(apart.status, inOnePlace.status) << apart.output;
    // Both say why, and what to do instead.
    for (const GameProcessResult* run : {&inOnePlace, &apart})
        EXPECT_NE(run->output.find("--script excludes --record: a scripted session is its own record, replayed with "
                                   "'./knife-game run --headless --script FILE --trace T'"),
                  std::string::npos)
            << run->output;
}

}  // namespace
