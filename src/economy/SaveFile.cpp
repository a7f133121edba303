#include "economy/SaveFile.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/Clock.h"
#include "platform/SafeText.h"
#include "platform/WebStorage.h"

namespace {

struct ReadOutcome {
    std::optional<GameData> Data;
    bool Missing = false;
    // The file is there but its bytes could not be had: it may well be a good save.
    bool Unreadable = false;
    int Code = 0;
    std::string Problem;  // why an existing file could not be used
    // Log lines about a record that was used after all: bytes passed over, values brought into range.
    std::vector<std::string> Mended;
};

ReadOutcome ReadRecord(const platform::Storage& storage, std::string_view name) {
    auto text = storage.Read(name);
    if (!text) {
        const int code = text.Error().code;
        ReadOutcome outcome;
        outcome.Missing = code == ENOENT;
        // A folder, a device or a file too large is no save, whatever it holds; any other failure is the system's.
        outcome.Unreadable = !outcome.Missing && code != EISDIR && code != EINVAL && code != EFBIG;
        outcome.Code = code;
        if (!outcome.Missing) outcome.Problem = platform::EscapeInvalidUtf8(text.Error().message);
        return outcome;
    }
    auto reading = ReadGameData(text.Value());
    if (!reading) return ReadOutcome{std::nullopt, false, false, 0, reading.Error().message, {}};
    ReadOutcome outcome{std::move(reading.Value().Data), false, false, 0, {}, {}};
    std::vector<std::string> lines = std::move(reading.Value().Notes);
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

// Where the data folder, or a folder above it, is a file, there is no save to read and none can be written: what
// to say, or nothing when the folder is one (or is not there yet).
std::string FolderProblem(const std::filesystem::path& dir) {
    for (std::filesystem::path at = dir; !at.empty(); at = at.parent_path()) {
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(at, error);
        if (std::filesystem::exists(status)) {
            if (std::filesystem::is_directory(status)) return {};
            return "the data folder " + platform::EscapeInvalidUtf8(dir.string()) + " cannot hold the save: " +
                   (at == dir ? std::string("it") : platform::EscapeInvalidUtf8(at.string())) +
                   " is a file, not a folder; playing without saving";
        }
        if (at == at.parent_path()) break;
    }
    return {};
}

SaveFile::LoadResult Unreadable(std::string line, std::string reason, std::chrono::system_clock::time_point nowUtc) {
    SaveFile::LoadResult result;
    result.Data = FirstPlayRecord(nowUtc);
    result.Source = SaveFile::Source::Unreadable;
    result.Log.push_back(std::move(line));
    result.Reason = std::move(reason);
    return result;
}

std::string UnreadableLine(std::string_view name, const ReadOutcome& outcome) {
    return std::string(name) + " cannot be read (" + outcome.Problem +
           "); it is left as it is, and the game plays without saving until it can be read";
}

}  // namespace

SaveFile::SaveFile(platform::Storage storage) : _storage(std::move(storage)) {}

SaveFile::LoadResult SaveFile::Load(std::chrono::system_clock::time_point nowUtc) {
    _fileIsGood = false;
    if (std::string problem = FolderProblem(_storage.DataDir()); !problem.empty())
        return Unreadable(std::move(problem), "its data folder is a file", nowUtc);

    // No other writer runs at load time, so temporaries found now were left by a killed process.
    _storage.RemoveLeftoverTemporaries(FileName);
    _storage.RemoveLeftoverTemporaries(BackupName);

    ReadOutcome main = ReadRecord(_storage, FileName);
    if (main.Unreadable)
        return Unreadable(UnreadableLine(FileName, main), std::generic_category().message(main.Code), nowUtc);
    _fileIsGood = main.Data.has_value();
    if (main.Data) return LoadResult{std::move(*main.Data), Source::File, std::move(main.Mended), {}};

    // Read before anything is kept aside: a backup that cannot be read leaves both files as they are.
    ReadOutcome backup = ReadRecord(_storage, BackupName);
    if (backup.Unreadable)
        return Unreadable(UnreadableLine(BackupName, backup), std::generic_category().message(backup.Code), nowUtc);
    std::string mainFate = main.Missing ? std::string() : KeepAside(_storage, FileName, nowUtc);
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
