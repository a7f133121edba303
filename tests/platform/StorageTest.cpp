/*
 * Runs Storage against real folders and checks both what it reports and what it leaves on disk. A
 * call answers with a result that is true on success and otherwise carries an errno code and a
 * message. Most tests set up or inspect files through ScratchFolder rather than through Storage,
 * so a mistake in Storage cannot confirm itself. Directory listings are compared whole, which also
 * exposes temporary files left behind.
 */
#include "platform/Storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/ScratchFolder.h"

using platform::Storage;

namespace {

using Names = std::vector<std::string>;

TEST(StorageTest, WriteThenReadGivesTheExactBytesAndReplacesTheOldFile) {
    ScratchFolder folder;
    Storage storage(folder.Path());
    // The last text has an explicit length because the nul inside it would otherwise end the
    // string early.
    const std::string texts[] = {
        std::string(100 * 1024, 'x'),
        "short",
        "",
        std::string("nul\0inside\r\nand UTF-8: Gr\xC3\xBC\xC3\x9F"
                    "e \xE2\x9C\x93",
                    31),
    };
    // Longest first, so a write that only overwrote in place would leave the old tail behind.
    for (const std::string& text : texts) {
        ASSERT_TRUE(storage.Write("GameData.json", text)) << text.size();
        auto read = storage.Read("GameData.json");
        ASSERT_TRUE(read) << read.Error().message;
        EXPECT_EQ(read.Value(), text);
        // Read again without Storage, so a matching error in Write and Read cannot cancel out.
        EXPECT_EQ(folder.Get("GameData.json"), text);
        // The target must be the sole entry: a temporary used for the write may not remain after
        // success.
        EXPECT_EQ(folder.Names(), Names{"GameData.json"});
    }
}

TEST(StorageTest, FirstWriteCreatesTheFolderWithItsParents) {
    ScratchFolder folder;
    Storage storage(folder.Path() / "share" / "knife-game");
    // A missing folder is no obstacle to constructing the Storage; reading then fails like reading
    // a missing file.
    EXPECT_EQ(storage.Read("GameData.json").Error().code, ENOENT);
    ASSERT_TRUE(storage.Write("GameData.json", "{}"));
    EXPECT_EQ(ScratchFolder::NamesIn(folder.Path() / "share" / "knife-game"), Names{"GameData.json"});
}

TEST(StorageTest, NamesThatCouldLeaveTheFolderAreRefused) {
    ScratchFolder folder;
    // An absolute name inside the test's own folder, so nothing another program made can answer for it.
    const std::string absolute = (folder.Path() / "escape").string();
    // These cover the empty name, the two dot entries, a step upwards, a subfolder, an absolute
    // path, a backslash and an embedded nul. The length 3 keeps the nul in the string; taken as a
    // C string the name would shrink to a plain "a".
    const std::string names[] = {"", ".", "..", "../escape", "sub/file", absolute, "a\\b", std::string("a\0b", 3)};
    folder.Put("inside", "kept");
    std::filesystem::create_directory(folder.Path() / "data");
    folder.Put("data/GameData.json", "kept");
    // The root is one level below the scratch folder, so a name that escapes through ".." would
    // still land where the listings at the end can see it.
    Storage storage(folder.Path() / "data");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto read = storage.Read(name);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.Error().code, EINVAL);
        // EINVAL can have other causes, so the message must also show that the name itself was
        // refused.
        EXPECT_NE(read.Error().message.find("refused file name"), std::string::npos) << read.Error().message;
        EXPECT_EQ(storage.Write(name, "x").Error().code, EINVAL);
        // The other name is valid and its file exists, so the refusal can only come from the name
        // under test. Both the source and the target position are tried.
        EXPECT_EQ(storage.KeepCopy("GameData.json", name).Error().code, EINVAL);
        EXPECT_EQ(storage.KeepCopy(name, "copy").Error().code, EINVAL);
        EXPECT_EQ(storage.RenameNoReplace("GameData.json", name).Error().code, EINVAL);
        EXPECT_EQ(storage.Remove(name).Error().code, EINVAL);
    }
    // Neither the folder around the data nor the data folder itself has gained or lost an entry
    // after all the refused calls.
    EXPECT_EQ(folder.Names(), (Names{"data", "inside"}));
    EXPECT_EQ(ScratchFolder::NamesIn(folder.Path() / "data"), Names{"GameData.json"});
    EXPECT_FALSE(std::filesystem::exists(absolute));
}

