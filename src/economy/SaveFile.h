#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "economy/GameData.h"
#include "platform/Result.h"
#include "platform/Storage.h"

// The save record on disk: "GameData.json" in the data folder, with the previous good save kept beside it as
// "GameData.json.bak". Damaged files are never deleted: they are renamed aside and play goes on from the best
// record still readable. See docs/save-file.md.
class SaveFile {
public:
    static constexpr std::string_view FileName = "GameData.json";
    static constexpr std::string_view BackupName = "GameData.json.bak";

    enum class Source {
        File,                // the save file, read cleanly
        Backup,              // the save file was missing or damaged; the previous good save was used
        FirstPlayNoFile,     // no save and no backup: a new player
        FirstPlayAllBroken,  // files existed but none was readable: a fresh record, yet not a new player
        // A save that may be intact could not be read (no permission, an I/O error), or the data folder is a file:
        // nothing was touched, and nothing may be written over it. A fresh record to play on, unsaved.
        Unreadable,
    };

    struct LoadResult {
        GameData Data;
        SaveFile::Source Source = SaveFile::Source::File;
        // One line per problem met, ready for the log (valid UTF-8, whatever the files hold); empty after a clean
        // read or a true first play.
        std::vector<std::string> Log;
        // For an Unreadable source: what stands in the way, in a few words for the player ("Permission denied", "its
        // data folder is a file").
        std::string Reason;

        // Only a player who never had a save counts as a first open.
        bool IsFirstOpen() const { return Source == SaveFile::Source::FirstPlayNoFile; }
        // Anything but a clean read leaves no good save file in place: write the record at once. A file read with
        // something passed over or mended (Log not empty) is written again too, so each problem is logged once.
        bool NeedsWrite() const { return CanSave() && (Source != SaveFile::Source::File || !Log.empty()); }
        // False when a save may be there that this run could not read: writing would replace it.
        bool CanSave() const { return Source != SaveFile::Source::Unreadable; }
    };

    explicit SaveFile(platform::Storage storage);

    // Never fails: a damaged file is renamed aside ("GameData.json.broken-YYYYMMDD-HHMMSS" from nowUtc, with "-2",
    // "-3", ... if that name is taken) and the backup or the first-play record is used. Values out of their range
    // (HoldToRange) are brought into it, with a log line each. A file that cannot be read for a reason that says
    // nothing of its content (permissions, an I/O error), or a data folder that is a file, gives Source::Unreadable
    // with one log line and leaves every file as it is. Does not write the record.
    LoadResult Load(std::chrono::system_clock::time_point nowUtc);

    // Replaces the save atomically; the save it replaces becomes the backup (a hard link, not a second write), but
    // only if it is known to be good: read cleanly by Load or written by this object. On failure the error message
    // is one log line, and the files on disk are as they were.
    platform::Result<void> Save(const GameData& data);

private:
    platform::Storage _storage;
    bool _fileIsGood = false;
};
