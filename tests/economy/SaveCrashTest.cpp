#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>

#include <chrono>
#include <random>

#include "economy/SaveFile.h"
#include "platform/ScratchFolder.h"

namespace {

using namespace std::chrono_literals;
using Source = SaveFile::Source;

const auto Now = std::chrono::system_clock::time_point(1714568829s);

// Every save of the loop differs in several fields and in length, so a mix of two saves or a cut-off one shows.
GameData Record(int serial) {
    GameData data = FirstPlayRecord(Now + std::chrono::seconds(serial));
    data.PlayerData.Money = serial;
    data.PlayerData.Experience = serial * 7 % 1000;
    data.ShopData.OpenedKnives.assign(static_cast<std::size_t>(serial % 17), serial % 63);
    data.SettingsData.MusicVolume = static_cast<float>(serial % 3) / 2.0f;
    return data;
}

// Tells the parent through `ready` once loading is done and again after every save, so the parent can let a
// chosen number of saves complete before it kills, however fast or slow the disk is.
[[noreturn]] void SaveForever(const std::filesystem::path& dataDir, int ready) {
    ::alarm(30);  // never outlive a parent that failed to kill us
    SaveFile file{platform::Storage(dataDir)};
    int serial = file.Load(Now).Data.PlayerData.Money;
    if (::write(ready, "r", 1) != 1) ::_exit(2);
    while (true) {
        ++serial;
        if (!file.Save(Record(serial))) ::_exit(3);
        if (::write(ready, "s", 1) != 1) ::_exit(2);
    }
}

// 300 kills within 15 s in the suite; the soak asks for more with KNIFE_SAVE_KILLS (and the time they take).
int KillsWanted() {
    const char* text = std::getenv("KNIFE_SAVE_KILLS");
    const int wanted = text ? std::atoi(text) : 0;
    return wanted > 0 ? wanted : 300;
}

TEST(SaveCrashTest, KillingASaveAtAnyMomentLeavesTheLatestOrThePreviousRecord) {
    const int wanted = KillsWanted();
    ScratchFolder folder;
    {
        SaveFile file{platform::Storage(folder.Path())};
        (void)file.Load(Now);
        ASSERT_TRUE(file.Save(Record(0)));
    }

    std::mt19937 random(20240501);
    std::uniform_int_distribution<int> delayMicroseconds(0, 1500);
    std::uniform_int_distribution<int> savesFirst(0, 2);
    const auto deadline = std::chrono::steady_clock::now() + 15s * std::max(1, wanted / 300);
    int kills = 0;
    int killsWithProgress = 0;
    int killsMidWrite = 0;
    int lastSerial = 0;
    while (kills < wanted && std::chrono::steady_clock::now() < deadline) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(folder.Path(), ready[1]);
        char signal = 0;
        ASSERT_EQ(::read(ready[0], &signal, 1), 1);
        // Let up to two saves complete, then strike at a random moment of the next ones.
        for (int saved = savesFirst(random); saved > 0; --saved) ASSERT_EQ(::read(ready[0], &signal, 1), 1);
        ::usleep(static_cast<useconds_t>(delayMicroseconds(random)));
        ::kill(child, SIGKILL);
        ::close(ready[0]);
        ::close(ready[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saving child stopped by itself";
        ++kills;

        for (const std::string& name : folder.Names()) {
            if (name.find(".tmp-") != std::string::npos) {
                ++killsMidWrite;
                break;
            }
        }

        SaveFile::LoadResult loaded = SaveFile{platform::Storage(folder.Path())}.Load(Now);
        ASSERT_TRUE(loaded.Source == Source::File || loaded.Source == Source::Backup)
            << "kill " << kills << ": " << (loaded.Log.empty() ? "" : loaded.Log[0]);
        int serial = loaded.Data.PlayerData.Money;
        ASSERT_EQ(loaded.Data, Record(serial)) << "kill " << kills;
        ASSERT_GE(serial, lastSerial) << "kill " << kills << " went back to an older record";
        if (serial > lastSerial) ++killsWithProgress;
        lastSerial = serial;
        for (const std::string& name : folder.Names()) {
            ASSERT_TRUE(name == "GameData.json" || name == "GameData.json.bak") << name;
        }
    }
    std::cout << "kills " << kills << ", after progress " << killsWithProgress << ", during a write " << killsMidWrite
              << ", saves completed " << lastSerial << "\n";
    EXPECT_GE(kills, std::min(60, wanted));
    EXPECT_GT(killsWithProgress, kills / 4) << "the children hardly saved: the kills tested little";
    EXPECT_GT(killsMidWrite, 0) << "no kill landed inside a save";
}

}  // namespace
