#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "economy/GameData.h"
#include "economy/SaveFile.h"
#include "platform/Clock.h"
#include "platform/Component.h"
#include "platform/Coroutine.h"

// Holds the one live save record and writes it to "GameData.json" after every change. Its state belongs to the
// running game (platform::GameContext): the record, the file and whether it was loaded survive scene loads, and
// every part of the game reads and changes DataManager::GameData() directly, calling Save() right after each change.
class DataManager : public platform::Cloneable<DataManager> {
public:
    // The empty record until Load; then the record read, recovered or made for a first play.
    static ::GameData& GameData() { return Own().gameData; }

    void Awake() override { Load(); }
    // The outcome of a write made off the frame thread is told in the frame after it ends.
    void Update() override { CollectWrites(); }
    // The process may be stopped once it is paused or quits: the write is finished before these return.
    void OnApplicationPause(bool /*paused*/) override {
        Save();
        FinishWrites();
    }
    void OnApplicationQuit() override {
        Save();
        FinishWrites();
    }

    // Reads the save through the installed storage, or makes the first-play record, writing it at once whenever no
    // good save file was left on disk. Every problem met goes to the log, one line each; play always goes on. A save
    // that cannot be read (or a data folder that is a file) is left as it is: the player is told on screen, and the
    // run plays a fresh record that is never saved over it.
    void Load();
    // The first-play values, and the first-open report half a second later.
    void FirstPlay();

    // Gathers the saves of one player action into one write, so a kill at any moment leaves the action whole or
    // not there at all. While a group is alive, Save only notes that the record changed; the outermost group writes
    // once when it ends, if anything asked to be saved. Events raised inside come before that write, in their own
    // order. Groups nest; main thread only, like every save.
    class SaveGroup {
    public:
        SaveGroup() { ++Own().groupDepth; }
        ~SaveGroup();
        SaveGroup(const SaveGroup&) = delete;
        SaveGroup& operator=(const SaveGroup&) = delete;
    };

    // Writes the whole record. A failed write keeps the last good save on disk and the record in memory with every
    // change, and the next Save tries again. The first failure after a good save is told to the player on screen,
    // once until a save works again; each new reason is logged as one line. Before any Load it logs and writes
    // nothing, so an empty record never replaces a save.
    //
    // With a background writer installed (platform::Services::GetWriter), Save copies the record and hands it to
    // the writer's thread, so the frame never waits on the disk; the copy is as crash-safe as a write made here
    // (temporary file, flush, rename), saves asked for while one is written become one write of the latest record,
    // and a failure is told when the writer reports it, at the latest in the next frame. The trace's save record
    // is written here either way, where the game asks to save.
    static void Save();
    // Waits until the records handed to the writer are on disk and tells what became of them. Nothing to do
    // without a background writer.
    static void FinishWrites();
    // Stores the time, cut to the whole second, as the daily-gift date. Does not write the file.
    static void SaveDate(platform::Clock::TimePoint value);
    // The stored daily-gift date, or now when none is stored.
    static platform::Clock::TimePoint LoadDate();
    static bool Loaded() { return Own().dataIsLoad; }

    // Back to the state before any Load: the empty record, no file. For a host that ends a run, and for tests.
    static void Unload();

private:
    platform::Routine SendMetricks();
    static platform::Clock::TimePoint UtcNow();
    // Tells the outcomes of the writes the writer has finished, oldest first.
    static void CollectWrites();
    // The log line and the note on screen for a write that failed; forgets an earlier failure after one that worked.
    static void TellWrite(const platform::Result<void>& written);
    static void TraceSave();

    struct State {
        ::GameData gameData;
        int groupDepth = 0;
        bool savePending = false;

        std::filesystem::path path;
        bool dataIsLoad = false;
        // Set by a Load that could not read what may be a good save: nothing is written this run.
        bool savesHeld = false;
        // Why the last save failed; empty after a save that worked.
        std::string saveFailure;
        // Knows whether the file on disk is a good save, which decides what becomes the backup. While a background
        // writer holds work, only its thread touches it: whoever replaces it finishes the writes first.
        std::optional<SaveFile> saveFile;
    };
    static State& Own() { return platform::GameContext::Current().Get<State>(); }
};
