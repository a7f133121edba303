#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

// What a run of the game binary gave: its exit status (128 + the signal that ended it) and its
// standard output and error together.
struct GameProcessResult {
    int status = -1;
    std::string output;
};

// Runs the game through the shell with `arguments`; `prefix` goes before it (e.g. "env -u DISPLAY ").
inline GameProcessResult RunGameProcess(const std::string& arguments, const std::string& prefix = "") {
    const std::string command = prefix + std::string(KNIFE_GAME_BINARY) + " " + arguments + " 2>&1";
    GameProcessResult result;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 256> buffer{};
    while (pipe && fgets(buffer.data(), int(buffer.size()), pipe)) result.output += buffer.data();
    const int raw = pipe ? pclose(pipe) : -1;
    if (raw != -1) result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return result;
}
