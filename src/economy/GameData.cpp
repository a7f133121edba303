/*
 * Turns the save record into JSON text and back, makes a new player's record and pulls
 * out-of-range numbers to their limits. Reading goes in stages: ReadGameData cuts the text at a
 * NUL, parses it under a depth bound and lets ReadRecord walk the tree, whose helpers throw
 * ParseFailure with the key path; ReadGameData turns that into an Error. Reading checks presence,
 * type and size only, so HoldToRange is a separate pass over a finished record. A field added to
 * ReadRecord must be added to SerializeGameData too, or the next save read back fails on a missing
 * key.
 */
#include "economy/GameData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "economy/GameMode.h"
#include "platform/Clock.h"
#include "platform/SafeText.h"

namespace {

using Json = nlohmann::ordered_json;

// Thrown inside the parser only, so each step reads straight; ParseGameData turns it into an Error.
struct ParseFailure {
    // The key path and the reason. Describe may cut a character in half, so ReadGameData escapes
    // this before it leaves.
    std::string Message;
};

// Parsing the shortest float text as a double keeps 0.1f as 0.1 instead of 0.100000001490116.
double FloatForText(float value) {
    // The shortest text of a float is far below 32 characters, so to_chars cannot run out of room
    // here.
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    // from_chars leaves its target alone when it fails, so the plainly widened value is the
    // fallback.
    double result = value;
    std::from_chars(buffer, written.ptr, result);
    return result;
}

// Thrown by the parser's callback when the nesting passes MaximumSaveDepth.
struct TooDeep {};

std::string Describe(const Json& value) {
    // Containers are named, never written out: one may hold the whole damaged file.
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "an object";
        case Json::value_t::array: return "an array";
        default: break;
    }
    // The replace handler keeps dump from throwing on a string that is not UTF-8, which would hide
    // the real complaint behind another one.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    // A text of 40 bytes stays whole; one of 41 becomes its first 37 bytes and three dots, 40
    // again. A long string loses its closing quote this way.
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    switch (value.type()) {
        case Json::value_t::string: return "the string " + text;
        case Json::value_t::boolean: return "the boolean " + text;
        case Json::value_t::number_float: return "the fraction number " + text;
        default: return "the number " + text;
    }
}

// An empty path means the top level: "" and "ShopData" give "ShopData", while "DailyGiftsData" and
// "Timer" give "DailyGiftsData.Timer".
std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// The reference points into the parsed tree, so it is good only while the root lives. A key
// holding null counts as present and is left to the caller's type check.
const Json& Member(const Json& object, const std::string& path, std::string_view key) {
    auto found = object.find(key);
    if (found == object.end()) throw ParseFailure{"missing key " + Join(path, key)};
    return *found;
}

const Json& ObjectAt(const Json& parent, const std::string& path, std::string_view key) {
    const Json& value = Member(parent, path, key);
    if (!value.is_object()) throw ParseFailure{Join(path, key) + ": expected an object, found " + Describe(value)};
    return value;
}

int ToInt(const Json& value, const std::string& path) {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // too, so the unsigned test comes first. 7 is taken here and -5 in the next branch; 2147483648
    // fails the limit and drops to the range error at the end.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return static_cast<int>(value.get<std::uint64_t>());
        }
    } else if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()) {
            return static_cast<int>(number);
        }
    } else {
        // Fractions land here, even 1.0, and so do integers too long for 64 bits, which the parser
        // keeps as floating point.
        throw ParseFailure{path + ": expected a 32-bit integer, found " + Describe(value)};
    }
    throw ParseFailure{path + ": " + Describe(value) + " is outside the 32-bit integer range"};
}

int IntAt(const Json& parent, const std::string& path, std::string_view key) {
    return ToInt(Member(parent, path, key), Join(path, key));
}

