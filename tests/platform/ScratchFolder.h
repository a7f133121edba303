#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

// A fresh folder under the system's temporary folder (or under `base`), removed with everything in it at the end
// of the test.
class ScratchFolder {
public:
    ScratchFolder() : ScratchFolder(std::filesystem::temp_directory_path(), "knife-test") {}
    ScratchFolder(const std::filesystem::path& base, const std::string& prefix) {
        std::string pattern = (base / (prefix + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::fprintf(stderr, "ScratchFolder: cannot make %s\n", pattern.c_str());
            std::abort();
        }
        _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return _path; }

    // Writes a file of the test's setup; a setup that cannot be written stops the test program,
    // so no test goes on from a state it did not make.
    void Put(const std::string& name, std::string_view bytes) const {
        std::ofstream out(_path / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "ScratchFolder: cannot write %s\n", (_path / name).c_str());
            std::abort();
        }
    }

    std::string Get(const std::string& name) const {
        std::ifstream in(_path / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Removes everything inside, keeping the folder.
    void Clear() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(_path, ignored))
            std::filesystem::remove_all(entry.path(), ignored);
    }

    // File and folder names directly inside, sorted.
    std::vector<std::string> Names() const { return NamesIn(_path); }

    static std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(folder, error);
             !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
            names.push_back(it->path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path _path;
};

// While alive, a write past `bytes` in any file fails with EFBIG, as a full disk would stop it. Unlike a
// read-only folder this holds for root too, who runs the tests here.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &_previous);
        _previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = _previous;
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &_previous);
        std::signal(SIGXFSZ, _previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _previous{};
    void (*_previousHandler)(int) = nullptr;
};

// While alive, the file's bytes cannot be read: its permissions allow nobody to, and a test run by root (who reads
// past any permission) acts as the unprivileged user "nobody" meanwhile. The folder holding it is opened to everyone
// for that time, so only the file itself is refused.
class ReadDenied {
public:
    explicit ReadDenied(const std::filesystem::path& file) : _file(file) {
        namespace fs = std::filesystem;
        _filePermissions = fs::status(file).permissions();
        _folderPermissions = fs::status(file.parent_path()).permissions();
        fs::permissions(file.parent_path(), fs::perms::all);
        fs::permissions(file, fs::perms::none);
        if (::geteuid() == 0 && ::seteuid(Nobody) == 0) _switched = true;
    }
    ~ReadDenied() {
        if (_switched) (void)::seteuid(0);
        std::error_code ignored;
        std::filesystem::permissions(_file, _filePermissions, ignored);
        std::filesystem::permissions(_file.parent_path(), _folderPermissions, ignored);
    }
    ReadDenied(const ReadDenied&) = delete;
    ReadDenied& operator=(const ReadDenied&) = delete;

private:
    static constexpr uid_t Nobody = 65534;
    std::filesystem::path _file;
    std::filesystem::perms _filePermissions{};
    std::filesystem::perms _folderPermissions{};
    bool _switched = false;
};

// While alive, the process can open no more files (EMFILE), as when it has used up its share of descriptors.
class NoFreeDescriptors {
public:
    NoFreeDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &_previous);
        rlimit none = _previous;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFreeDescriptors() { ::setrlimit(RLIMIT_NOFILE, &_previous); }
    NoFreeDescriptors(const NoFreeDescriptors&) = delete;
    NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

private:
    rlimit _previous{};
};
