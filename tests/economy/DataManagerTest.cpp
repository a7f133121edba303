/*
 * Follows the player's record from load to disk and back within one process: first play, restart,
 * damaged or unreadable files, values out of range, failed writes and grouped saves. A test puts a
 * file in the scratch folder first and creates the data manager second, because creating it is
 * what reads the file. Changes are made to the shared record behind DataManager::GameData() and
 * reach the disk by Save, pause or quit. The outcome is read from the files, the trace's save
 * records, the log, the analytics names and the note on screen. Without a background writer a save
 * is on disk when Save returns; the last fixture sets one, and there writes and their failures
 * arrive later.
 */
#include "economy/DataManager.h"

#include <gtest/gtest.h>

#include <future>

#include "economy/ServiceSetup.h"
#include "platform/BackgroundWriter.h"
#include "platform/SafeText.h"
#include "platform/ScratchFolder.h"
#include "platform/ui/ScreenNote.h"
#include "platform/ui/Text.h"

namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;

// GoogleTest builds a new fixture for every test, so the folder, clock, log and engine in setup
// start afresh. Record, trace and analytics are reached through it as well.
class DataManagerTest : public ::testing::Test {
protected:
    // A record unlike the first-play one in every group of fields.
    static GameData Played() {
        // The time is fixed, so every call builds an equal record and a test can compare what was
        // loaded with a second call.
        GameData data = FirstPlayRecord(std::chrono::system_clock::time_point(1700000000s));
        data.ShopData = {29, {0, 29, 29}};
        data.PlayerData = {77, 1, 2, 3, 40};
        data.ProgressData = {2, 5, 6, 7};
        data.SettingsData = {0.0f, 1.0f};
        data.DailyGiftsData.PickedGifts = 1;
        return data;
    }

    // The text of the note shown across the top of the screen, or nothing while none is shown.
    std::optional<std::string> Note() {
        // The text is looked up by name in the persistent scene. A destroyed object may still be
        // found there, hence the second check.
        platform::GameObject* text = setup.engine.PersistentScene().Find("ScreenNoteText");
        if (!text || text->IsDestroyed()) return std::nullopt;
        return text->GetComponent<platform::Text>()->text;
    }
    // Runs one frame more than the note's time at 60 frames a second, so that cutting the product
    // to an int cannot leave the note standing.
    void LetTheNoteGo() { setup.Frames(int(platform::ScreenNote::ShownSeconds * 60) + 1); }

    ServiceSetup setup;
};

// With no file in the folder, creating the manager makes a first-play record and writes it before
// any frame has run. The event waits for frames: none after 29, one after 30, and still one a
// second later.
TEST_F(DataManagerTest, FirstPlayWritesTheFileAtOnceAndReportsTheFirstOpenHalfASecondLater) {
    setup.CreateDataManager();

    ASSERT_TRUE(DataManager::Loaded());
    const std::string text = setup.folder.Get("GameData.json");
    platform::Result<GameData> onDisk = ParseGameData(text);
    ASSERT_TRUE(onDisk) << text;
    EXPECT_EQ(onDisk.Value().ShopData.OpenedKnives, std::vector<int>{0});
    EXPECT_EQ(onDisk.Value().DailyGiftsData.UnlockedGifts, 1);
    EXPECT_EQ(onDisk.Value().DailyGiftsData.PickedGifts, 0);
    EXPECT_EQ(onDisk.Value().DailyGiftsData.Timer, (Timer{23, 59, 59}));
    // The fixture's clock starts at this moment, and the new record is stamped with it.
    EXPECT_EQ(onDisk.Value().DailyGiftsData.Date, "2024-05-01 13:07:09Z");
    EXPECT_EQ(onDisk.Value().SettingsData, (SettingsData{1.0f, 1.0f}));
    EXPECT_EQ(onDisk.Value(), DataManager::GameData());
    EXPECT_TRUE(setup.logs.empty()) << setup.logs[0];

    std::vector<nlohmann::json> saves = setup.TraceRecords("save");
    ASSERT_EQ(saves.size(), 1u);
    // The trace carries the exact text of the file, not merely an equal record.
    EXPECT_EQ(saves[0].at("json"), text);

    setup.Frames(29);
    EXPECT_EQ(setup.AnalyticsNames(), Names{});
    setup.Frames(1);  // 30 frames of 1/60 s: half a second
    EXPECT_EQ(setup.AnalyticsNames(), Names{"ev_first_open"});
    setup.Frames(60);
    EXPECT_EQ(setup.AnalyticsNames(), Names{"ev_first_open"});
}