float FloatAt(const Json& parent, const std::string& path, std::string_view key) {
    const Json& value = Member(parent, path, key);
    if (!value.is_number()) throw ParseFailure{Join(path, key) + ": expected a number, found " + Describe(value)};
    // Numbers up to half a step above the largest float round to it; the shortest text of that float is one.
    constexpr double largest = std::numeric_limits<float>::max();
    // Floats just below the largest lie 2^104 apart, so half a step is 2^103. The limit itself is
    // refused, because a tie there would round up to infinity.
    const double limit = largest + std::ldexp(1.0, 103);
    double number = value.get<double>();
    // Written as a negated "less than" so that a NaN would be refused as well.
    if (!(std::fabs(number) < limit)) {
        throw ParseFailure{Join(path, key) + ": " + Describe(value) + " is outside the float range"};
    }
    // The clamp comes before the cast because a double beyond the float range has no defined
    // conversion. 3.4028235e38, the shortest text of the largest float, is slightly above it as a
    // double and is brought back to it.
    return static_cast<float>(std::clamp(number, -largest, largest));
}

std::string DateAt(const Json& parent, const std::string& path, std::string_view key) {
    // Looked up directly rather than through Member, which would throw on the missing key that is
    // allowed here.
    auto found = parent.find(key);
    if (found == parent.end() || found->is_null()) return {};
    std::string keyPath = Join(path, key);
    if (!found->is_string()) throw ParseFailure{keyPath + ": expected a date string, found " + Describe(*found)};
    const auto& text = found->get_ref<const std::string&>();
    // The text is only checked and then kept as it stands; DataManager::LoadDate parses it again
    // when the time is needed.
    if (!text.empty() && !platform::ParseUniversalSortable(text)) {
        throw ParseFailure{keyPath + ": " + Describe(*found) + " is not a date of the form yyyy-MM-dd HH:mm:ssZ"};
    }
    return text;
}

// All or nothing: the first bad field throws and the half-filled record is dropped with it. The
// reading order therefore decides which of several bad fields is reported.
GameData ReadRecord(const Json& root) {
    if (!root.is_object()) throw ParseFailure{"expected a JSON object at the top, found " + Describe(root)};
    GameData data;

    const Json& shop = ObjectAt(root, "", "ShopData");
    data.ShopData.CurrentKnifeIndex = IntAt(shop, "ShopData", "CurrentKnifeIndex");
    const Json& knives = Member(shop, "ShopData", "OpenedKnives");
    if (!knives.is_array()) {
        throw ParseFailure{"ShopData.OpenedKnives: expected an array, found " + Describe(knives)};
    }
    // The position goes into the path, so a bad third entry is reported as
    // "ShopData.OpenedKnives[2]". Repeated or negative indexes pass.
    for (std::size_t i = 0; i < knives.size(); ++i) {
        data.ShopData.OpenedKnives.push_back(ToInt(knives[i], "ShopData.OpenedKnives[" + std::to_string(i) + "]"));
    }

    const Json& player = ObjectAt(root, "", "PlayerData");
    data.PlayerData.Money = IntAt(player, "PlayerData", "Money");
    data.PlayerData.SlowMode = IntAt(player, "PlayerData", "SlowMode");
    data.PlayerData.LevelPass = IntAt(player, "PlayerData", "LevelPass");
    data.PlayerData.SecondLife = IntAt(player, "PlayerData", "SecondLife");
    data.PlayerData.Experience = IntAt(player, "PlayerData", "Experience");

    const Json& progress = ObjectAt(root, "", "ProgressData");
    data.ProgressData.CurrentGamemod = IntAt(progress, "ProgressData", "CurrentGamemod");
    data.ProgressData.CurrentMarkLevel = IntAt(progress, "ProgressData", "CurrentMarkLevel");
    data.ProgressData.CurrentCubeLevel = IntAt(progress, "ProgressData", "CurrentCubeLevel");
    data.ProgressData.CurrentFlatLevel = IntAt(progress, "ProgressData", "CurrentFlatLevel");

    const Json& settings = ObjectAt(root, "", "SettingsData");
    data.SettingsData.SoundVolume = FloatAt(settings, "SettingsData", "SoundVolume");
    data.SettingsData.MusicVolume = FloatAt(settings, "SettingsData", "MusicVolume");

    const Json& gifts = ObjectAt(root, "", "DailyGiftsData");
    const Json& timer = ObjectAt(gifts, "DailyGiftsData", "Timer");
    data.DailyGiftsData.Timer.Hours = IntAt(timer, "DailyGiftsData.Timer", "Hours");
    data.DailyGiftsData.Timer.Minutes = IntAt(timer, "DailyGiftsData.Timer", "Minutes");
    data.DailyGiftsData.Timer.Seconds = IntAt(timer, "DailyGiftsData.Timer", "Seconds");
    data.DailyGiftsData.Date = DateAt(gifts, "DailyGiftsData", "Date");
    data.DailyGiftsData.UnlockedGifts = IntAt(gifts, "DailyGiftsData", "UnlockedGifts");
    data.DailyGiftsData.PickedGifts = IntAt(gifts, "DailyGiftsData", "PickedGifts");
    return data;
}

}  // namespace

