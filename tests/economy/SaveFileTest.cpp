/*
 * Puts good, damaged, missing and unreadable files into a scratch folder and checks what SaveFile
 * makes of them. Load picks the save, then the backup, then a fresh record, and reports its choice
 * through Source, Log and the questions IsFirstOpen, NeedsWrite and CanSave. Save replaces the
 * file and keeps the one before as the backup. Most tests load, save the result and load again
 * through a new object, as a restarted game would, so an outcome has to hold on disk and not just
 * in memory.
 */
#include "economy/SaveFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>

#include "platform/SafeText.h"
#include "platform/ScratchFolder.h"

namespace {

using namespace std::chrono_literals;
using Names = std::vector<std::string>;
using Source = SaveFile::Source;

const auto Now = std::chrono::system_clock::time_point(1714568829s) + 750ms;  // 2024-05-01 13:07:09.75
// The name carries the UTC time given to Load, cut to whole seconds: the 750 ms of Now must not
// turn 09 into 10.
const std::string BrokenName = "GameData.json.broken-20240501-130709";

// The fixed start time gives the date 2023-11-14 22:13:20Z, which the damage cases search for in
// the text. The money tells records apart, and the repeated 29 checks that duplicates survive a
// save.
GameData Record(int money) {
    GameData data = FirstPlayRecord(std::chrono::system_clock::time_point(1700000000s));
    data.PlayerData.Money = money;
    data.ShopData.OpenedKnives = {0, 29, 29};
    return data;
}

// Each call makes a new object that knows nothing of earlier loads or saves, like a new start of
// the game.
SaveFile InFolder(const ScratchFolder& folder) { return SaveFile(platform::Storage(folder.Path())); }

// Damaged saves as they turn up on players' phones.
struct Damage {
    std::string Label;
    std::string Bytes;
    // Just the beginning of the reason, as the rest may hold the parser's own wording or the
    // quoted bytes.
    std::string Reason;
};

std::vector<Damage> Damages() {
    std::string good = SerializeGameData(Record(5));
    // Swaps the first match. If the text is not found, replace throws, so a renamed field stops
    // the test instead of leaving the record undamaged.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // The field cases fix the depth limit exactly. Money already lies inside two objects, the
    // record and PlayerData, so 62 arrays reach level 64 and get as far as the type check, while
    // 63 reach level 65 and are refused for their depth. The UTF-16 text needs its length of 8
    // given, since a plain literal would end at the first NUL, and the \x7f stands in a literal of
    // its own because the E after it would be read as another hex digit.
    return {
        {"empty", "", "not JSON: parse error at line 1, column 1"},
        {"cut short", good.substr(0, 120), "not JSON: parse error"},
        {"not JSON",
         "\x7f"
         "ELF\x02\x01",
         "not JSON: parse error"},
        {"missing key", replaced(R"("SlowMode":0,)", ""), "missing key PlayerData.SlowMode"},
        {"wrong type", replaced(R"("Money":5)", R"("Money":"5")"), "PlayerData.Money: expected a 32-bit integer"},
        {"bad date", replaced(R"("Date":"2023-11-14 22:13:20Z")", R"("Date":"2023-11-31 22:13:20Z")"),
         "DailyGiftsData.Date: "},
        // Nesting that once ran the reader out of stack (a release build fell at 80,000 levels, ASan at 2,800).
        {"nested arrays", std::string(80000, '[') + std::string(80000, ']'), "nested deeper than 64 levels"},
        {"nested in a field",
         replaced(R"("Money":5)", R"("Money":)" + std::string(80000, '[') + std::string(80000, ']')),
         "nested deeper than 64 levels"},
        {"nested just too deep in a field",
         replaced(R"("Money":5)", R"("Money":)" + std::string(63, '[') + std::string(63, ']')),
         "nested deeper than 64 levels"},
        {"nested deep but within bounds",
         replaced(R"("Money":5)", R"("Money":)" + std::string(62, '[') + std::string(62, ']')),
         "PlayerData.Money: expected a 32-bit integer, found an array"},
        // Bytes that are not UTF-8, quoted by the parser in its message: a bit flip, random bytes, UTF-16.
        {"bit flip in a date", replaced("2023-11-14", "2023-11-\xb4"), "not JSON: parse error"},
        {"random bytes", "{\"ShopData\":\xff\xfe\x80}", "not JSON: parse error"},
        {"UTF-16", std::string("\xff\xfe{\0\"\0S\0", 8), "not JSON: parse error"},
        // Found by the fuzzer: the parser quotes a whole broken string, here a key of 20,000 bytes.
        {"long broken key", "{\"" + std::string(20000, '[') + "\xff\"}", "not JSON: parse error"},
        {"long broken value",
         replaced(R"("Date":"2023-11-14 22:13:20Z")", R"("Date":")" + std::string(20000, 'x') + "\x01"),
         "not JSON: parse error"},
    };
}

// Escaping changes only invalid bytes, so text that comes back unchanged was valid.
bool IsUtf8(const std::string& text) { return platform::EscapeInvalidUtf8(text) == text; }

TEST(SaveFileTest, NoFileAtAllIsAFirstPlay) {
    ScratchFolder folder;
    SaveFile file = InFolder(folder);
    SaveFile::LoadResult loaded = file.Load(Now);
    EXPECT_EQ(loaded.Source, Source::FirstPlayNoFile);
    EXPECT_TRUE(loaded.IsFirstOpen());
    EXPECT_TRUE(loaded.NeedsWrite());
    EXPECT_EQ(loaded.Data, FirstPlayRecord(Now));
    EXPECT_TRUE(loaded.Log.empty());
    EXPECT_TRUE(folder.Names().empty()) << "loading alone writes nothing";

    ASSERT_TRUE(file.Save(loaded.Data));
    // No backup yet, because there was no earlier save to keep.
    EXPECT_EQ(folder.Names(), Names{"GameData.json"});
    EXPECT_EQ(folder.Get("GameData.json"), SerializeGameData(FirstPlayRecord(Now)));
}

TEST(SaveFileTest, GoodFileIsReadWithoutWriting) {
    ScratchFolder folder;
    folder.Put("GameData.json", SerializeGameData(Record(7)));
    // Loading removes such a leftover, as the list of names below shows; its content is never
    // taken for a save.
    folder.Put("GameData.json.tmp-k3x9q1", "left by a killed write");
    SaveFile::LoadResult loaded = InFolder(folder).Load(Now);
    EXPECT_EQ(loaded.Source, Source::File);
    EXPECT_FALSE(loaded.IsFirstOpen());
    EXPECT_FALSE(loaded.NeedsWrite());
    EXPECT_EQ(loaded.Data, Record(7));
    EXPECT_TRUE(loaded.Log.empty());
    EXPECT_EQ(folder.Names(), Names{"GameData.json"});
    EXPECT_EQ(folder.Get("GameData.json"), SerializeGameData(Record(7)));
}

TEST(SaveFileTest, DamagedSaveIsKeptAsideAndPlayGoesOnFromTheBestRecordLeft) {
    enum class Backup { Good, None };
    for (Backup backup : {Backup::Good, Backup::None}) {
        for (const Damage& damage : Damages()) {
            SCOPED_TRACE(damage.Label + (backup == Backup::Good ? " with a backup" : " without a backup"));
            ScratchFolder folder;
            folder.Put("GameData.json", damage.Bytes);
            // The backup holds 3 where the damaged save was made from 5, so the money shows which
            // file the record came from.
            if (backup == Backup::Good) folder.Put("GameData.json.bak", SerializeGameData(Record(3)));

            SaveFile file = InFolder(folder);
            SaveFile::LoadResult loaded = file.Load(Now);
            // Even with nothing left to read, a damaged file shows that the game was played
            // before, so this must not count as a first open.
            EXPECT_FALSE(loaded.IsFirstOpen());
            EXPECT_TRUE(loaded.NeedsWrite());
            ASSERT_EQ(loaded.Log.size(), 1u);
            const std::string& line = loaded.Log[0];
            // The closing bracket is left out of the comparison because the reason may go on after
            // the expected part.
            EXPECT_TRUE(line.starts_with("GameData.json is damaged (" + damage.Reason)) << line;
            EXPECT_TRUE(IsUtf8(line)) << line;
            // Some of the damaged files have 160,000 bytes, so a message that copied its input
            // would fail here.
            EXPECT_LT(line.size(), 400u) << "the line quotes the damage, it does not copy it";
            EXPECT_NE(line.find("kept it as " + BrokenName), std::string::npos) << line;
            EXPECT_EQ(folder.Get(BrokenName), damage.Bytes);
            if (backup == Backup::Good) {
                EXPECT_EQ(loaded.Source, Source::Backup);
                EXPECT_EQ(loaded.Data, Record(3));
                EXPECT_NE(line.find("went on from the previous save GameData.json.bak"), std::string::npos) << line;
                // The damaged file was moved and not copied: GameData.json itself is gone until
                // the next save. Names are listed in alphabetical order, so .bak comes before
                // .broken.
                EXPECT_EQ(folder.Names(), (Names{"GameData.json.bak", BrokenName}));
            } else {
                EXPECT_EQ(loaded.Source, Source::FirstPlayAllBroken);
                EXPECT_EQ(loaded.Data, FirstPlayRecord(Now));
                EXPECT_NE(line.find("started again from a new record"), std::string::npos) << line;
                EXPECT_EQ(folder.Names(), Names{BrokenName});
            }

            // Play goes on: the next save lands and reads back cleanly.
            ASSERT_TRUE(file.Save(loaded.Data));
            SaveFile::LoadResult reloaded = InFolder(folder).Load(Now);
            EXPECT_EQ(reloaded.Source, Source::File);
            EXPECT_EQ(reloaded.Data, loaded.Data);
            // The save after the damage must leave the file kept aside untouched.
            EXPECT_EQ(folder.Get(BrokenName), damage.Bytes);
        }
    }
}

TEST(SaveFileTest, ARecordFollowedByANulAndJunkIsKeptWithOneLogLine) {
    const std::string good = SerializeGameData(Record(5));
    struct Case {
        std::string Label;
        // Built with an explicit length, as a plain literal would be cut at its first NUL.
        std::string Tail;
        std::string Line;
    };
    // The count starts at the NUL. A NUL, four letters and one more byte make 6, but the line
    // break in the last case is white space that JSON allows after a value, so 1 of its 2 bytes is
    // counted.
    const Case cases[] = {
        {"NUL and junk", std::string("\0junk\xff", 6),
         "GameData.json: ignored 6 bytes after the record, from a NUL byte on"},
        {"NUL padding", std::string(4096, '\0'),
         "GameData.json: ignored 4096 bytes after the record, from a NUL byte on"},
        {"line break, then NUL", std::string("\n\0", 2),
         "GameData.json: ignored 1 byte after the record, from a NUL byte on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ScratchFolder folder;
        folder.Put("GameData.json", good + c.Tail);
        SaveFile file = InFolder(folder);
        SaveFile::LoadResult loaded = file.Load(Now);
        EXPECT_EQ(loaded.Source, Source::File);
        EXPECT_FALSE(loaded.IsFirstOpen());
        EXPECT_EQ(loaded.Data, Record(5));
        EXPECT_EQ(loaded.Log, Names{c.Line});
        EXPECT_TRUE(loaded.NeedsWrite()) << "written again, so the next start finds a clean file";
        EXPECT_EQ(folder.Names(), Names{"GameData.json"}) << "nothing is kept aside";

        ASSERT_TRUE(file.Save(loaded.Data));
        SaveFile::LoadResult again = InFolder(folder).Load(Now);
        EXPECT_EQ(again.Data, Record(5));
        // The streamed part is evaluated only on failure, so Log[0] is not touched when the log is
        // empty.
        EXPECT_TRUE(again.Log.empty()) << again.Log[0];
        EXPECT_FALSE(again.NeedsWrite());
    }

    // Other text after the record is damage, as before.
    ScratchFolder folder;
    // Without a NUL in front, one stray bracket makes the whole file damaged, and with no backup a
    // new record is all that remains.
    folder.Put("GameData.json", good + "}");
    SaveFile::LoadResult loaded = InFolder(folder).Load(Now);
    EXPECT_EQ(loaded.Source, Source::FirstPlayAllBroken);
}

TEST(SaveFileTest, ValuesOutOfTheirRangeAreHeldToItAndLoggedOnce) {
    struct Case {
        std::string From;
        std::string To;
        std::string Line;
    };
    // A value goes to the nearer end of its range: a CurrentGamemod of 3 becomes 2 and one of -1
    // becomes 0. The fields with a lower bound alone become 0, even from the smallest 32-bit
    // integer.
    const Case cases[] = {
        {R"("Money":5)", R"("Money":-5)", "GameData.json: PlayerData.Money is -5, below 0; using 0"},
        {R"("SlowMode":0)", R"("SlowMode":-1)", "GameData.json: PlayerData.SlowMode is -1, below 0; using 0"},
        {R"("LevelPass":0)", R"("LevelPass":-2147483648)",
         "GameData.json: PlayerData.LevelPass is -2147483648, below 0; using 0"},
        {R"("SecondLife":0)", R"("SecondLife":-3)", "GameData.json: PlayerData.SecondLife is -3, below 0; using 0"},
        {R"("Experience":0)", R"("Experience":-40)", "GameData.json: PlayerData.Experience is -40, below 0; using 0"},
        {R"("CurrentGamemod":0)", R"("CurrentGamemod":3)",
         "GameData.json: ProgressData.CurrentGamemod is 3, outside 0 to 2; using 2"},
        {R"("CurrentGamemod":0)", R"("CurrentGamemod":-1)",
         "GameData.json: ProgressData.CurrentGamemod is -1, outside 0 to 2; using 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.To);
        std::string text = SerializeGameData(Record(5));
        text.replace(text.find(c.From), c.From.size(), c.To);
        ScratchFolder folder;
        folder.Put("GameData.json", text);
        SaveFile file = InFolder(folder);
        SaveFile::LoadResult loaded = file.Load(Now);
        EXPECT_EQ(loaded.Source, Source::File);
        EXPECT_EQ(loaded.Log, Names{c.Line});
        EXPECT_TRUE(loaded.NeedsWrite());
        // HoldToRange changes the record it is given, so it works on a copy; an empty result means
        // it had nothing left to correct.
        GameData held = loaded.Data;
        EXPECT_EQ(HoldToRange(held), Names{}) << "held values are in range";

        ASSERT_TRUE(file.Save(loaded.Data));
        SaveFile::LoadResult again = InFolder(folder).Load(Now);
        EXPECT_EQ(again.Data, loaded.Data);
        EXPECT_TRUE(again.Log.empty()) << again.Log[0];
    }

    // The same holds for a record taken from the backup.
    std::string text = SerializeGameData(Record(5));
    // 9 is the length of "Money":5 with its quotes.
    text.replace(text.find(R"("Money":5)"), 9, R"("Money":-1)");
    ScratchFolder folder;
    folder.Put("GameData.json.bak", text);
    SaveFile::LoadResult loaded = InFolder(folder).Load(Now);
    EXPECT_EQ(loaded.Source, Source::Backup);
    EXPECT_EQ(loaded.Data.PlayerData.Money, 0);
    // The last line is compared because the missing main save is logged before it.
    EXPECT_EQ(loaded.Log.back(), "GameData.json.bak: PlayerData.Money is -1, below 0; using 0");
}

// Hard links let the save and its backup be two names of one file. POSIX rename does nothing, yet
// reports success, when both names already belong to the same file, so a temporary link moved onto
// such a backup would stay in the folder. Both blocks lead into that state, one through failed
// writes and one through a kill.
TEST(SaveFileTest, SavesLeaveNoTemporaryFileWhenTheSaveAndItsBackupAreOneFile) {
    auto temporaries = [](const ScratchFolder& folder) {
        Names found;
        for (const std::string& name : folder.Names())
            if (name.find(".tmp-") != std::string::npos) found.push_back(name);
        return found;
    };
    {
        SCOPED_TRACE("failed saves in a row");
        ScratchFolder folder;
        SaveFile file = InFolder(folder);
        (void)file.Load(Now);
        ASSERT_TRUE(file.Save(Record(1)));
        ASSERT_TRUE(file.Save(Record(2)));
        {
            // A record is longer than 64 bytes, so no write can finish while this object lives.
            // Several attempts are made because a leftover could first appear when an earlier
            // failure has already linked the backup to the save.
            FileSizeLimit diskFull(64);
            for (int attempt = 0; attempt < 5; ++attempt) EXPECT_FALSE(file.Save(Record(3)));
        }
        EXPECT_EQ(temporaries(folder), Names{});
        ASSERT_TRUE(file.Save(Record(3)));
        EXPECT_EQ(folder.Names(), (Names{"GameData.json", "GameData.json.bak"}));
        // The backup is the last save that succeeded, not one of the failed attempts.
        EXPECT_EQ(folder.Get("GameData.json.bak"), SerializeGameData(Record(2)));
    }
    {
        SCOPED_TRACE("killed between keeping the backup and writing the save");
        ScratchFolder folder;
        folder.Put("GameData.json", SerializeGameData(Record(1)));
        // Puts the folder into the state such a kill leaves: both names lead to the same bytes.
        std::filesystem::create_hard_link(folder.Path() / "GameData.json", folder.Path() / "GameData.json.bak");
        SaveFile file = InFolder(folder);
        ASSERT_EQ(file.Load(Now).Source, Source::File);
        ASSERT_TRUE(file.Save(Record(2)));
        EXPECT_EQ(folder.Names(), (Names{"GameData.json", "GameData.json.bak"}));
        EXPECT_EQ(folder.Get("GameData.json"), SerializeGameData(Record(2)));
        // Had the new save been written into the existing file, the backup would have changed with
        // it, as both names shared that file.
        EXPECT_EQ(folder.Get("GameData.json.bak"), SerializeGameData(Record(1)));
    }
}

TEST(SaveFileTest, UnreadableSaveIsKeptAsideToo) {
    ScratchFolder folder;
    // A directory cannot be read as a file, and no later try would change that. So it is treated
    // as damage and moved away, unlike a file refused for its permissions. The inner folder shows
    // that the content moves along.
    std::filesystem::create_directories(folder.Path() / "GameData.json" / "inside");
    folder.Put("GameData.json.bak", SerializeGameData(Record(3)));
    SaveFile::LoadResult loaded = InFolder(folder).Load(Now);
    EXPECT_EQ(loaded.Source, Source::Backup);
    ASSERT_EQ(loaded.Log.size(), 1u);
    EXPECT_NE(loaded.Log[0].find("Is a directory"), std::string::npos) << loaded.Log[0];
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / BrokenName / "inside"));
}

TEST(SaveFileTest, KeptAsideNamesNeverOverwriteEarlierOnes) {
    ScratchFolder folder;
    folder.Put(BrokenName, "earlier");
    // With the plain name and -2 both taken, the next free name is -3.
    folder.Put(BrokenName + "-2", "earlier still");
    folder.Put("GameData.json", "{");
    SaveFile::LoadResult loaded = InFolder(folder).Load(Now);
    ASSERT_EQ(loaded.Log.size(), 1u);
    EXPECT_NE(loaded.Log[0].find("kept it as " + BrokenName + "-3"), std::string::npos) << loaded.Log[0];
    EXPECT_EQ(folder.Get(BrokenName), "earlier");
    EXPECT_EQ(folder.Get(BrokenName + "-2"), "earlier still");
    EXPECT_EQ(folder.Get(BrokenName + "-3"), "{");
}

TEST(SaveFileTest, MissingSaveWithAGoodBackupLoadsTheBackup) {
    ScratchFolder folder;
    folder.Put("GameData.json.bak", SerializeGameData(Record(3)));
    SaveFile::LoadResult loaded = InFolder(folder).Load(Now);
    EXPECT_EQ(loaded.Source, Source::Backup);
    // The backup alone proves earlier play, so a missing save is no first open here.
    EXPECT_FALSE(loaded.IsFirstOpen());
    EXPECT_TRUE(loaded.NeedsWrite());
    EXPECT_EQ(loaded.Data, Record(3));
    EXPECT_EQ(loaded.Log, Names{"GameData.json is missing; went on from the previous save GameData.json.bak"});
}

TEST(SaveFileTest, NothingReadableLeftStartsAFreshRecordThatIsNoFirstOpen) {
    struct Case {
        std::string Label;
        bool MainPresent;
        // One line for each file: the save is reported as damaged or missing, and then the backup
        // as damaged.
        std::size_t LogLines;
        Names Files;
    };
    const Case cases[] = {
        {"both damaged", true, 2, {"GameData.json.bak.broken-20240501-130709", BrokenName}},
        {"save missing, backup damaged",
         false,
         2,
         {"GameData.json.bak.broken-20240501-130709"}},  // and a line for the missing save
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ScratchFolder folder;
        // Valid JSON, but an array is no record, so this counts as damage too.
        if (c.MainPresent) folder.Put("GameData.json", "[]");
        folder.Put("GameData.json.bak", "");
        SaveFile::LoadResult loaded = InFolder(folder).Load(Now);
        EXPECT_EQ(loaded.Source, Source::FirstPlayAllBroken);
        EXPECT_FALSE(loaded.IsFirstOpen());
        EXPECT_TRUE(loaded.NeedsWrite());
        EXPECT_EQ(loaded.Data, FirstPlayRecord(Now));
        ASSERT_EQ(loaded.Log.size(), c.LogLines);
        // The backup is tried after the save, so its line comes last.
        EXPECT_TRUE(loaded.Log.back().starts_with("GameData.json.bak is damaged (not JSON:")) << loaded.Log.back();
        EXPECT_EQ(folder.Names(), c.Files);
    }
}

TEST(SaveFileTest, EachSaveKeepsTheOneBeforeAsTheBackup) {
    ScratchFolder folder;
    SaveFile file = InFolder(folder);
    (void)file.Load(Now);
    for (int money : {1, 2, 3}) ASSERT_TRUE(file.Save(Record(money)));
    EXPECT_EQ(folder.Names(), (Names{"GameData.json", "GameData.json.bak"}));
    EXPECT_EQ(folder.Get("GameData.json"), SerializeGameData(Record(3)));
    EXPECT_EQ(folder.Get("GameData.json.bak"), SerializeGameData(Record(2)));

    // Cuts the newest save short. Play falls back by one save, to Record(2), and not to a new
    // record.
    folder.Put("GameData.json", R"({"ShopData":)");
    SaveFile::LoadResult loaded = InFolder(folder).Load(Now);
    EXPECT_EQ(loaded.Source, Source::Backup);
    EXPECT_EQ(loaded.Data, Record(2));
}

TEST(SaveFileTest, ASaveNotKnownToBeGoodNeverBecomesTheBackup) {
    ScratchFolder folder;
    {
        SaveFile file = InFolder(folder);
        // The second save may keep the first as the backup without a Load, because this same
        // object wrote it.
        ASSERT_TRUE(file.Save(Record(1)));
        ASSERT_TRUE(file.Save(Record(2)));
    }
    folder.Put("GameData.json", "damaged after the last save");
    // This object has neither loaded nor written the file, so it cannot vouch for it. Its save
    // replaces the damaged text but leaves Record(1) as the backup; otherwise the damage would
    // push out the one good copy.
    SaveFile unloaded = InFolder(folder);
    ASSERT_TRUE(unloaded.Save(Record(4)));
    EXPECT_EQ(folder.Get("GameData.json.bak"), SerializeGameData(Record(1)));
    EXPECT_EQ(folder.Get("GameData.json"), SerializeGameData(Record(4)));
}

TEST(SaveFileTest, FailedSaveIsReportedAndLeavesTheFilesAsTheyWere) {
    ScratchFolder folder;
    SaveFile file = InFolder(folder);
    (void)file.Load(Now);
    ASSERT_TRUE(file.Save(Record(1)));
    ASSERT_TRUE(file.Save(Record(2)));

    // Declared outside the block, so the result can be checked after the size limit is lifted.
    platform::Result<void> saved;
    {
        FileSizeLimit diskFull(64);
        saved = file.Save(Record(3));
    }
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.Error().code, EFBIG);
    EXPECT_TRUE(saved.Error().message.starts_with("could not save the game: cannot write")) << saved.Error().message;
    EXPECT_NE(saved.Error().message.find("File too large"), std::string::npos) << saved.Error().message;
    EXPECT_EQ(folder.Names(), (Names{"GameData.json", "GameData.json.bak"}));
    EXPECT_EQ(folder.Get("GameData.json"), SerializeGameData(Record(2)));
    // Just its presence is checked: the backup is renewed before the save is written, so after a
    // failure it may already hold Record(2) instead of Record(1).
    EXPECT_NE(folder.Get("GameData.json.bak"), "");