// Loading a good save must leave no mark: same bytes, no backup, no trace record, no event. The 60
// frames give a first-open event, due after 30, time to show up.
TEST_F(DataManagerTest, AnExistingSaveIsReadWithoutAWriteOrAFirstOpen) {
    const std::string text = SerializeGameData(Played());
    setup.folder.Put("GameData.json", text);

    setup.CreateDataManager();
    setup.Frames(60);

    EXPECT_TRUE(DataManager::Loaded());
    EXPECT_EQ(DataManager::GameData(), Played());
    // A save would have linked the file as the backup and sent a trace record.
    EXPECT_EQ(setup.folder.Names(), Names{"GameData.json"});
    EXPECT_EQ(setup.folder.Get("GameData.json"), text);
    EXPECT_TRUE(setup.TraceRecords("save").empty());
    EXPECT_EQ(setup.AnalyticsNames(), Names{});
    EXPECT_TRUE(setup.logs.empty()) << setup.logs[0];
}

TEST_F(DataManagerTest, PauseAndResumeEachWriteTheRecordAndQuitWritesOnceMore) {
    setup.folder.Put("GameData.json", SerializeGameData(Played()));
    setup.CreateDataManager();

    // The amounts 500, 501 and 502 differ so that each check proves its own notification wrote the
    // file, and not an earlier one.
    DataManager::GameData().PlayerData.Money = 500;
    setup.engine.NotifyPause(true);
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value().PlayerData.Money, 500);
    DataManager::GameData().PlayerData.Money = 501;
    setup.engine.NotifyPause(false);
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value().PlayerData.Money, 501);
    DataManager::GameData().PlayerData.Money = 502;
    setup.engine.NotifyQuit();

    std::vector<nlohmann::json> saves = setup.TraceRecords("save");
    // Three notifications make three writes; loading an intact save adds none.
    ASSERT_EQ(saves.size(), 3u);
    EXPECT_EQ(saves[2].at("json"), setup.folder.Get("GameData.json"));
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value().PlayerData.Money, 502);
}

// Damaged saves as they turn up on players' phones, with no previous save beside them.
struct Damage {
    // Also ends the test's name, through the lambda given to the suite, so labels must be unique
    // and made of characters a test name may hold.
    std::string label;
    std::string bytes;
    // Only a part of the log line: the place or kind of the damage that the line must mention.
    std::string reason;
};

// GoogleTest calls this to print the parameter. Printing the label keeps the raw bytes, 160000
// brackets in one case, out of the test's output.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.label; }

class DamagedSaveTest : public DataManagerTest, public ::testing::WithParamInterface<Damage> {};

// Whatever the damage, the game must load a first-play record, write it, keep the old bytes under
// another name and say so in a single line.
TEST_P(DamagedSaveTest, KeepsTheGameGoingFromANewRecordWithOneLogLine) {
    setup.folder.Put("GameData.json", GetParam().bytes);

    setup.CreateDataManager();
    setup.Frames(60);

    ASSERT_EQ(setup.logs.size(), 1u);
    EXPECT_NE(setup.logs[0].find("GameData.json is damaged"), std::string::npos) << setup.logs[0];
    EXPECT_NE(setup.logs[0].find(GetParam().reason), std::string::npos) << setup.logs[0];
    // Escaping changes a text only where it is not valid UTF-8, so equality proves the line valid.
    // This matters most for the NotUtf8 case, whose bad byte could otherwise come through in the
    // parser's message.
    EXPECT_EQ(platform::EscapeInvalidUtf8(setup.logs[0]), setup.logs[0]) << "the log line is valid UTF-8";
    EXPECT_TRUE(DataManager::Loaded());
    EXPECT_EQ(DataManager::GameData(), FirstPlayRecord(ServiceSetup::Start));
    // A good save is back on disk at once; the damaged one is kept aside for a person to look at.
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value(), DataManager::GameData());
    // The suffix is the clock's time of the load, 2024-05-01 13:07:09, in digits.
    EXPECT_EQ(setup.folder.Get("GameData.json.broken-20240501-130709"), GetParam().bytes);
    // A player whose save broke is not a new player.
    EXPECT_EQ(setup.AnalyticsNames(), Names{});
}