GameData FirstPlayRecord(std::chrono::system_clock::time_point nowUtc) {
    GameData data;
    data.PlayerData.Money = 0;
    data.ShopData.CurrentKnifeIndex = 0;
    // Holds the index set as current above, so the knife in use is also an owned one.
    data.ShopData.OpenedKnives = {0};
    data.ProgressData = ProgressData{};
    // The struct's own default volume is 0, so a new player would start silent without these two
    // lines.
    data.SettingsData.SoundVolume = 1.0f;
    data.SettingsData.MusicVolume = 1.0f;
    data.DailyGiftsData.Timer = Timer{23, 59, 59};
    data.DailyGiftsData.Date = platform::FormatUniversalSortable(nowUtc);
    data.DailyGiftsData.UnlockedGifts = 1;
    data.DailyGiftsData.PickedGifts = 0;
    return data;
}

std::string SerializeGameData(const GameData& data) {
    Json root;
    // ordered_json keeps keys in the order they are first assigned, so the order of the statements
    // below is the key order in the file.
    Json& shop = root["ShopData"];
    shop["CurrentKnifeIndex"] = data.ShopData.CurrentKnifeIndex;
    // Set even when no knife follows: an empty list must be written as [], since the reader
    // refuses a record without this key.
    shop["OpenedKnives"] = Json::array();
    for (int knife : data.ShopData.OpenedKnives) shop["OpenedKnives"].push_back(knife);

    // An ordered_json object stores its members in a vector, so adding a key to root may move the
    // earlier ones. The shop reference must not be used from here on; the same holds for each
    // section below once the next is added.
    Json& player = root["PlayerData"];
    player["Money"] = data.PlayerData.Money;
    player["SlowMode"] = data.PlayerData.SlowMode;
    player["LevelPass"] = data.PlayerData.LevelPass;
    player["SecondLife"] = data.PlayerData.SecondLife;
    player["Experience"] = data.PlayerData.Experience;

    Json& progress = root["ProgressData"];
    progress["CurrentGamemod"] = data.ProgressData.CurrentGamemod;
    progress["CurrentMarkLevel"] = data.ProgressData.CurrentMarkLevel;
    progress["CurrentCubeLevel"] = data.ProgressData.CurrentCubeLevel;
    progress["CurrentFlatLevel"] = data.ProgressData.CurrentFlatLevel;

    Json& settings = root["SettingsData"];
    // Stored as a plain double, 0.1f would be written with the digits of its float error;
    // FloatForText gives the double that prints as 0.1.
    settings["SoundVolume"] = FloatForText(data.SettingsData.SoundVolume);
    settings["MusicVolume"] = FloatForText(data.SettingsData.MusicVolume);

    Json& gifts = root["DailyGiftsData"];
    gifts["Timer"]["Hours"] = data.DailyGiftsData.Timer.Hours;
    gifts["Timer"]["Minutes"] = data.DailyGiftsData.Timer.Minutes;
    gifts["Timer"]["Seconds"] = data.DailyGiftsData.Timer.Seconds;
    // An empty date is written as "", which DateAt reads back as empty.
    gifts["Date"] = data.DailyGiftsData.Date;
    gifts["UnlockedGifts"] = data.DailyGiftsData.UnlockedGifts;
    gifts["PickedGifts"] = data.DailyGiftsData.PickedGifts;

    // Replace rather than throw on a date that is not UTF-8; the parser then refuses it as a bad date.
    return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

platform::Result<GameDataReading> ReadGameData(std::string_view text) {
    GameDataReading reading;
    // A file system may leave a file padded with NUL bytes after its end; the record before them is whole.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        // Counted before the cut and including the NUL itself: a 2-byte record followed by 3 NULs
        // gives 3.
        std::size_t ignored = text.size() - nul;
        text = text.substr(0, nul);
        reading.Notes.push_back("ignored " + std::to_string(ignored) + (ignored == 1 ? " byte" : " bytes") +
                                " after the record, from a NUL byte on");
    }
    Json root;
    try {
        // The tree is built without recursion, but reading it back (copies, comparisons, text) recurses; refuse
        // nesting far beyond the record's own before any of that can run out of stack.
        Json::parser_callback_t bounded = [](int depth, Json::parse_event_t event, Json&) {
            // The outermost container starts at depth 0, so 64 nested levels pass and the start of
            // the 65th throws.
            if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
                depth >= MaximumSaveDepth) {
                // Thrown because returning false would only drop this value and let the parser
                // read on through the rest.
                throw TooDeep{};
            }
            return true;
        };
        // Empty text, or text that began with a NUL, is no JSON value, so it throws here and ends
        // as a "not JSON" error.
        root = Json::parse(text, bounded);
    } catch (const TooDeep&) {
        return platform::Error{0, "nested deeper than " + std::to_string(MaximumSaveDepth) + " levels"};
    } catch (const Json::exception& error) {
        // The parser quotes the bytes it stopped at, which need not be UTF-8 and may be most of the file.
        return platform::Error{0, "not JSON: " + platform::ParserMessage(error.what())};
    }
    try {
        // The notes reach the caller only with a good record; an Error carries its message alone.
        reading.Data = ReadRecord(root);
        return reading;
    } catch (const ParseFailure& failure) {
        return platform::Error{0, platform::EscapeInvalidUtf8(failure.Message)};
    }
}

