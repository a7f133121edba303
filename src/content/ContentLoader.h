#pragma once

#include "content/ContentData.h"
#include "content/ContentError.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

struct ContentLoadResult {
    // What could be read; complete only when Errors is empty. The game must not start on content with errors.
    ContentData Content;
    // The problems found, in file order (knives.json, levels.json, dailygifts.json, then shop.json): the first
    // MaximumListedErrors.
    std::vector<ContentError> Errors;
    // Problems found after those, counted only.
    std::size_t UnlistedErrorCount = 0;
    // Design advice on valid content (LevelDesign.h): said by `validate`, never a reason not to play.
    std::vector<ContentError> Warnings;

    bool IsValid() const { return Errors.empty(); }
    std::size_t ErrorCount() const { return Errors.size() + UnlistedErrorCount; }
};

// Nesting of arrays and objects beyond this is refused before the file is read further: content needs about ten.
inline constexpr int MaximumContentDepth = 64;

// Reads and checks knives.json, levels.json, dailygifts.json and, when there is one, shop.json in dir. Never throws
// and never stops at the first problem: a missing or unreadable file, text that is not JSON, wrong types and
// out-of-range values all become errors.
ContentLoadResult LoadContent(const std::filesystem::path& dir);

// "file: path: reason", e.g. "levels.json: $.mark[3].targets[0].obstacleCount: must be between 0 and 4, got 7".
std::string FormatError(const ContentError& error);
// Every listed error formatted, then "… and N more problems" when some were not listed.
std::vector<std::string> FormatErrors(const ContentLoadResult& result);

// The `validate` command: prints every error of the content in dir, one a line, then a summary line; for valid
// content, each warning ("warning: file: path: reason") before the summary. Returns the process exit status: 0 when
// the content is valid, warnings or not, 1 otherwise.
int RunValidate(const std::filesystem::path& dir, std::ostream& out);