// An empty second argument cuts the text out, which is how the MissingKey case loses its key. The
// first argument must occur in the save, or replace throws.
std::string Replaced(const std::string& from, const std::string& to) {
    std::string text = SerializeGameData(FirstPlayRecord(std::chrono::system_clock::time_point(1700000000s)));
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The cases go from text that does not parse to text that parses but does not fit the record: a
// key gone, a string for a number, and 31 November, a day that does not exist. The NotJson literal
// is split after \x7f because the E that follows is a hex digit and would be read as part of the
// escape.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DamagedSaveTest,
    ::testing::Values(
        Damage{"Empty", "", "not JSON"},
        Damage{"Truncated", SerializeGameData(FirstPlayRecord(ServiceSetup::Start)).substr(0, 120), "not JSON"},
        Damage{"NotJson",
               "\x7f"
               "ELF\x02\x01",
               "not JSON"},
        Damage{"MissingKey", Replaced(R"("SlowMode":0,)", ""), "PlayerData.SlowMode"},
        Damage{"WrongType", Replaced(R"("Money":0)", R"("Money":"0")"), "PlayerData.Money"},
        Damage{"BadDate", Replaced(R"("Date":"2023-11-14 22:13:20Z")", R"("Date":"2023-11-31 22:13:20Z")"),
               "DailyGiftsData.Date"},
        Damage{"NotUtf8", Replaced("2023-11-14", "2023-\xb1-14"), "not JSON: parse error"},
        Damage{"DeeplyNested",
               Replaced(R"("Money":0)", R"("Money":)" + std::string(80000, '[') + std::string(80000, ']')),
               "nested deeper than 64 levels"}),
    [](const ::testing::TestParamInfo<Damage>& paramInfo) { return paramInfo.param.label; });

TEST_F(DataManagerTest, ALogThatThrowsNeverStopsTheLoadAndTheNextStartIsNoFirstOpen) {
    setup.folder.Put("GameData.json", Replaced("2023-11-14", "2023-\xb1-14"));
    int linesRefused = 0;
    // Counts the line before throwing, so the test can tell a log that was tried and failed from
    // one that was never called.
    setup.engine.SetLogSink([&](const std::string&) {
        ++linesRefused;
        throw std::runtime_error("the log is broken");
    });

    setup.CreateDataManager();
    EXPECT_EQ(linesRefused, 1);
    EXPECT_TRUE(DataManager::Loaded());
    EXPECT_EQ(DataManager::GameData(), FirstPlayRecord(ServiceSetup::Start));
    // The exact list shows that the throw cut nothing short: the new save is written, the damaged
    // one is aside, and no temporary file remains.
    EXPECT_EQ(setup.folder.Names(), (Names{"GameData.json", "GameData.json.broken-20240501-130709"}));

    // The session saves as usual.
    DataManager::GameData().PlayerData.Money = 30;
    DataManager::Save();
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value().PlayerData.Money, 30);

    // The next start reads that save: not a first open, no new line.
    setup.engine.SetLogSink([this](const std::string& line) { setup.logs.push_back(line); });
    // Unload followed by a new manager stands for a restart: the record in memory is dropped and
    // the file is read again.
    DataManager::Unload();
    setup.CreateDataManager();
    setup.Frames(60);
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, 30);
    EXPECT_EQ(setup.AnalyticsNames(), Names{});
    EXPECT_TRUE(setup.logs.empty()) << setup.logs[0];
}