platform::Result<GameData> ParseGameData(std::string_view text) {
    auto reading = ReadGameData(text);
    if (!reading) return reading.Error();
    return std::move(reading).Value().Data;
}

// Needed after reading, because ReadGameData accepts any 32-bit integer: a Money of -5 parses
// without complaint and becomes 0 only here.
std::vector<std::string> HoldToRange(GameData& data) {
    std::vector<std::string> lines;
    auto hold = [&](int& value, const char* path, int minimum, int maximum) {
        if (value >= minimum && value <= maximum) return;
        const int held = value < minimum ? minimum : maximum;
        // A maximum equal to the largest int means there is no upper bound, so the line names only
        // the lower one. For the game mode, 7 gives "outside 0 to 2; using 2".
        const std::string range = maximum == std::numeric_limits<int>::max()
                                      ? "below " + std::to_string(minimum)
                                      : "outside " + std::to_string(minimum) + " to " + std::to_string(maximum);
        lines.push_back(std::string(path) + " is " + std::to_string(value) + ", " + range + "; using " +
                        std::to_string(held));
        // Changed only after the line is built, since the line quotes the old value.
        value = held;
    };
    constexpr int Most = std::numeric_limits<int>::max();
    hold(data.PlayerData.Money, "PlayerData.Money", 0, Most);
    hold(data.PlayerData.SlowMode, "PlayerData.SlowMode", 0, Most);
    hold(data.PlayerData.LevelPass, "PlayerData.LevelPass", 0, Most);
    hold(data.PlayerData.SecondLife, "PlayerData.SecondLife", 0, Most);
    hold(data.PlayerData.Experience, "PlayerData.Experience", 0, Most);
    hold(data.ProgressData.CurrentGamemod, "ProgressData.CurrentGamemod", 0, GameModeCount - 1);
    return lines;
}
