#pragma once

#include <cstddef>
#include <string>

// A file broken in a repeated way (a list of thousands of bad entries) must not bury the first problems or fill
// the memory: only this many are listed, the rest are counted.
inline constexpr std::size_t MaximumListedErrors = 100;

// One problem found in designer content: the file (relative to the content folder, e.g. "levels.json"), the JSON
// path of the offending value (e.g. "$.mark[3].targets[0].obstacleCount", "$" for the whole file) and why.
struct ContentError {
    std::string File;
    std::string Path;
    std::string Reason;

    bool operator==(const ContentError&) const = default;
};