TEST_F(DataManagerTest, ValuesOutOfRangeAreHeldSavedAndLoggedOnce) {
    GameData broken = Played();
    // The third amount stays in range among four negative ones, to show that holding a value
    // leaves its good neighbours alone.
    broken.PlayerData = {-77, -1, 2, -3, -40};
    broken.ProgressData.CurrentGamemod = 9;
    setup.folder.Put("GameData.json", SerializeGameData(broken));

    setup.CreateDataManager();
    // Only PlayerData needs changing here: mode 9 is held to 2, which is the mode Played() already
    // has.
    GameData expected = Played();
    expected.PlayerData = {0, 0, 2, 0, 0};
    EXPECT_EQ(DataManager::GameData(), expected);
    EXPECT_EQ(setup.logs, (Names{"GameData.json: PlayerData.Money is -77, below 0; using 0",
                                 "GameData.json: PlayerData.SlowMode is -1, below 0; using 0",
                                 "GameData.json: PlayerData.SecondLife is -3, below 0; using 0",
                                 "GameData.json: PlayerData.Experience is -40, below 0; using 0",
                                 "GameData.json: ProgressData.CurrentGamemod is 9, outside 0 to 2; using 2"}));
    // No test code has called Save, so the load itself wrote the held record. That is why the next
    // start finds nothing to log.
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value(), expected);

    setup.logs.clear();
    DataManager::Unload();
    setup.CreateDataManager();
    EXPECT_EQ(DataManager::GameData(), expected);
    EXPECT_TRUE(setup.logs.empty()) << setup.logs[0];
}

TEST_F(DataManagerTest, AFailedWriteIsLoggedAndTheChangeInMemorySurvivesForTheNextSave) {
    setup.CreateDataManager();
    const std::string before = setup.folder.Get("GameData.json");
    DataManager::GameData().PlayerData.Money = 1234;
    {
        // Until the end of this block a file cannot grow past 16 bytes, so the write fails partway
        // and must not harm the save already there.
        FileSizeLimit limit(16);  // far less than a save
        DataManager::Save();
    }
    ASSERT_EQ(setup.logs.size(), 1u);
    EXPECT_EQ(setup.logs[0].rfind("could not save the game: ", 0), 0u) << setup.logs[0];
    EXPECT_NE(setup.logs[0].find("GameData.json"), std::string::npos) << setup.logs[0];
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, 1234);
    // The failed write never touched the previous save, whose text is the same as before.
    EXPECT_EQ(setup.folder.Get("GameData.json"), before);
    EXPECT_EQ(setup.TraceRecords("save").size(), 1u);  // only the first-play write

    // The limit is gone, and the same unsaved change goes to disk without being made again.
    DataManager::Save();
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value().PlayerData.Money, 1234);
    EXPECT_EQ(setup.logs.size(), 1u);
}

// A session whose saves fail is lost at the restart: the player hears of it on screen, once until a save works again,
// while the last good save stays on disk and every later save tries again.
TEST_F(DataManagerTest, AFailedSaveIsToldOnScreenOnceUntilASaveWorksAgain) {
    setup.folder.Put("GameData.json", SerializeGameData(Played()));
    setup.CreateDataManager();
    const std::string lastGood = setup.folder.Get("GameData.json");
    const std::string told =
        "Your progress could not be saved (File too large).\nYour last save is kept; the game "
        "tries again at its next save.";
    DataManager::GameData().PlayerData.Money = 1234;
    {
        FileSizeLimit limit(16);
        DataManager::Save();
        EXPECT_EQ(Note(), told);
        // Fails a second time while the note is still up. The wait that follows shows this did not
        // lengthen its stay.
        DataManager::Save();
        LetTheNoteGo();
        EXPECT_EQ(Note(), std::nullopt);
        // Fails a third time with no note on screen, which is where telling the player about every
        // failure would show.
        DataManager::Save();
        EXPECT_EQ(Note(), std::nullopt) << "told again while the saves go on failing";
    }
    EXPECT_EQ(setup.logs.size(), 1u) << "the same reason logged again";
    EXPECT_EQ(setup.folder.Get("GameData.json"), lastGood);

    // A save that works ends the run of failures, so the failure after it counts as new and is
    // told again.
    DataManager::Save();
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value().PlayerData.Money, 1234);
    {
        FileSizeLimit limit(16);
        DataManager::Save();
    }
    EXPECT_EQ(Note(), told) << "a new failure after a good save is not told";
}