TEST(StorageTest, ReadsThatCannotSucceedSayWhy) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.Path() / "folder");
    // Opening a pipe for reading normally waits for a writer, so a Read that did not guard against
    // this would hang the test.
    ASSERT_EQ(::mkfifo((folder.Path() / "pipe").c_str(), 0600), 0);
    Storage storage(folder.Path());

    struct Case {
        std::string Name;
        int Code;
        std::string Reason;
    };
    const Case cases[] = {
        {"missing", ENOENT, "No such file or directory"},
        {"folder", EISDIR, "Is a directory"},
        {"pipe", EINVAL, "not a regular file"},  // must not block waiting for a writer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto read = storage.Read(c.Name);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.Error().code, c.Code);
        // The message has to name the full path as well as the reason, so that a reader can find
        // the file concerned.
        EXPECT_NE(read.Error().message.find((folder.Path() / c.Name).string()), std::string::npos);
        EXPECT_NE(read.Error().message.find(c.Reason), std::string::npos) << read.Error().message;
    }
}

TEST(StorageTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    struct Case {
        std::string Label;
        // Prepares the scratch folder and answers the data folder to use.
        std::function<std::filesystem::path(const ScratchFolder&)> Setup;
        rlim_t SizeLimit;  // 0: none
        int Code;
        std::string Reason;
    };
    const Case cases[] = {
        {"data folder is a regular file",
         [](const ScratchFolder& folder) {
             folder.Put("data", "a file, not a folder");
             return folder.Path() / "data";
         },
         0, ENOTDIR, "Not a directory"},
        {"data folder lies under a regular file",
         [](const ScratchFolder& folder) {
             folder.Put("data", "a file, not a folder");
             return folder.Path() / "data" / "knife-game";
         },
         0, ENOTDIR, "Not a directory"},
        {"a folder stands where the file goes",
         [](const ScratchFolder& folder) {
             // A folder already holds the target name, so a finished temporary could not be
             // renamed over it.
             std::filesystem::create_directories(folder.Path() / "data" / "GameData.json");
             return folder.Path() / "data";
         },
         0, EISDIR, "Is a directory"},
        {"the disk fills up during the write",
         [](const ScratchFolder& folder) {
             std::filesystem::create_directory(folder.Path() / "data");
             // This case has an old save to lose: it must survive a write that breaks off partway.
             folder.Put("data/GameData.json", "old save");
             return folder.Path() / "data";
         },
         16, EFBIG, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ScratchFolder folder;
        std::filesystem::path dataDir = c.Setup(folder);
        // The listing is taken before the write and compared after it. Where the data folder is
        // not a folder, NamesIn gives an empty list both times.
        Names before = ScratchFolder::NamesIn(dataDir);
        std::string oldText = folder.Get("data/GameData.json");

        platform::Result<void> written;
        {
            // The limit applies to the whole process, so it ends with this block, before the
            // checks below, whose own output may go to a file.
            std::optional<FileSizeLimit> limit;
            // Zero has to mean "no limit" here, since a real limit of 0 would stop even the first
            // byte.
            if (c.SizeLimit != 0) limit.emplace(c.SizeLimit);
            // 200 bytes are well past the limit of 16, so the write fails after the file has been
            // started, not when it is opened.
            written = Storage(dataDir).Write("GameData.json", std::string(200, 'n'));
        }
        ASSERT_FALSE(written);
        EXPECT_EQ(written.Error().code, c.Code) << written.Error().message;
        EXPECT_NE(written.Error().message.find(c.Reason), std::string::npos) << written.Error().message;
        EXPECT_EQ(ScratchFolder::NamesIn(dataDir), before);
        EXPECT_EQ(folder.Get("data/GameData.json"), oldText);
    }
}

TEST(StorageTest, KeptCopyIsALinkThatLaterWritesLeaveAlone) {
    ScratchFolder folder;
    Storage storage(folder.Path());
    EXPECT_EQ(storage.KeepCopy("GameData.json", "GameData.json.bak").Error().code, ENOENT);

    ASSERT_TRUE(storage.Write("GameData.json", "first"));
    ASSERT_TRUE(storage.KeepCopy("GameData.json", "GameData.json.bak"));
    struct stat status {};
    ASSERT_EQ(::stat((folder.Path() / "GameData.json.bak").c_str(), &status), 0);
    // Two links mean that both names lead to the same file on disk.
    EXPECT_EQ(status.st_nlink, 2u) << "the copy should share the file, not duplicate its bytes";

    // Both names share one file at this point, so writing in place would change the backup too.
    // The backup keeps "first" because Write puts a new file under the name.
    ASSERT_TRUE(storage.Write("GameData.json", "second"));
    EXPECT_EQ(folder.Get("GameData.json.bak"), "first");
    EXPECT_EQ(folder.Get("GameData.json"), "second");

    // The backup name is taken now, and a plain link() would fail with EEXIST; KeepCopy has to
    // replace the old copy.
    ASSERT_TRUE(storage.KeepCopy("GameData.json", "GameData.json.bak"));
    EXPECT_EQ(folder.Get("GameData.json.bak"), "second");
    EXPECT_EQ(folder.Names(), (Names{"GameData.json", "GameData.json.bak"}));
}

TEST(StorageTest, RenameNoReplaceNeverOverwrites) {
    ScratchFolder folder;
    folder.Put("a", "A");
    folder.Put("b", "B");
    Storage storage(folder.Path());
    ASSERT_TRUE(storage.RenameNoReplace("a", "c"));
    // An ordinary rename would silently replace "c" here and lose its content.
    auto clash = storage.RenameNoReplace("b", "c");
    ASSERT_FALSE(clash);
    EXPECT_EQ(clash.Error().code, EEXIST);
    EXPECT_EQ(folder.Names(), (Names{"b", "c"}));
    EXPECT_EQ(folder.Get("b"), "B");
    EXPECT_EQ(folder.Get("c"), "A");
    // "a" became "c" above, so the source no longer exists, while the target "d" is free.
    EXPECT_EQ(storage.RenameNoReplace("a", "d").Error().code, ENOENT);
}

TEST(StorageTest, RemovesOnlyTheLeftoverTemporariesOfTheGivenName) {
    ScratchFolder folder;
    // A leftover is the exact name, then ".tmp-", then six characters. "toolong" has seven, and
    // the last two names belong to other files although they end like a leftover.
    for (const char* name : {"GameData.json", "GameData.json.tmp-a1b2c3", "GameData.json.tmp-zzzzzz",
                             "GameData.json.tmp-toolong", "GameData.json.bak.tmp-a1b2c3", "Other.tmp-a1b2c3"}) {
        folder.Put(name, "x");
    }
    Storage storage(folder.Path());
    // The answer is the number of files removed: the ones ending in a1b2c3 and zzzzzz that belong
    // to GameData.json.
    EXPECT_EQ(storage.RemoveLeftoverTemporaries("GameData.json"), 2);
    EXPECT_EQ(folder.Names(), (Names{"GameData.json", "GameData.json.bak.tmp-a1b2c3", "GameData.json.tmp-toolong",
                                     "Other.tmp-a1b2c3"}));
    ASSERT_TRUE(storage.Remove("GameData.json"));
    // Removing a file that is already gone is reported as an error, not passed over as success.
    EXPECT_EQ(storage.Remove("GameData.json").Error().code, ENOENT);
}

// Sets or clears an environment variable for the life of the object.
class EnvironmentValue {
public:
    // A null value clears the variable. The old text is copied first, because the pointer from
    // getenv may no longer hold once the environment changes.
    EnvironmentValue(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // A variable that was unset before is unset again, not left empty, since code may treat the
    // two differently.
    ~EnvironmentValue() {
        if (_old) {
            ::setenv(_name, _old->c_str(), 1);
        } else {
            ::unsetenv(_name);
        }
    }

private:
    // Just the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(StorageTest, DefaultDataDirFollowsTheXdgRule) {
    struct Case {
        const char* DataHome;
        const char* Home;
        std::string Expected;
    };
    // Only an absolute XDG_DATA_HOME is followed. Unset, empty and relative values fall back to
    // .local/share under HOME.
    const Case cases[] = {
        {"/data/home", "/home/player", "/data/home/knife-game"},
        {nullptr, "/home/player", "/home/player/.local/share/knife-game"},
        {"", "/home/player", "/home/player/.local/share/knife-game"},
        {"relative/path", "/home/player", "/home/player/.local/share/knife-game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        // Both guards end with each round of the loop, so every case starts from the real
        // environment.
        EnvironmentValue dataHome("XDG_DATA_HOME", c.DataHome);
        EnvironmentValue home("HOME", c.Home);
        EXPECT_EQ(Storage::DefaultDataDir(), std::filesystem::path(c.Expected));
    }
}

}  // namespace
