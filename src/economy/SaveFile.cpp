/*
 * Loads and saves the player's record so that a damaged file costs as little progress as possible.
 * Load tries the save, then the backup, then a new record, and renames a file it could not use so
 * that a later write does not replace it. Both reads go through ReadRecord, which parses the text
 * and then brings values into range. Load also decides _fileIsGood, which tells Save whether the
 * current file may become the backup, so Load should run before the first Save.
 */
#include "economy/SaveFile.h"

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/Clock.h"
#include "platform/SafeText.h"
#include "platform/WebStorage.h"

namespace {

struct ReadOutcome {
    std::optional<GameData> Data;
    bool Missing = false;
    std::string Problem;  // why an existing file could not be used
    // Log lines about a record that was used after all: bytes passed over, values brought into range.
    std::vector<std::string> Mended;
};

ReadOutcome ReadRecord(const platform::Storage& storage, std::string_view name) {
    auto text = storage.Read(name);
    if (!text) {
        // Absence is kept apart from damage because there is nothing to rename, and two absent
        // files mean a first play. Any other read error is handled as damage.
        if (text.Error().code == ENOENT) return ReadOutcome{std::nullopt, true, {}, {}};
        return ReadOutcome{std::nullopt, false, platform::EscapeInvalidUtf8(text.Error().message), {}};
    }
    auto reading = ReadGameData(text.Value());
    if (!reading) return ReadOutcome{std::nullopt, false, reading.Error().message, {}};
    ReadOutcome outcome{std::move(reading.Value().Data), false, {}, {}};
    std::vector<std::string> lines = std::move(reading.Value().Notes);
    // Parsing notes come first and range corrections after them. Data has just been set, so the
    // dereference is valid.
    for (std::string& line : HoldToRange(*outcome.Data)) lines.push_back(std::move(line));
    for (const std::string& line : lines) outcome.Mended.push_back(std::string(name) + ": " + line);
    return outcome;
}

// "2024-05-01 13:07:09Z" -> "20240501-130709"
std::string CompactStamp(std::chrono::system_clock::time_point nowUtc) {
    std::string text = platform::FormatUniversalSortable(nowUtc);
    std::string stamp;
    for (char c : text) {
        // Dashes, colons and the final Z match neither test and drop out, leaving a stamp without
        // colons for use in a file name.
        if (c >= '0' && c <= '9') stamp += c;
        if (c == ' ') stamp += '-';
    }
    return stamp;
}

// Renames a damaged file to a name not used before; answers what became of it, for the log line.
std::string KeepAside(const platform::Storage& storage, std::string_view name,
                      std::chrono::system_clock::time_point nowUtc) {
    std::string base = std::string(name) + ".broken-" + CompactStamp(nowUtc);
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        // The first try has no number, so the names run base, base-2, base-3 and so on up to
        // base-1000.
        std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        auto renamed = storage.RenameNoReplace(name, target);
        if (renamed) return "kept it as " + target;
        // Only a taken name is worth another try; a different error ends the search and is
        // reported in the log line.
        if (renamed.Error().code != EEXIST) {
            return "could not keep it aside (" + platform::EscapeInvalidUtf8(renamed.Error().message) + ")";
        }
    }
    return "could not keep it aside (every name " + base + "-N is taken)";
}

}  // namespace

SaveFile::SaveFile(platform::Storage storage) : _storage(std::move(storage)) {}

SaveFile::LoadResult SaveFile::Load(std::chrono::system_clock::time_point nowUtc) {
    // No other writer runs at load time, so temporaries found now were left by a killed process.
    _storage.RemoveLeftoverTemporaries(FileName);
    _storage.RemoveLeftoverTemporaries(BackupName);

    ReadOutcome main = ReadRecord(_storage, FileName);
    // Stays false on every fallback path below, so the next Save leaves the backup alone instead
    // of replacing it with a damaged or absent file.
    _fileIsGood = main.Data.has_value();
    if (main.Data) return LoadResult{std::move(*main.Data), Source::File, std::move(main.Mended)};

    std::string mainFate = main.Missing ? std::string() : KeepAside(_storage, FileName, nowUtc);
    ReadOutcome backup = ReadRecord(_storage, BackupName);
    // A usable backup stays under its own name, since it is the last good copy until a new save is
    // written.
    std::string backupFate = backup.Data || backup.Missing ? std::string() : KeepAside(_storage, BackupName, nowUtc);

    LoadResult result;
    std::string fallback;
    if (backup.Data) {
        result.Data = std::move(*backup.Data);
        result.Source = Source::Backup;
        fallback = "went on from the previous save " + std::string(BackupName);
    } else if (main.Missing && backup.Missing) {
        result.Data = FirstPlayRecord(nowUtc);
        result.Source = Source::FirstPlayNoFile;
        return result;
    } else {
        // Reached when neither file is usable and at least one exists, for example a missing save
        // beside a damaged backup.
        result.Data = FirstPlayRecord(nowUtc);
        result.Source = Source::FirstPlayAllBroken;
        fallback = "started again from a new record";
    }

    if (main.Missing) {
        result.Log.push_back(std::string(FileName) + " is missing; " + fallback);
    } else {
        result.Log.push_back(std::string(FileName) + " is damaged (" + main.Problem + "); " + mainFate + " and " +
                             fallback);
    }
    if (!backupFate.empty()) {
        result.Log.push_back(std::string(BackupName) + " is damaged (" + backup.Problem + "); " + backupFate);
    }
    // Mended has lines only if the backup was used, so this adds nothing for a new record.
    for (std::string& line : backup.Mended) result.Log.push_back(std::move(line));
    return result;
}

platform::Result<void> SaveFile::Save(const GameData& data) {
    std::string text = SerializeGameData(data);
    // A failed copy only leaves an older backup in place; the save itself matters more, so go on.
    if (_fileIsGood) (void)_storage.KeepCopy(FileName, BackupName, platform::Storage::FolderFlush::WithNextWrite);
    auto written = _storage.Write(FileName, text);
    if (!written) return platform::Error{written.Error().code, "could not save the game: " + written.Error().message};
    // Set only after a successful write; a failed one leaves the flag as it was.
    _fileIsGood = true;
    platform::web_storage::Flush();
    return {};
}