    SaveFile::LoadResult loaded = InFolder(folder).Load(Now);
    EXPECT_EQ(loaded.Source, Source::File);
    EXPECT_EQ(loaded.Data, Record(2));

    // Once there is room again the same object saves normally.
    ASSERT_TRUE(file.Save(Record(3)));
    EXPECT_EQ(folder.Get("GameData.json"), SerializeGameData(Record(3)));
    EXPECT_EQ(folder.Get("GameData.json.bak"), SerializeGameData(Record(2)));
}

// A data folder that is a file (or sits under one) holds no save, damaged or not: one line says so, and no save is
// tried, since it can only fail.
TEST(SaveFileTest, DataFolderThatIsAFileIsSaidOnceAndNothingIsWritten) {
    // The first path is the file itself, the second lies below it; neither can ever become a
    // folder while the file is there.
    for (const char* dir : {"data", "data/below"}) {
        SCOPED_TRACE(dir);
        ScratchFolder folder;
        folder.Put("data", "not a folder");
        SaveFile file(platform::Storage(folder.Path() / dir));
        SaveFile::LoadResult loaded = file.Load(Now);
        EXPECT_EQ(loaded.Source, Source::Unreadable);
        EXPECT_FALSE(loaded.CanSave());
        EXPECT_FALSE(loaded.NeedsWrite());
        EXPECT_FALSE(loaded.IsFirstOpen());
        EXPECT_EQ(loaded.Data, FirstPlayRecord(Now));
        // The message names what is in the way: "it" when the data folder itself is the file, or
        // else the path of the file above it.
        const std::string what = std::string(dir) == "data" ? "it" : (folder.Path() / "data").string();
        EXPECT_EQ(loaded.Log, Names{"the data folder " + (folder.Path() / dir).string() + " cannot hold the save: " +
                                    what + " is a file, not a folder; playing without saving"});
        EXPECT_EQ(loaded.Reason, "its data folder is a file");

        // Saving anyway fails cleanly and changes nothing.
        platform::Result<void> saved = file.Save(loaded.Data);
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.Error().code, ENOTDIR);
        EXPECT_EQ(folder.Get("data"), "not a folder");
        EXPECT_EQ(folder.Names(), Names{"data"});
    }
}

