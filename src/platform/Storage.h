#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace platform {

// Whole-file text storage inside one data folder. Names are plain file names inside that folder; a name with a
// path separator, ".", ".." or an empty name is refused with EINVAL, so outside input cannot reach other folders.
// Every failure comes back as an Error whose message names the file and carries the system's reason.
class Storage {
public:
    // Larger files are refused by Read (EFBIG) rather than swallowing memory; game files are a few kilobytes.
    static constexpr std::size_t MaxReadBytes = 16 * 1024 * 1024;

    // $XDG_DATA_HOME/knife-game, or ~/.local/share/knife-game when that is unset, empty or not absolute.
    static std::filesystem::path DefaultDataDir();

    // The folder need not exist yet: the first write creates it with its parents.
    explicit Storage(std::filesystem::path dataDir);

    const std::filesystem::path& DataDir() const { return _dataDir; }

    // The file's bytes exactly as stored. A missing file gives Code ENOENT.
    Result<std::string> Read(std::string_view name) const;

    // Replaces the file atomically: the text goes to a temporary file in the same folder, is flushed to disk, then
    // renamed over the target, and the folder itself is flushed. On failure the previous file is untouched and no
    // temporary file is left behind.
    Result<void> Write(std::string_view name, std::string_view text) const;

    // Whether a change of names is flushed to disk at once, or left to the Write that follows in the same folder
    // (that Write flushes the folder, which makes both durable for the cost of one flush).
    enum class FolderFlush { Now, WithNextWrite };

    // Makes `to` hold what `from` holds now, replacing `to` atomically. A hard link where the file system allows it
    // (no data is copied), otherwise an atomic full copy. Later atomic writes of `from` do not change `to`, since
    // they swap in a new file instead of rewriting the linked one. When `to` already is `from` (one file, two names)
    // there is nothing to do. Success or failure, no temporary file is left behind.
    Result<void> KeepCopy(std::string_view from, std::string_view to, FolderFlush flush = FolderFlush::Now) const;

    // Renames `from` to `to` but never over an existing file: Code EEXIST then, and both stay as they were.
    Result<void> RenameNoReplace(std::string_view from, std::string_view to) const;

    // Removes the file; a missing file gives Code ENOENT.
    Result<void> Remove(std::string_view name) const;

    // Removes temporary files of `name` left by a process killed during Write or KeepCopy. Only call this when no
    // other process is writing the folder. Returns how many were removed.
    int RemoveLeftoverTemporaries(std::string_view name) const;

private:
    std::filesystem::path _dataDir;
};

}  // namespace platform