// An intact save the game is not let read is no damaged one: it stays where it is, untouched, and the run plays a
// fresh record that is never written over it; the player is told why. Once readable, the next start plays it.
TEST_F(DataManagerTest, ASaveThatCannotBeReadIsNeitherReplacedNorKeptAsideAndThePlayerIsTold) {
    const std::string text = SerializeGameData(Played());
    setup.folder.Put("GameData.json", text);
    {
        // Reading is denied until the end of this block, so the load and every attempt to save
        // below meet the same unreadable file.
        ReadDenied denied(setup.folder.Path() / "GameData.json");
        setup.CreateDataManager();
        EXPECT_TRUE(DataManager::Loaded());
        DataManager::GameData().PlayerData.Money = 5;
        // Tries all three ways to save, by call, on pause and on quit. None may write, since the
        // fresh record would replace a save that is intact.
        DataManager::Save();
        setup.engine.NotifyPause(true);
        setup.engine.NotifyQuit();
        setup.Frames(60);
    }
    // The record in memory still takes changes and is played on; it is only kept from the disk.
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, 5);
    EXPECT_EQ(Note(),
              "The game cannot use its save (Permission denied).\nNothing is changed on disk, and this game "
              "is not saved.");
    ASSERT_EQ(setup.logs.size(), 1u);
    EXPECT_TRUE(setup.logs[0].starts_with("GameData.json cannot be read")) << setup.logs[0];
    EXPECT_EQ(setup.folder.Get("GameData.json"), text);
    // Other files may appear in the folder, but none named after the save, such as a backup or a
    // copy set aside.
    for (const std::string& name : setup.folder.Names())
        EXPECT_TRUE(name == "GameData.json" || !name.starts_with("GameData.json")) << name;
    EXPECT_TRUE(setup.TraceRecords("save").empty());
    EXPECT_EQ(setup.AnalyticsNames(), Names{}) << "not a new player";

    DataManager::Unload();
    setup.CreateDataManager();
    EXPECT_EQ(DataManager::GameData(), Played());
}

// A data folder that is a file is one problem, said once in the log and once on screen; no save is tried.
TEST_F(DataManagerTest, ADataFolderThatIsAFileIsSaidOnce) {
    // The storage's folder path leads to an ordinary file, so nothing can be read from it or
    // written into it.
    setup.folder.Put("data", "not a folder");
    platform::Storage storage(setup.folder.Path() / "data");
    platform::Services::SetStorage(&storage);
    setup.CreateDataManager();
    DataManager::Save();
    setup.engine.NotifyQuit();

    ASSERT_EQ(setup.logs.size(), 1u) << setup.logs[1];
    EXPECT_NE(setup.logs[0].find("is a file, not a folder"), std::string::npos) << setup.logs[0];
    EXPECT_EQ(Note(),
              "The game cannot use its save (its data folder is a file).\nNothing is changed on disk, and "
              "this game is not saved.");
    EXPECT_EQ(setup.folder.Get("data"), "not a folder");
    // Services holds a pointer to the local storage, which ends with this test, so the fixture's
    // own goes back first.
    platform::Services::SetStorage(&setup.storage);
}

TEST_F(DataManagerTest, SaveBeforeAnyLoadLogsAndWritesNothing) {
    // The record can be reached and changed before any load. Save must refuse it all the same, or
    // a blank record could replace a player's file.
    DataManager::GameData().PlayerData.Money = 9;
    DataManager::Save();

    ASSERT_EQ(setup.logs.size(), 1u);
    EXPECT_NE(setup.logs[0].find("not been loaded"), std::string::npos) << setup.logs[0];
    EXPECT_EQ(setup.folder.Names(), Names{});
    EXPECT_FALSE(DataManager::Loaded());
}

TEST_F(DataManagerTest, DatesComeBackCutToTheSecondAndAMissingDateReadsAsNow) {
    setup.folder.Put("GameData.json", SerializeGameData(Played()));
    setup.CreateDataManager();

    // 1714568829 s is 2024-05-01 13:07:09 UTC. The added 999 ms tell cutting from rounding, which
    // would give 13:07:10.
    const auto moment = std::chrono::system_clock::time_point(1714568829s) + 999ms;
    DataManager::SaveDate(moment);
    EXPECT_EQ(DataManager::GameData().DailyGiftsData.Date, "2024-05-01 13:07:09Z");
    EXPECT_EQ(DataManager::LoadDate(), std::chrono::system_clock::time_point(1714568829s));
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value(), Played());  // SaveDate does not write

    DataManager::GameData().DailyGiftsData.Date.clear();
    // Moves the clock on, so that the answer of 90 s after the start can only be the present time
    // and not the moment of the load.
    setup.clock.Advance(90s);
    EXPECT_EQ(DataManager::LoadDate(), ServiceSetup::Start + 90s);
}

