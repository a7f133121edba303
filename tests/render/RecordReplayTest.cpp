// A player's window session, recorded, replays headless to the same trace: the player here is a
// thread that sends the window touches, keys and focus changes as SDL events, as a phone would.

#include <SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "driver/HeadlessDriver.h"
#include "host/GameHost.h"
#include "platform/GameProcess.h"
#include "platform/ui/Widget.h"
#include "render/TestDisplay.h"
#include "window/WindowedRunner.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Read in binary so that traces and saves compare byte for byte. A file that does not exist yet
// gives an empty string, which lets callers poll for it.
std::string ReadAll(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Parses the trace one JSON object per line, from the start on each call. The player calls this
// while the game is still writing, so a last line cut off halfway fails to parse, is skipped, and
// is read whole on a later call.
std::vector<json> Records(const fs::path& trace) {
    std::vector<json> records;
    std::istringstream lines(ReadAll(trace));
    for (std::string line; std::getline(lines, line);) {
        json record = json::parse(line, nullptr, false);
        if (!record.is_discarded()) records.push_back(std::move(record));
    }
    return records;
}

// Where the player's fingers go: the centres of the widgets, read from the same game run headless.
struct Places {
    // FindPlacesApart sends this struct through a pipe as raw bytes, so its members must stay
    // plain values without pointers.
    platform::Vec2 dailyGiftClose{0, 0}, shopButton{0, 0}, shopStrip{0, 0}, playArea{0, 0};
};

Places FindPlaces(const fs::path& dataDir) {
    app::HostOptions options;
    options.dataDir = dataDir;
    options.contentDir = fs::path(KNIFE_SOURCE_DIR) / "content";
    options.ads = "never";
    Places places;
    app::GameHost host(options);
    std::ostringstream errors;
    if (!host.LoadContent(errors)) return places;
    host.Start();
    // Arranges the layouts before reading the bounds, so the centre belongs to the screen as it is
    // now. A name that is not found gives (-1, -1).
    auto centre = [&](const char* name) {
        host.Input().ArrangeLayouts();
        platform::GameObject* object = host.FindWidget(name);
        return object ? object->GetComponent<platform::Widget>()->Bounds().Center() : platform::Vec2(-1, -1);
    };
    app::HeadlessDriver driver(host, "places", errors);
    auto run = [&](const std::string& name, std::vector<std::string> args = {}, double number = 0) {
        app::ScriptCommand command;
        command.name = name;
        command.args = std::move(args);
        command.number = number;
        driver.Run({command});
    };
    // The order follows what is on screen: the gift's close button is read before it is pressed,
    // the shop button once the gift is closed, and the page strip only after the shop has been
    // opened and given time to appear.
    run("wait", {"7"}, 7);
    places.dailyGiftClose = centre("DailyGiftClose");
    places.playArea = centre("PlayArea");
    run("press", {"DailyGiftClose"});
    places.shopButton = centre("ShopButton");
    run("press", {"ShopButton"});
    run("wait", {"1"}, 1);
    places.shopStrip = centre("ShopSwipeCommon");
    return places;
}

// The game keeps some state for the life of the process, so the headless run that finds the places
// runs in a process of its own.
Places FindPlacesApart(const fs::path& dataDir) {
    Places places;
    // Set before anything can fail: a failed pipe, a failed fork or a short read all return this
    // -1, which the test refuses before it opens a window.
    places.shopStrip = {-1, -1};
    int pipe[2];
    if (::pipe(pipe) != 0) return places;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        const Places found = FindPlaces(dataDir);
        // The child then leaves through _exit, so it neither returns into the test runner nor runs
        // the exit handlers it inherited.
        const ssize_t written = ::write(pipe[1], &found, sizeof found);
        ::_exit(written == ssize_t(sizeof found) ? 0 : 1);
    }
    ::close(pipe[1]);
    // The parent has closed its own copy of the write end, so a child that dies without writing
    // ends the read at once instead of blocking it.
    Places found;
    if (child > 0 && ::read(pipe[0], &found, sizeof found) == ssize_t(sizeof found)) places = found;
    ::close(pipe[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    return places;
}

// Sends SDL events to the window as the trace shows the game ready for them.
class Player {
public:
    Player(fs::path trace, Places places) : _trace(std::move(trace)), _places(places) {}
    // The window has closed: nothing more is sent.
    void Stop() { _stopped = true; }

    // Runs on its own thread while the window runs on the test's. Each step leaves a line the test
    // later looks for in the record: the shop press, the swipe, Escape, the taps, the pause and
    // resume, Space and the quit. A wait that times out does not end the session, so the quit is
    // still sent at the end.
    void Play() {
        using namespace std::chrono_literals;
        // The main scene is up and no start-up advertisement covers it.
        WaitFor([](const std::vector<json>& records) {
            bool mainUp = false;
            // Advertisements shown and not yet closed. The count starts afresh with each reading
            // of the trace: shown, closed, shown gives 1, so the player waits on.
            int open = 0;
            for (const json& record : records) {
                // The kind is tested first because a const json may only be indexed with a key it
                // holds, and the other keys belong to records of that kind.
                if (record["kind"] == "scene" && record["name"] == "Main" && record["state"] == "activated")
                    mainUp = true;
                if (record["kind"] == "ad" && record["action"] == "shown") ++open;
                if (record["kind"] == "ad" && record["action"] == "closed") --open;
            }
            return mainUp && open == 0;
        });
        // The gift screen is looked for once, not waited for, so its record needs this time to
        // reach the trace.
        std::this_thread::sleep_for(500ms);
        if (ScreenShown("DailyGiftScreen")) {
            Touch(_places.dailyGiftClose);
            WaitFor([this](const std::vector<json>&) { return !ScreenShown("DailyGiftScreen"); });
        }
        Touch(_places.shopButton);
        // The swipe and Escape are sent only once the trace shows the shop open; otherwise the
        // session goes straight on to the taps.
        if (WaitFor([this](const std::vector<json>&) { return ScreenShown("ShopScreen"); })) {
            std::this_thread::sleep_for(300ms);
            // A swipe to the next page, the finger moving over several frames.
            Finger(SDL_FINGERDOWN, _places.shopStrip);
            // Five moves of 30 to the left, 20 ms apart, end at -150, where the finger is then
            // lifted. The leftward way is the minus sign the test expects after "drag
            // ShopSwipeCommon".
            for (int step = 1; step <= 5; ++step) {
                std::this_thread::sleep_for(20ms);
                Finger(SDL_FINGERMOTION, _places.shopStrip + platform::Vec2(-30.0f * float(step), 0));
            }
            Finger(SDL_FINGERUP, _places.shopStrip + platform::Vec2(-150, 0));
            std::this_thread::sleep_for(500ms);
            Key(SDLK_ESCAPE);
            // The taps below are meant for the play area, so the shop has to be gone first.
            WaitFor([this](const std::vector<json>&) { return !ScreenShown("ShopScreen"); });
        }
        for (int tap = 0; tap < 3; ++tap) {
            Touch(_places.playArea);
            std::this_thread::sleep_for(400ms);
        }
        // Away from the game for a moment: the replay must move its clock on as the window's did.
        Focus(SDL_WINDOWEVENT_FOCUS_LOST);
        std::this_thread::sleep_for(1500ms);
        Focus(SDL_WINDOWEVENT_FOCUS_GAINED);
        for (int tap = 0; tap < 2; ++tap) {
            std::this_thread::sleep_for(400ms);
            Key(SDLK_SPACE);
        }
        std::this_thread::sleep_for(500ms);
        // Ends the window's run, which lets the test's thread go on to join this one.
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        Push(quit);
    }

private:
    // Reads the trace again every 50 ms until the condition holds. Returns false after 60 seconds
    // or once Stop is called, so a window that closes early does not keep the test waiting for the
    // full minute.
    bool WaitFor(const std::function<bool(const std::vector<json>&)>& ready) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline && !_stopped) {
            if (ready(Records(_trace))) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // The last record for the screen decides: shown, then hidden, gives false. A screen the trace
    // has not named counts as hidden.
    bool ScreenShown(const std::string& name) const {
        bool shown = false;
        for (const json& record : Records(_trace))
            if (record["kind"] == "screen" && record["name"] == name) shown = record["shown"].get<bool>();
        return shown;
    }
    // SDL copies the event into its queue and takes events from other threads, so callers can pass
    // a local variable.
    void Push(SDL_Event& event) {
        if (!_stopped) SDL_PushEvent(&event);
    }
    // SDL gives finger positions as fractions of the window, while the places are in 540 x 960
    // units: (270, 480) becomes (0.5, 0.5). The ids are the same in every event, so down, motion
    // and up belong to one finger.
    void Finger(Uint32 type, platform::Vec2 point) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = 1;
        event.tfinger.x = point.x / 540.0f;
        event.tfinger.y = point.y / 960.0f;
        Push(event);
    }
    void Touch(platform::Vec2 point) {
        Finger(SDL_FINGERDOWN, point);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        Finger(SDL_FINGERUP, point);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Only the press is sent, with no release. The zeroed event has repeat 0, so it counts as a
    // fresh press and not as a held key.
    void Key(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        Push(event);
    }
    void Focus(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = Uint8(what);
        Push(event);
    }

    fs::path _trace;
    Places _places;
    // Set by the test's thread and read by the player's, hence atomic.
    std::atomic<bool> _stopped{false};
};

struct SessionCase {
    const char* name;
    const char* ads;
    std::uint64_t seed;
    // A returning player's save the session starts from, or none for a first play.
    const char* save;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of SessionCase.
// Without it a failure would print the struct as raw bytes.
void PrintTo(const SessionCase& session, std::ostream* out) { *out << session.name; }

class RecordReplayTest : public testing::TestWithParam<SessionCase> {
protected:
    void SetUp() override {
        // The process id keeps apart test runs going on at the same time, and the random number
        // keeps apart the sessions within one run.
        _folder = fs::temp_directory_path() /
                  ("knife-record-" + std::to_string(::getpid()) + "-" + std::to_string(std::rand()));
        fs::remove_all(_folder);
        fs::create_directories(_folder / "data");
    }
    void TearDown() override { fs::remove_all(_folder); }
    fs::path _folder;
};

// Plays a session in a real window, checks what the record holds, then replays the record in a
// process of its own and compares the two traces byte for byte.
TEST_P(RecordReplayTest, APlayersWindowSessionReplaysHeadlessToTheSameTrace) {
    ASSERT_EQ(testdisplay::PrivateXServer::Error(), "") << "cannot open a window here";
    testdisplay::KeepGlDriversLoaded();
    const SessionCase& session = GetParam();
    const fs::path data = _folder / "data", record = _folder / "session.script";
    const fs::path windowTrace = _folder / "window.trace", replayTrace = _folder / "replay.trace";
    if (session.save) fs::copy_file(fs::path(KNIFE_TEST_DIR) / session.save, data / "GameData.json");
    // Read before the session, because the game writes its own GameData.json into this folder and
    // the record must hold the save as it was at the start.
    const std::string saveBefore = session.save ? ReadAll(data / "GameData.json") : "";
    // Uses a folder of its own, so the session's save is not touched. The fork inside also comes
    // before the player's thread is started.
    const Places places = FindPlacesApart(_folder / "places");
    ASSERT_GE(places.shopStrip.x, 0) << "the shop's page strip was not found";

    app::HostOptions host;
    host.dataDir = data;
    host.contentDir = fs::path(KNIFE_SOURCE_DIR) / "content";
    host.seed = session.seed;
    host.ads = session.ads;
    app::WindowedOptions window;
    window.record = record;
    window.trace = windowTrace.string();
    std::ostringstream errors;
    Player player(windowTrace, places);
    // Started first because Run returns only when the window is done. Until the trace has content
    // the player just polls.
    std::thread playing([&] { player.Play(); });
    const int status = app::WindowedRunner(host, window).Run(errors);
    // Stop comes before join so that a pending wait gives up, and join comes before the assertion
    // because leaving the test with a thread still joinable would end the process.
    player.Stop();
    playing.join();
    ASSERT_EQ(status, 0) << errors.str();

    // The record holds the player's own input as driver commands, the run's options and its save.
    const std::string text = ReadAll(record);
    // The lines are searched for anywhere in the text, so their order is not checked here.
    // Newlines on both sides, as for tap and quit, ask for the whole line; the others match a
    // beginning and leave the amounts open.
    for (const std::string& line :
         {"seed " + std::to_string(session.seed), std::string("ads ") + session.ads, std::string("start "),
          std::string("load-stages 1"), std::string("press ShopButton"), std::string("drag ShopSwipeCommon -"),
          std::string("key escape"), std::string("\ntap\n"), std::string("key space"), std::string("pause"),
          std::string("clock +"), std::string("resume"), std::string("\nquit\n")})
        EXPECT_NE(text.find(line), std::string::npos) << "no '" << line << "' in\n" << text;
    if (session.save) {
        EXPECT_NE(text.find("save GameData.json " + app::EncodeBase64(saveBefore) + "\n"), std::string::npos) << text;
    } else {
        EXPECT_NE(text.find("\nsave none\n"), std::string::npos) << text;
    }
    // The advertisement network's results are noted as they came.
    std::vector<std::string> adsInTrace, adsInRecord;
    for (const json& entry : Records(windowTrace))
        if (entry["kind"] == "ad")
            adsInTrace.push_back("# ad " + entry["ad"].get<std::string>() + " " + entry["action"].get<std::string>());
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("# ad ", 0) == 0) adsInRecord.push_back(line);
    // Two empty lists would compare equal, so the session must have had at least one advertisement
    // event.
    EXPECT_FALSE(adsInTrace.empty());
    EXPECT_EQ(adsInRecord, adsInTrace);

    // Nothing but the record is needed to play it again.
    const GameProcessResult replay =
        RunGameProcess("run --headless --script " + record.string() + " --trace " + replayTrace.string());
    ASSERT_EQ(replay.status, 0) << replay.output;
    const std::string played = ReadAll(windowTrace), replayed = ReadAll(replayTrace);
    // Guards against two empty traces passing as the same.
    EXPECT_GT(played.size(), 0u);
    EXPECT_TRUE(played == replayed) << "window trace:\n" << played << "\nreplayed trace:\n" << replayed;
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, RecordReplayTest,
    testing::Values(SessionCase{"FirstPlayAutoAds", "auto", 1, nullptr},
                    SessionCase{"ReturningPlayerFlakyAds", "flaky", 6, "e2e/shop/shop_page_select_buy.save.json"}),
    [](const testing::TestParamInfo<SessionCase>& paramInfo) { return std::string(paramInfo.param.name); });

// For tests that run the game as a separate process. The folder's name carries the process id and
// the test's name, so the tests do not share files.
class RecordProcessTest : public testing::Test {
protected:
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("knife-record-process-" + std::to_string(::getpid()) + "-" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder / "data");
    }
    void TearDown() override { fs::remove_all(_folder); }
    fs::path _folder;
};

TEST_F(RecordProcessTest, ARecordThatCannotBeWrittenIsOneLineAndTheGamePlays) {
    ASSERT_EQ(testdisplay::PrivateXServer::Error(), "") << "cannot open a window here";
    // The record's parent folder is never created, so opening the record fails while the
    // screenshot beside it can still be written.
    const fs::path record = _folder / "no-such-folder" / "session.script", shot = _folder / "shot.png";
    const GameProcessResult run =
        RunGameProcess("play --ads never --data-dir " + (_folder / "data").string() + " --record " + record.string() +
                       " --screenshot " + shot.string() + " --after 6");
    EXPECT_EQ(run.status, 0) << run.output;
    const std::string line = "knife-game: cannot write the replay " + record.string() +
                             ": No such file or directory; the game plays without recording\n";
    EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    // The first and last places of the word coincide only when it occurs once. The message quotes
    // the record's path, which contains this test's name, so that name must not contain the word
    // itself.
    EXPECT_EQ(run.output.find("replay"), run.output.rfind("replay")) << "said more than once:\n" << run.output;
    EXPECT_TRUE(fs::exists(shot)) << "the game did not play";
    EXPECT_TRUE(fs::exists(_folder / "data" / "GameData.json")) << "the game did not play";
}

// The idle frames a record has written so far (a session nobody touches writes nothing else that plays).
long RecordedFrames(const fs::path& record) {
    std::istringstream lines(ReadAll(record));
    long frames = 0;
    // Adds up the numbers after "frames ", which is seven characters long: "frames 40" and "frames
    // 25" give 65. A record that does not exist yet gives 0.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("frames ", 0) == 0) frames += std::atol(line.c_str() + 7);
    return frames;
}

TEST_F(RecordProcessTest, ASessionThatDiesLeavesARecordThatReplaysUpToThen) {
    ASSERT_EQ(testdisplay::PrivateXServer::Error(), "") << "cannot open a window here";
    const fs::path record = _folder / "session.script", window = _folder / "window.trace",
                   replay = _folder / "replay.trace", output = _folder / "output.txt";
    // With exec the shell is replaced by the game, so the process id from fork is the game's own
    // and the kill below reaches it rather than a shell around it.
    const std::string command = "exec " + std::string(KNIFE_GAME_BINARY) + " play --ads auto --data-dir " +
                                (_folder / "data").string() + " --record " + record.string() + " --trace " +
                                window.string() + " >" + output.string() + " 2>&1";
    const pid_t game = ::fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Killed outright once the record holds ten seconds of game frames (past the loading scene), however slowly
    // the machine gets there; the long limit only ends a game that hangs.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    int status = 0;
    bool exitedByItself = false;
    while (RecordedFrames(record) < 600 && std::chrono::steady_clock::now() < giveUp) {
        // WNOHANG only looks. Once it has collected the child, the id is no longer ours, so the
        // flag keeps the code below from killing or awaiting it again.
        if (::waitpid(game, &status, WNOHANG) == game) {
            exitedByItself = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!exitedByItself) {
        ::kill(game, SIGKILL);
        ASSERT_EQ(::waitpid(game, &status, 0), game);
    }
    // A game that exits or crashes by itself fails here with its output. One stopped by the time
    // limit was killed too and passes this line, but is caught by the frame count on the next.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << ReadAll(output);
    ASSERT_GE(RecordedFrames(record), 600) << ReadAll(record);
    EXPECT_EQ(ReadAll(record).find("quit"), std::string::npos);
    const GameProcessResult replayRun =
        RunGameProcess("run --headless --script " + record.string() + " --trace " + replay.string());
    ASSERT_EQ(replayRun.status, 0) << replayRun.output;
    const std::string played = ReadAll(window), again = ReadAll(replay);
    // The replay plays every frame the record got: well into the session.
    const std::vector<json> replayed = Records(replay);
    ASSERT_FALSE(replayed.empty());
    EXPECT_GE(replayed.back()["frame"].get<long>(), 120) << again;
    ASSERT_LE(again.size(), played.size());
    // The dying game may have traced more than its record got to hold, so the replayed trace has
    // to be the beginning of the window's trace, not equal to it.
    EXPECT_EQ(played.substr(0, again.size()), again);
}

}  // namespace
