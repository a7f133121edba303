// Bytes as the save file, through the load the game runs at start (DataManager::Load: reading, keeping damaged
// files aside, falling back to the backup or a fresh record, holding values to their range, writing the record
// back), then one save and the next start. Checks what a player relies on: play goes on, nothing on disk is lost,
// the log is valid UTF-8, no temporary file is left, and what is written reads back as it was.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "economy/DataManager.h"
#include "economy/GameData.h"
#include "economy/SaveFile.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/SafeText.h"
#include "platform/Services.h"
#include "platform/Storage.h"

namespace {

struct World {
    fuzz::ScratchFolder folder{"save"};
    platform::Storage storage{folder.Path()};
    platform::VirtualClock clock{std::chrono::system_clock::time_point(std::chrono::seconds(1714568829))};
    platform::Engine engine;
    std::vector<std::string> logs;

    World() {
        platform::Services::SetStorage(&storage);
        platform::Services::SetClock(&clock);
        engine.SetLogSink([this](const std::string& line) { logs.push_back(line); });
    }
};

World& TheWorld() {
    static World world;
    return world;
}

// A clean record of a player well into the game, for the backup.
std::string GoodSave() {
    GameData data = FirstPlayRecord(std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)));
    data.PlayerData.Money = 250;
    data.ShopData = {29, {0, 29}};
    return SerializeGameData(data);
}

// Every name in the folder and whether one of the files holds exactly `bytes`.
bool SomeFileHolds(const fuzz::ScratchFolder& folder, const std::string& bytes) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path(), error)) {
        if (entry.is_regular_file() && folder.Get(entry.path().filename().string()) == bytes) return true;
    }
    return false;
}

void CheckFolder(const fuzz::ScratchFolder& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path(), error)) {
        const std::string name = entry.path().filename().string();
        fuzz::Check(name.find(".tmp-") == std::string::npos, "a temporary file was left behind", name);
    }
}

void Start(World& world) {
    DataManager::Unload();
    world.logs.clear();
    platform::GameObject& object = world.engine.CreateObject("Services");
    object.AddComponent<DataManager>();
    fuzz::Check(DataManager::Loaded(), "the record was not loaded");
    for (const std::string& line : world.logs) {
        fuzz::Check(platform::EscapeInvalidUtf8(line) == line, "a log line is not valid UTF-8", line);
        fuzz::Check(line.size() < 2000, "a log line copies the file instead of quoting it", line.substr(0, 200));
    }
    world.engine.Destroy(object);
    world.engine.Step(1.0 / 60);
}

void Play(World& world, const std::string& saveName, const std::string& bytes, const std::string& backup) {
    world.folder.Clear();
    world.folder.Put(saveName, bytes);
    if (!backup.empty()) world.folder.Put(std::string(SaveFile::BackupName), backup);

    Start(world);
    const GameData loaded = DataManager::GameData();
    GameData held = loaded;
    fuzz::Check(HoldToRange(held).empty(), "a loaded value is out of its range");
    fuzz::Check(ParseGameData(SerializeGameData(loaded)).HasValue(), "the loaded record does not read back");
    fuzz::Check(ParseGameData(SerializeGameData(loaded)).Value() == loaded, "the loaded record reads back changed");
    const auto onDisk = ParseGameData(world.folder.Get(std::string(SaveFile::FileName)));
    fuzz::Check(onDisk.HasValue(), "no good save is on disk after the load");
    fuzz::Check(onDisk.Value() == loaded, "the save on disk is not the record in play");
    fuzz::Check(SomeFileHolds(world.folder, bytes), "the file's bytes were lost");
    CheckFolder(world.folder);

    // Play goes on: a change is saved, and the next start reads it without a word.
    DataManager::GameData().PlayerData.Money = loaded.PlayerData.Money == 7 ? 8 : 7;
    const GameData changed = DataManager::GameData();
    DataManager::Save();
    Start(world);
    fuzz::Check(DataManager::GameData() == changed, "the next start did not read the last save");
    fuzz::Check(world.logs.empty(), "the next start logged again", world.logs.empty() ? "" : world.logs[0]);
    CheckFolder(world.folder);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    static const std::string good = GoodSave();
    // As the save with a good backup beside it, and as the backup of a save that is missing.
    Play(world, std::string(SaveFile::FileName), bytes, good);
    Play(world, std::string(SaveFile::BackupName), bytes, {});
    DataManager::Unload();
    return 0;
}