TEST_F(DataManagerTest, ADataManagerMadeAgainReadsTheFileAgain) {
    setup.CreateDataManager();
    DataManager::GameData().PlayerData.Money = 42;
    DataManager::Save();
    DataManager::GameData().PlayerData.Money = 0;  // a change that was never saved

    // Made again without an Unload: a new manager reads the file anyway, so the saved 42 wins over
    // the unsaved 0.
    setup.CreateDataManager();
    EXPECT_EQ(DataManager::GameData().PlayerData.Money, 42);
    setup.Frames(60);
    EXPECT_EQ(setup.AnalyticsNames(), Names{"ev_first_open"});  // only the first load was a first open
}

}  // namespace

namespace {

// Save inside a group only marks that a write is due. The end of the outermost group does the
// writing, with the record as it is then, so one action cannot leave a half-changed record on
// disk.
TEST_F(DataManagerTest, SavesWithinAGroupAreOneWriteOfTheWholeRecordWhenTheOutermostGroupEnds) {
    setup.CreateDataManager();
    const auto moneyOnDisk = [&] { return ParseGameData(setup.folder.Get("GameData.json")).Value().PlayerData.Money; };
    ASSERT_EQ(setup.TraceRecords("save").size(), 1u);
    {
        DataManager::SaveGroup action;
        DataManager::GameData().PlayerData.Money = 5;
        DataManager::Save();
        {
            DataManager::SaveGroup inner;
            DataManager::GameData().ShopData.OpenedKnives.push_back(6);
            DataManager::Save();
        }
        EXPECT_EQ(setup.TraceRecords("save").size(), 1u) << "an inner group writes nothing";
        EXPECT_EQ(moneyOnDisk(), 0);
        // Changed after the last Save but before the group ends, so it must be in the file as
        // well: the write takes the record at the end, not a copy from the time of the call.
        DataManager::GameData().DailyGiftsData.PickedGifts = 1;
    }
    ASSERT_EQ(setup.TraceRecords("save").size(), 2u);
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value(), DataManager::GameData());
    EXPECT_EQ(moneyOnDisk(), 5);
    { DataManager::SaveGroup nothingSaved; }
    EXPECT_EQ(setup.TraceRecords("save").size(), 2u) << "a group with no save writes nothing";
    DataManager::Save();
    EXPECT_EQ(setup.TraceRecords("save").size(), 3u) << "after the group, each save writes again";
}

// With a background writer, as the game runs: a save asked for in a frame is written by the writer's thread. The
// writer is held busy first, so that what the frame itself wrote, if anything, would show.
class DataManagerWriterTest : public DataManagerTest {
protected:
    // Gives the address of a member, so the writer must be taken out of Services again before it
    // is destroyed.
    DataManagerWriterTest() { platform::Services::SetWriter(&writer); }
    ~DataManagerWriterTest() override {
        // Waits for pending writes while the writer is still set. The writer is destroyed before
        // the base class's setup, so a job must not be left for later.
        DataManager::FinishWrites();
        platform::Services::SetWriter(nullptr);
    }
    // Keeps the writer's thread busy until the returned promise is set.
    std::promise<void> HoldTheWriter() {
        std::promise<void> release, entered;
        // A shared future can be copied into the job, and it stays valid when the promise moves
        // out to the caller.
        std::shared_future<void> open = release.get_future().share();
        writer.Submit([open, &entered]() -> platform::Result<void> {
            entered.set_value();
            open.wait();
            return {};
        });
        // Waits until the job is running. Returning sooner would leave it a reference to a local
        // that is gone, and a save could arrive before the thread is busy.
        entered.get_future().wait();
        return release;
    }
    int MoneyOnDisk() { return ParseGameData(setup.folder.Get("GameData.json")).Value().PlayerData.Money; }

    platform::BackgroundWriter writer{platform::BackgroundWriter::Mode::Thread};
};

