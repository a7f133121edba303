#pragma once

#include <string>

// One problem found in designer content: the file (relative to the content folder, e.g. "levels.json"), the JSON
// path of the offending value (e.g. "$.mark[3].targets[0].obstacleCount", "$" for the whole file) and why.
struct ContentError {
    std::string File;
    std::string Path;
    std::string Reason;

    bool operator==(const ContentError&) const = default;
};
