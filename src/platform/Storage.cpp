/*
 * Keeps small text files in one data folder so that a crash leaves either the old or the new
 * content under a name. Write fills a temporary file beside the target, flushes it, renames it
 * over the target and then flushes the folder; changing that order loses the guarantee. KeepCopy
 * and RenameNoReplace work with links and renames in the same folder. Names pass CheckName before
 * they reach the file system, and failures come back as an Error carrying the errno value.
 */
#include "platform/Storage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/WebStorage.h"

namespace platform {
namespace {

// TemporaryName and IsTemporaryOf must agree on this marker and length, or leftovers would no
// longer be recognized.
constexpr std::string_view TemporaryMarker = ".tmp-";
constexpr std::size_t TemporarySuffixLength = 6;

// Owns one open file descriptor.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : _fd(fd) {}
    // The source is left with -1, so exactly one object closes the descriptor.
    Descriptor(Descriptor&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            _fd = std::exchange(other._fd, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { Reset(); }

    int Get() const { return _fd; }

    // Closes now and reports the close's own error, which on some file systems is the first sign of a failed write.
    int Close() {
        // The field is cleared before the result is known, so the destructor does not close the
        // same number again after a failed close, when it may already belong to another file.
        int result = ::close(std::exchange(_fd, -1));
        return result == 0 ? 0 : errno;
    }

private:
    void Reset() {
        if (_fd >= 0) ::close(std::exchange(_fd, -1));
    }

    int _fd = -1;
};

// Puts action, path and system text together, as in "cannot read /data/a.json: No such file or
// directory", and keeps the number in code for callers that branch on it.
Error SystemError(int code, std::string_view action, const std::filesystem::path& path) {
    std::string message(action);
    message += ' ';
    message += path.string();
    message += ": ";
    message += std::generic_category().message(code);
    return Error{code, std::move(message)};
}

Result<void> CheckName(std::string_view name) {
    // The length 3 is given explicitly because the set contains a NUL, which would otherwise end
    // the literal. Without the NUL test, a name could be cut short when passed on as a C string.
    bool bad = name.empty() || name == "." || name == ".." ||
               name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos;
    if (!bad) return {};
    std::string shown;
    for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return Error{EINVAL, "refused file name \"" + shown + "\": it must be a plain name inside the data folder"};
}

enum class FolderCreation { CreateMissing, MustExist };

// Callers that only work on existing files pass MustExist, so a missing folder is an error for
// them and is not created as a side effect.
Result<Descriptor> OpenFolder(const std::filesystem::path& dir, FolderCreation creation) {
    if (creation == FolderCreation::CreateMissing) {
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error) return SystemError(error.value(), "cannot create data folder", dir);
    }
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return SystemError(errno, "cannot open data folder", dir);
    return Descriptor(fd);
}

std::string TemporaryName(std::string_view name) {
    static constexpr std::string_view Alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread needs no lock. The process id is mixed in so that two processes are
    // unlikely to draw the same names even if random_device repeats itself.
    thread_local std::mt19937 generator(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
    std::uniform_int_distribution<std::size_t> pick(0, Alphabet.size() - 1);
    std::string result(name);
    result += TemporaryMarker;
    for (std::size_t i = 0; i < TemporarySuffixLength; ++i) result += Alphabet[pick(generator)];
    return result;
}

// Compares the length, the name and the marker but not the six suffix characters. For "a.json" a
// match has 6 + 5 + 6 = 17 characters, so the temporaries of "a.json.bak" do not match.
bool IsTemporaryOf(std::string_view candidate, std::string_view name) {
    if (candidate.size() != name.size() + TemporaryMarker.size() + TemporarySuffixLength) return false;
    return candidate.substr(0, name.size()) == name &&
           candidate.substr(name.size(), TemporaryMarker.size()) == TemporaryMarker;
}

// One write may take only part of the text, so the loop drops what was taken and goes on. The
// error has a code but no message, because the caller knows the path and words it.
Result<void> WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Error{errno, {}};
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

Result<void> FlushFolder(int folderFd, const std::filesystem::path& dir) {
    // Some file systems cannot flush a folder (EINVAL); the rename is then as durable as they make it.
    if (::fsync(folderFd) != 0 && errno != EINVAL) return SystemError(errno, "cannot flush data folder", dir);
    return {};
}

}  // namespace

std::filesystem::path Storage::DefaultDataDir() {
#if defined(__EMSCRIPTEN__)
    return web_storage::DataDir;
#endif
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, since it would make the folder depend on the working
    // directory.
    if (dataHome != nullptr && dataHome[0] == '/') return std::filesystem::path(dataHome) / "knife-game";
    const char* home = std::getenv("HOME");
    std::filesystem::path homeDir;
    if (home != nullptr && home[0] != '\0') {
        // HOME wins over the password entry, and the working directory is the last resort. With
        // HOME=/home/player the result is /home/player/.local/share/knife-game.
        homeDir = home;
    } else if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        homeDir = entry->pw_dir;
    } else {
        homeDir = ".";
    }
    return homeDir / ".local" / "share" / "knife-game";
}

Storage::Storage(std::filesystem::path dataDir) : _dataDir(std::move(dataDir)) {}

Result<std::string> Storage::Read(std::string_view name) const {
    if (auto check = CheckName(name); !check) return check.Error();
    std::filesystem::path path = _dataDir / name;
    // O_NONBLOCK so that a pipe planted under the name cannot hang the game.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) return SystemError(errno, "cannot read", path);
    struct stat status {};
    // Checks the opened file and not the path, so the answers hold for the very file read below
    // even if the name is replaced meanwhile.
    if (::fstat(file.Get(), &status) != 0) return SystemError(errno, "cannot read", path);
    // Opening a folder read-only succeeds, so it has to be turned down here.
    if (S_ISDIR(status.st_mode)) return SystemError(EISDIR, "cannot read", path);
    if (!S_ISREG(status.st_mode)) return Error{EINVAL, "cannot read " + path.string() + ": not a regular file"};
    if (static_cast<std::size_t>(status.st_size) > MaxReadBytes) return SystemError(EFBIG, "cannot read", path);

    std::string text;
    text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[8192];
    while (true) {
        ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            return SystemError(errno, "cannot read", path);
        }
        if (count == 0) break;
        // The size from fstat is only a first check, as the file can grow while it is read.
        // Exactly MaxReadBytes is still accepted.
        if (text.size() + static_cast<std::size_t>(count) > MaxReadBytes) {
            return SystemError(EFBIG, "cannot read", path);
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    return text;
}

Result<void> Storage::Write(std::string_view name, std::string_view text) const {
    if (auto check = CheckName(name); !check) return check.Error();
    auto folder = OpenFolder(_dataDir, FolderCreation::CreateMissing);
    if (!folder) return folder.Error();
    // Borrowed from folder, which has to stay alive until the last call that uses this number.
    int folderFd = folder.Value().Get();

    std::string temporary;
    Descriptor file;
    // Starts as EEXIST to enter the loop. Only a name collision leads to another try, at most 100
    // in all; other errors end the loop at once.
    int openError = EEXIST;
    for (int attempt = 0; attempt < 100 && openError == EEXIST; ++attempt) {
        temporary = TemporaryName(name);
        // O_EXCL makes the call fail on an existing name, so a temporary of another writer is
        // never opened or truncated.
        int fd = ::openat(folderFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        openError = fd >= 0 ? 0 : errno;
        file = Descriptor(fd);
    }
    if (openError != 0) return SystemError(openError, "cannot create temporary file in", _dataDir);

    // Callers pass errno as an argument, so it is read before the close and unlink here can
    // overwrite it. The target has not been touched at this point.
    auto fail = [&](int code, std::string_view action) -> Result<void> {
        file = Descriptor();
        ::unlinkat(folderFd, temporary.c_str(), 0);
        return SystemError(code, action, _dataDir / name);
    };
    if (auto written = WriteAll(file.Get(), text); !written) return fail(written.Error().code, "cannot write");
    // The data must reach the disk before the rename does, or a crash could leave the final name
    // on an empty or partial file.
    if (::fsync(file.Get()) != 0) return fail(errno, "cannot flush");
    if (int closeError = file.Close(); closeError != 0) return fail(closeError, "cannot write");
    // The rename swaps the name in one step, so a reader sees the old file or the new one. The
    // string copy supplies the terminating NUL that a string_view need not have.
    if (::renameat(folderFd, temporary.c_str(), folderFd, std::string(name).c_str()) != 0) {
        return fail(errno, "cannot replace");
    }
    // An error from here means the new content is already in place but may not survive a crash.
    return FlushFolder(folderFd, _dataDir);
}

// Makes `to` a second link to the file now under `from`, so no data is copied. The copy keeps its
// content when Write later replaces `from`, because Write renames a new file over the name and
// leaves the old one as it was. Changing `from` in place would change both.
Result<void> Storage::KeepCopy(std::string_view from, std::string_view to, FolderFlush flush) const {
    if (auto check = CheckName(from); !check) return check.Error();
    if (auto check = CheckName(to); !check) return check.Error();
    auto folder = OpenFolder(_dataDir, FolderCreation::MustExist);
    if (!folder) return folder.Error();
    int folderFd = folder.Value().Get();
    std::string source(from);
    std::string target(to);

    // Already one file under both names (after a failed or interrupted write of `from`): nothing to do. A rename
    // between two links of one file does nothing and succeeds, which would strand the temporary link.
    struct stat fromStatus {};
    struct stat toStatus {};
    if (::fstatat(folderFd, source.c_str(), &fromStatus, 0) == 0 &&
        ::fstatat(folderFd, target.c_str(), &toStatus, 0) == 0 && fromStatus.st_dev == toStatus.st_dev &&
        fromStatus.st_ino == toStatus.st_ino) {
        return {};
    }

    std::string temporary;
    int linkError = EEXIST;
    for (int attempt = 0; attempt < 100 && linkError == EEXIST; ++attempt) {
        // linkat refuses an existing target, so the link is made under a temporary name and then
        // renamed over `to`, which is never missing in between.
        temporary = TemporaryName(to);
        linkError = ::linkat(folderFd, source.c_str(), folderFd, temporary.c_str(), 0) == 0 ? 0 : errno;
    }
    if (linkError == EPERM || linkError == EOPNOTSUPP || linkError == EMLINK || linkError == ENOSYS) {
        // No hard links here: fall back to an atomic copy.
        auto text = Read(from);
        // Read's size limit applies on this path, and Write flushes the folder whatever `flush`
        // says.
        if (!text) return text.Error();
        return Write(to, text.Value());
    }
    if (linkError != 0) return SystemError(linkError, "cannot keep a copy of", _dataDir / from);
    if (::renameat(folderFd, temporary.c_str(), folderFd, target.c_str()) != 0) {
        // Saved first because the unlink below may change errno.
        int code = errno;
        ::unlinkat(folderFd, temporary.c_str(), 0);
        return SystemError(code, "cannot replace", _dataDir / to);
    }
    // Should `to` have become a link of `from` meanwhile, the rename did nothing and the temporary is still there.
    struct stat leftover {};
    if (::fstatat(folderFd, temporary.c_str(), &leftover, AT_SYMLINK_NOFOLLOW) == 0) {
        ::unlinkat(folderFd, temporary.c_str(), 0);
    }
    // The caller leaves the folder flush to a following Write, whose own flush covers this rename
    // too; until then a crash may undo the copy.
    if (flush == FolderFlush::WithNextWrite) return {};
    return FlushFolder(folderFd, _dataDir);
}

// Moves a file only if `to` is free; an existing target gives EEXIST and both files stay as they
// were.
Result<void> Storage::RenameNoReplace(std::string_view from, std::string_view to) const {
    if (auto check = CheckName(from); !check) return check.Error();
    if (auto check = CheckName(to); !check) return check.Error();
    auto folder = OpenFolder(_dataDir, FolderCreation::MustExist);
    if (!folder) return folder.Error();
    int folderFd = folder.Value().Get();
    std::string source(from);
    std::string target(to);

    if (::renameat2(folderFd, source.c_str(), folderFd, target.c_str(), RENAME_NOREPLACE) != 0) {
        int code = errno;
        // Only these two codes mean the flag or the call is unsupported. Others, EEXIST among
        // them, are real answers and must not reach the fallback.
        if (code != EINVAL && code != ENOSYS)
            return SystemError(code, "cannot rename " + source + " to", _dataDir / to);
        // The file system lacks the no-replace flag; a link refuses an existing target just the same.
        if (::linkat(folderFd, source.c_str(), folderFd, target.c_str(), 0) != 0) {
            // Between the link and the unlink that follows, both names lead to the same file, so
            // an interruption there leaves an extra name and loses no data.
            return SystemError(errno, "cannot rename " + source + " to", _dataDir / to);
        }
        ::unlinkat(folderFd, source.c_str(), 0);
    }
    return FlushFolder(folderFd, _dataDir);
}

Result<void> Storage::Remove(std::string_view name) const {
    if (auto check = CheckName(name); !check) return check.Error();
    std::filesystem::path path = _dataDir / name;
    // A missing file counts as a failure with code ENOENT, which a caller that does not mind can
    // test for.
    if (::unlink(path.c_str()) != 0) return SystemError(errno, "cannot remove", path);
    return {};
}

// Clears what interrupted calls of Write or KeepCopy left behind for this name. It must not run
// alongside them, since it cannot tell a temporary in use from an abandoned one.
int Storage::RemoveLeftoverTemporaries(std::string_view name) const {
    if (!CheckName(name)) return 0;
    std::error_code error;
    std::filesystem::directory_iterator entry(_dataDir, error);
    int removed = 0;
    // An unreadable folder ends the loop through error without throwing, and the count so far is
    // returned.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::string candidate = entry->path().filename().string();
        // Only files really unlinked are counted; one that cannot be removed is passed over.
        if (IsTemporaryOf(candidate, name) && ::unlink(entry->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace platform
