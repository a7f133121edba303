/*
 * Builds a small content folder on disk for the loader tests. The static builders return JSON
 * documents that pass every check; a test changes one of them and hands both to Write, which puts
 * them beside a fixed daily gifts file. Each fixture owns its own folder from constructor to
 * destructor, so tests do not see each other's files.
 */
#include "ContentFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <fstream>

using nlohmann::json;

namespace {
// Numbers the fixtures of this process, and the process id in the folder's name separates test
// programs that run at the same time.
std::atomic<int> fixtureCounter{0};
}

ContentFixture::ContentFixture() {
    _dir = std::filesystem::temp_directory_path() /
           ("knife-content-test-" + std::to_string(::getpid()) + "-" + std::to_string(fixtureCounter++));
    // Process ids are used again, so a folder left by a run that was killed could have this name;
    // its old files must not mix with the new ones.
    std::filesystem::remove_all(_dir);
    std::filesystem::create_directories(_dir);
}

ContentFixture::~ContentFixture() {
    std::error_code ignored;
    std::filesystem::remove_all(_dir, ignored);
}

json ContentFixture::ValidKnives() {
    json knives = json::array();
    const char* shapes[] = {"classic", "cleaver", "dagger", "machete", "kunai", "sword", "axe", "cutter"};
    // The loader asks for at least 63 knives, with no two of the same name or look. Indexes 0 to
    // 28 are common, 29 to 44 reward and 45 to 62 lottery, as the loader demands.
    for (int index = 0; index < 63; ++index) {
        char blade[8];
        // A different colour for each index keeps the looks apart although shapes repeat every
        // eight knives. The largest value is 62 * 4 = 248, so two digits are enough, and the text
        // with its final zero fills the 8 bytes exactly.
        std::snprintf(blade, sizeof blade, "#%02x%02x%02x", index * 4, 255 - index * 4, 128);
        knives.push_back({{"name", "Knife " + std::to_string(index)},
                          {"shape", shapes[index % 8]},
                          {"section", index <= 28   ? "common"
                                      : index <= 44 ? "reward"
                                                    : "lottery"},
                          {"bladeColor", blade},
                          {"handleColor", "#402010"},
                          {"bladeLength", 0.9},
                          {"bladeWidth", 0.2},
                          {"stuckEffectColor", "#ffffff"}});
    }
    return {{"knives", knives}};
}

json ContentFixture::ValidLevels() {
    // Several values sit right at a limit, so a test can cross it with one small edit: the first
    // mark target uses both obstacle slots of woodMark, and crate has a single gift slot over all
    // its faces. Optional fields are present in some places and absent in others, which lets the
    // tests see the defaults.
    return json::parse(R"({
      "curves": {
        "easeInOut": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]
      },
      "bodies": {
        "woodMark": {"kind": "mark", "radius": 1.6, "thickness": 0.4, "pieceCount": 8, "material": "wood",
                     "color": "#aa7744", "obstacleSlots": [180, 90], "appleSlots": [45], "giftSlots": [270]},
        "crate": {"kind": "cube", "edgeSize": 2.4, "pieceCount": 4, "material": "wood", "color": "#c08a50",
                  "bossColor": "#7a4a20",
                  "obstacleSlots": [[180], [180, 90], [180], [180], [180], [180, 90, 300]],
                  "appleSlots": [[90], [], [], [], [], []], "giftSlots": [[], [270], [], [], [], []]},
        "log": {"kind": "flat", "radius": 1.8, "thickness": 0.35, "pieceCount": 10, "material": "ice",
                "color": "#d4f1ff", "obstacleSlots": [180, 60, 300], "appleSlots": [90], "giftSlots": [270]}
      },
      "mark": [
        {"reward": 10, "knifeReward": 3, "targets": [
          {"body": "woodMark", "obstacleCount": 2, "hitToBreak": 3, "experience": 5,
           "rotation": [{"angle": 360, "duration": 3, "curve": "easeInOut"},
                        {"angle": -90, "duration": 0.5,
                         "curve": [{"time": 0, "value": 0, "outTangent": "inf"}, {"time": 1, "value": 1}]},
                        {"angle": 0, "duration": 0.25}]},
          {"body": "woodMark", "hitToBreak": 4}
        ]}
      ],
      "cube": [
        {"reward": 12, "body": "crate", "faces": [
          {"hitToBreak": 3}, {"hitToBreak": 3, "obstacleCount": 2}, {"hitToBreak": 3}, {"hitToBreak": 3},
          {"hitToBreak": 3}, {"hitToBreak": 4, "obstacleCount": 3, "experience": 9}
        ]},
        {"reward": 0, "body": "crate", "faces": [
          {"hitToBreak": 1}, {"hitToBreak": 1}, {"hitToBreak": 1}, {"hitToBreak": 1}, {"hitToBreak": 1},
          {"hitToBreak": 1}
        ]}
      ],
      "flat": [
        {"reward": 15, "targets": [{"body": "log", "obstacleCount": 3, "hitToBreak": 5,
                                    "rotation": [{"angle": 180, "duration": 1.5}]}]}
      ]
    })");
}

const std::filesystem::path& ContentFixture::Write(const json& knives, const json& levels) {
    WriteText("knives.json", knives.dump(2));
    WriteText("levels.json", levels.dump(2));
    // The loader reads three files, so this one has to be there even for tests that do not care
    // about gifts.
    WriteText("dailygifts.json", R"({"gifts": [{"coins": 50}, {"knife": 1}]})");
    return _dir;
}

void ContentFixture::WriteText(const std::string& fileName, const std::string& text) {
    std::ofstream stream(_dir / fileName, std::ios::binary | std::ios::trunc);
    stream << text;
    // ASSERT_TRUE leaves only this function, and needs it to return void; the calling test runs
    // on.
    ASSERT_TRUE(stream.good()) << "cannot write " << (_dir / fileName);
}
