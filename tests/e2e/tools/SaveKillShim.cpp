// Preloaded into a game process by the save kill test: the process kills itself just before the Nth time it moves
// a finished temporary file over "GameData.json", N taken from KNIFE_KILL_AT_SAVE. Without that variable it only
// passes each call on.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

using RenameAt = int (*)(int, const char*, int, const char*);

bool IsSaveFile(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return std::strcmp(slash ? slash + 1 : path, "GameData.json") == 0;
}

long KillAt() {
    static const long at = [] {
        const char* text = std::getenv("KNIFE_KILL_AT_SAVE");
        return text ? std::strtol(text, nullptr, 10) : 0L;
    }();
    return at;
}

void CountSave() {
    static long saves = 0;
    if (KillAt() > 0 && ++saves == KillAt()) ::kill(::getpid(), SIGKILL);
}

}  // namespace

extern "C" int renameat(int oldDir, const char* oldPath, int newDir, const char* newPath) {
    static const auto next = reinterpret_cast<RenameAt>(::dlsym(RTLD_NEXT, "renameat"));
    if (IsSaveFile(newPath)) CountSave();
    return next(oldDir, oldPath, newDir, newPath);
}

extern "C" int rename(const char* oldPath, const char* newPath) {
    static const auto next = reinterpret_cast<int (*)(const char*, const char*)>(::dlsym(RTLD_NEXT, "rename"));
    if (IsSaveFile(newPath)) CountSave();
    return next(oldPath, newPath);
}
