// Bytes as one content file (KNIFE_FUZZ_CONTENT_FILE: levels.json, knives.json, shop.json or dailygifts.json)
// through `knife-game validate`. Beside it are the shipped knives.json and dailygifts.json and a small levels.json
// of every kind of level (reading the shipped one each time would make each run several times slower), unless
// the input stands for one of them; shop.json is there only when it is the input, as content may leave it out.
// Checks that validate never throws or crashes and that what it prints is consistent and valid UTF-8: one problem
// a line, at most MaximumListedErrors of them, then the count of the rest and a summary, status 0 exactly when it
// found nothing (design warnings on levels.json may come before a valid summary).

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "content/ContentLoader.h"
#include "platform/SafeText.h"

#ifndef KNIFE_FUZZ_CONTENT_FILE
#error "KNIFE_FUZZ_CONTENT_FILE names the file the input stands for"
#endif

namespace {

// Every kind of body and level, and a knife reward, so the knife list's checks matter.
constexpr const char* SmallLevels = R"({
  "curves": {"step": [{"time": 0, "value": 0, "outTangent": "inf"}, {"time": 1, "value": 1}]},
  "bodies": {
    "disc": {"kind": "mark", "radius": 1.6, "thickness": 0.4, "pieceCount": 8, "material": "wood",
             "color": "#aa7744", "obstacleSlots": [180, 90], "appleSlots": [45], "giftSlots": [270]},
    "crate": {"kind": "cube", "edgeSize": 2.4, "pieceCount": 4, "material": "stone", "color": "#c08a50",
              "obstacleSlots": [[180], [180], [180], [180], [180], [180]],
              "appleSlots": [[90], [], [], [], [], []], "giftSlots": [[], [270], [], [], [], []]},
    "log": {"kind": "flat", "radius": 1.8, "thickness": 0.35, "pieceCount": 10, "material": "ice",
            "color": "#d4f1ff", "obstacleSlots": [180], "appleSlots": [90], "giftSlots": [270]}
  },
  "mark": [{"reward": 10, "knifeReward": 62, "targets": [{"body": "disc", "obstacleCount": 2, "hitToBreak": 3,
            "rotation": [{"angle": 360, "duration": 3, "curve": "step"}]}]}],
  "cube": [{"reward": 12, "body": "crate", "faces": [{"hitToBreak": 1}, {"hitToBreak": 1}, {"hitToBreak": 1},
            {"hitToBreak": 1}, {"hitToBreak": 1}, {"hitToBreak": 1, "obstacleCount": 1}]}],
  "flat": [{"reward": 15, "targets": [{"body": "log", "hitToBreak": 5}]}]
})";

struct ContentFolder : fuzz::ScratchFolder {
    ContentFolder() : fuzz::ScratchFolder("content") {
        const std::filesystem::path shipped = KNIFE_SOURCE_CONTENT_DIR;
        std::filesystem::copy_file(shipped / "knives.json", Path() / "knives.json");
        std::filesystem::copy_file(shipped / "dailygifts.json", Path() / "dailygifts.json");
        Put("levels.json", SmallLevels);
    }
};

const fuzz::ScratchFolder& Folder() {
    static const ContentFolder folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::ScratchFolder& folder = Folder();
    folder.Put(KNIFE_FUZZ_CONTENT_FILE, std::string_view(reinterpret_cast<const char*>(data), size));

    std::ostringstream out;
    const int status = RunValidate(folder.Path(), out);
    const std::string text = out.str();
    fuzz::Check(platform::EscapeInvalidUtf8(text) == text, "validate printed text that is not UTF-8", text);
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    fuzz::Check(!lines.empty(), "validate printed nothing");
    const std::string& summary = lines.back();
    if (status == 0) {
        fuzz::Check(summary.find(" is valid: ") != std::string::npos, "valid content has no summary", text);
        // Design advice may come before it, nothing else.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            fuzz::Check(lines[i].starts_with("warning: levels.json: $."), "valid content printed problems", text);
        return 0;
    }
    fuzz::Check(status == 1, "validate answered a status other than 0 or 1", text);
    fuzz::Check(summary.find(" found in ") != std::string::npos, "no summary line after the problems", text);
    fuzz::Check(lines.size() >= 2 && lines.size() <= MaximumListedErrors + 2, "more problems printed than the cap",
                summary);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const bool more = lines[i].starts_with("\u2026 and ");
        fuzz::Check(!more || i + 2 == lines.size(), "the count of the rest is not last", lines[i]);
        fuzz::Check(more || lines[i].starts_with(KNIFE_FUZZ_CONTENT_FILE ": $") ||
                        lines[i].starts_with("knives.json: $") || lines[i].starts_with("levels.json: $") ||
                        lines[i].starts_with("dailygifts.json: $") || lines[i].starts_with("shop.json: $"),
                    "a problem line does not name its file and JSON path", lines[i]);
    }
    return 0;
}