TEST_F(DataManagerWriterTest, SavesOfAFrameLeaveItUnwrittenAndTheLatestRecordReachesTheDisk) {
    setup.folder.Put("GameData.json", SerializeGameData(Played()));
    setup.CreateDataManager();
    std::promise<void> release = HoldTheWriter();
    // Three saves in a row while the thread is held: the first would be on disk at once if Save
    // wrote the file itself.
    for (int money : {100, 101, 102}) {
        DataManager::GameData().PlayerData.Money = money;
        DataManager::Save();
    }
    EXPECT_EQ(MoneyOnDisk(), Played().PlayerData.Money) << "the frame wrote the file itself";
    const std::vector<nlohmann::json> saves = setup.TraceRecords("save");
    ASSERT_EQ(saves.size(), 3u) << "each save is traced where it was asked for";
    // A trace record holds the record as it was at its own Save, even though the 100 never reaches
    // the disk.
    EXPECT_EQ(ParseGameData(saves[0].at("json").get<std::string>()).Value().PlayerData.Money, 100);

    release.set_value();
    DataManager::FinishWrites();
    EXPECT_EQ(ParseGameData(setup.folder.Get("GameData.json")).Value(), DataManager::GameData());
    EXPECT_EQ(saves[2].at("json"), setup.folder.Get("GameData.json"));
    // One write waits at a time: 101 takes the place of 100, then 102 that of 101, which makes 2.
    // The holding job had already started, so it is not replaced.
    EXPECT_EQ(writer.Replaced(), 2u) << "100 and 101 were replaced by 102 while the writer was busy";
    // Still crash-safe: the save it replaced is the backup, and no temporary file is left.
    EXPECT_EQ(setup.folder.Names(), (Names{"GameData.json", "GameData.json.bak"}));
    EXPECT_TRUE(setup.logs.empty()) << setup.logs[0];
}

TEST_F(DataManagerWriterTest, PauseAndQuitReturnOnlyOnceTheRecordIsOnDisk) {
    setup.folder.Put("GameData.json", SerializeGameData(Played()));
    setup.CreateDataManager();
    // Quit comes second, on the file the pause wrote, so a quit that returned early would leave
    // 600 on disk instead of 700.
    for (const bool quit : {false, true}) {
        std::promise<void> release = HoldTheWriter();
        DataManager::GameData().PlayerData.Money = quit ? 700 : 600;
        // The writer is let go a little later, from another thread, while the pause or quit waits for it.
        std::thread later([&release] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release.set_value();
        });
        if (quit)
            setup.engine.NotifyQuit();
        else
            setup.engine.NotifyPause(true);
        // Read before the join, straight after the call returns: the call itself must have waited
        // for the disk.
        EXPECT_EQ(MoneyOnDisk(), quit ? 700 : 600) << (quit ? "quit" : "pause");
        // The thread uses this round's promise by reference, so it must end before the promise
        // does.
        later.join();
    }
}

TEST_F(DataManagerWriterTest, AFailedWriteIsToldInTheNextFrameAndTheNextSaveMendsIt) {
    setup.folder.Put("GameData.json", SerializeGameData(Played()));
    setup.CreateDataManager();
    const std::string lastGood = setup.folder.Get("GameData.json");
    DataManager::GameData().PlayerData.Money = 1234;
    {
        FileSizeLimit limit(16);
        DataManager::Save();
        // Lets the write fail while the limit is still in force. It waits on the writer itself and
        // not through DataManager, so the failure is not yet reported.
        writer.Finish();
    }
    EXPECT_TRUE(setup.logs.empty()) << "told before the frame: " << setup.logs[0];
    EXPECT_EQ(Note(), std::nullopt);
    // The failure happened on the writer's thread; the next frame picks it up and only then logs
    // it and shows the note.
    setup.Frames(1);
    ASSERT_EQ(setup.logs.size(), 1u);
    EXPECT_EQ(setup.logs[0].rfind("could not save the game: ", 0), 0u) << setup.logs[0];
    EXPECT_EQ(Note(),
              "Your progress could not be saved (File too large).\nYour last save is kept; the game tries again at its "
              "next save.");
    EXPECT_EQ(setup.folder.Get("GameData.json"), lastGood);

    DataManager::Save();
    DataManager::FinishWrites();
    EXPECT_EQ(MoneyOnDisk(), 1234);
    EXPECT_EQ(setup.logs.size(), 1u);
}

}  // namespace