// A save that may be whole but whose bytes cannot be had (permissions, no free descriptor) is not damage: it is not
// kept aside, no backup or fresh record is put in its place, and the caller is told not to write over it.
TEST(SaveFileTest, AFileThatCannotBeReadIsLeftAsItIsAndNotWrittenOver) {
    enum class Main { Good, Damaged, Missing };
    struct Case {
        const char* label;
        const char* unreadable;  // which file
        Main main;
        bool backup;
        bool descriptors;  // refused by a lack of descriptors rather than by its permissions
        // The system's text for the error, without the file name.
        const char* reason;
    };
    // In the last two cases the save is of no use but the backup may be good, so a fresh record
    // must not be saved over that chance. The damaged save is not even moved aside then: the names
    // must stay the same and there is a single log line, about the backup.
    const Case cases[] = {
        {"save denied, good backup", "GameData.json", Main::Good, true, false, "Permission denied"},
        {"save denied, no backup", "GameData.json", Main::Good, false, false, "Permission denied"},
        {"no descriptor left", "GameData.json", Main::Good, false, true, "Too many open files"},
        {"save damaged, backup denied", "GameData.json.bak", Main::Damaged, true, false, "Permission denied"},
        {"save missing, backup denied", "GameData.json.bak", Main::Missing, true, false, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchFolder folder;
        if (c.main != Main::Missing)
            folder.Put("GameData.json", c.main == Main::Good ? SerializeGameData(Record(7)) : "{");
        if (c.backup) folder.Put("GameData.json.bak", SerializeGameData(Record(6)));
        const Names before = folder.Names();
        // Read before access is taken away, to compare with the content after the load.
        const std::string text = folder.Get(c.unreadable);

        SaveFile file = InFolder(folder);
        SaveFile::LoadResult loaded;
        if (c.descriptors) {
            // Lives for the load alone, since the checks below need descriptors to read the
            // folder.
            NoFreeDescriptors none;
            loaded = file.Load(Now);
        } else {
            ReadDenied denied(folder.Path() / c.unreadable);
            loaded = file.Load(Now);
        }
        EXPECT_EQ(loaded.Source, Source::Unreadable);
        EXPECT_FALSE(loaded.CanSave());
        EXPECT_FALSE(loaded.NeedsWrite());
        EXPECT_FALSE(loaded.IsFirstOpen());
        // The player still gets a playable record, but CanSave is false, so nothing done with it
        // may reach the disk.
        EXPECT_EQ(loaded.Data, FirstPlayRecord(Now));
        EXPECT_EQ(loaded.Reason, c.reason);
        ASSERT_EQ(loaded.Log.size(), 1u);
        EXPECT_TRUE(loaded.Log[0].starts_with(std::string(c.unreadable) + " cannot be read (cannot read "))
            << loaded.Log[0];
        EXPECT_NE(loaded.Log[0].find(std::string(c.reason) +
                                     "); it is left as it is, and the game plays without saving until it can be read"),
                  std::string::npos)
            << loaded.Log[0];
        EXPECT_EQ(folder.Names(), before);
        EXPECT_EQ(folder.Get(c.unreadable), text);

        // Readable again, the same files give the save they hold.
        if (c.main == Main::Good) {
            EXPECT_EQ(InFolder(folder).Load(Now).Data, Record(7));
        }
    }
}

}  // namespace
