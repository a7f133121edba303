/*
 * Turns parsed JSON values into checked C++ values and collects readable problems instead of
 * throwing at the first bad field. Callers check the shape of an object or array first, then read
 * its fields. A keyed read such as Int looks the member up through Member, passes it with its
 * extended path to the matching value check, and returns the fallback when the member is absent or
 * rejected. Problems found on the way go through Error, so one pass over a document can report
 * several mistakes, each with its path.
 */
#include "content/JsonFieldReader.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/SafeText.h"

using nlohmann::json;

namespace {

// Integers are tested first because is_number is true for them too; otherwise 3 would be described
// as "a number".
std::string TypeName(const json& value) {
    if (value.is_number_integer()) {
        return "an integer";
    }
    if (value.is_number()) {
        return "a number";
    }
    switch (value.type()) {
        case json::value_t::object: return "an object";
        case json::value_t::array: return "an array";
        case json::value_t::string: return "a string";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::null: return "null";
        default: return "an unreadable value";
    }
}

std::string JoinNames(std::span<const std::string_view> names) {
    std::string text;
    for (std::string_view name : names) {
        // The text is empty only before the first name, since even an empty name adds its two
        // quotes. An empty span gives an empty string.
        if (!text.empty()) {
            text += ", ";
        }
        text += '"';
        text += name;
        text += '"';
    }
    return text;
}

// Returns 0 to 15 for a digit of either case and -1 for any other character, so callers must test
// the sign before using the result.
int HexDigit(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

}  // namespace

// Accepts exactly "#rrggbb"; the short "#rgb" form and an alpha pair fail the length check, which
// also keeps the indexing below within the text. For "#ff8000", channel 1 reads characters 3 and
// 4, '8' and '0', giving 8 * 16 + 0 = 128, so the colour is 255, 128, 0.
std::optional<ColorRgb> ParseColor(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') {
        return std::nullopt;
    }
    std::uint8_t channels[3] = {};
    for (int channel = 0; channel < 3; ++channel) {
        const int high = HexDigit(text[1 + channel * 2]);
        const int low = HexDigit(text[2 + channel * 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[channel] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return ColorRgb{channels[0], channels[1], channels[2]};
}

JsonFieldReader::JsonFieldReader(std::string file, std::vector<ContentError>& errors, std::size_t& unlisted)
    : _file(std::move(file)), _errors(errors), _unlisted(unlisted) {}

// The count rises for every problem, listed or not, while the list stops growing at its limit and
// further problems only raise the unlisted total.
void JsonFieldReader::Error(const std::string& path, std::string reason) {
    ++_count;
    if (_errors.size() < MaximumListedErrors) {
        // Keys and names come from the file and may hold line breaks; a problem stays one line.
        _errors.push_back({_file, platform::OneLine(path), platform::OneLine(reason)});
    } else {
        ++_unlisted;
    }
}

std::string JsonFieldReader::Child(const std::string& path, std::string_view key) {
    return path + "." + std::string(key);
}

std::string JsonFieldReader::Index(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Objects and arrays are only named, as their contents could be long. Other values are dumped as
// compact JSON, so strings keep their quotes.
std::string JsonFieldReader::Describe(const json& value) {
    if (value.is_object()) {
        return "an object";
    }
    if (value.is_array()) {
        return "an array";
    }
    // The replace handler substitutes invalid UTF-8; the default one would throw while an error
    // message is being built.
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    constexpr std::size_t MaximumLength = 40;
    if (text.size() > MaximumLength) {
        text = text.substr(0, MaximumLength) + "...";
    }
    return text;
}

// Only a wrong type returns false. Unknown keys are reported one by one but still give true, so
// the caller can go on to read the known fields.
bool JsonFieldReader::ExpectObject(const json& value, const std::string& path,
                                   std::initializer_list<std::string_view> allowedKeys) {
    if (!value.is_object()) {
        Error(path, "must be an object, got " + TypeName(value));
        return false;
    }
    for (const auto& [key, member] : value.items()) {
        if (std::find(allowedKeys.begin(), allowedKeys.end(), key) == allowedKeys.end()) {
            Error(Child(path, key), "unknown field; expected one of " + JoinNames(std::span<const std::string_view>(
                                                                            allowedKeys.begin(), allowedKeys.size())));
        }
    }
    return true;
}

bool JsonFieldReader::ExpectObject(const json& value, const std::string& path) {
    if (!value.is_object()) {
        Error(path, "must be an object, got " + TypeName(value));
        return false;
    }
    return true;
}

bool JsonFieldReader::ExpectArray(const json& value, const std::string& path) {
    if (!value.is_array()) {
        Error(path, "must be an array, got " + TypeName(value));
        return false;
    }
    return true;
}

// An explicit null counts as present: it is returned and then fails the type check of the value
// reader. The pointer refers into the object, so it must not outlive it or be kept across changes
// to it.
const json* JsonFieldReader::Member(const json& object, std::string_view key, const std::string& path,
                                    Presence presence) {
    auto found = object.find(key);
    if (found == object.end()) {
        if (presence == Presence::Required) {
            Error(Child(path, key), "is required");
        }
        return nullptr;
    }
    return &*found;
}

// Bounds are inclusive and must fit in an int, because the number is narrowed after the check.
std::optional<int> JsonFieldReader::IntValue(const json& value, const std::string& path, long long min, long long max) {
    const std::string range = "must be between " + std::to_string(min) + " and " + std::to_string(max) + ", got ";
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // Compared as unsigned before the cast: 18446744073709551615 would otherwise become -1 and
        // could pass a range that allows negatives.
        if (number > static_cast<std::uint64_t>(max) || static_cast<long long>(number) < min) {
            Error(path, range + Describe(value));
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    // This test is also true for unsigned numbers, so the unsigned branch has to come first.
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < min || number > max) {
            Error(path, range + Describe(value));
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    // Whole numbers written as floats are accepted: 1e3 gives 1000, while 2.5 is rejected.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (std::floor(number) != number) {
            Error(path, "must be a whole number, got " + Describe(value));
            return std::nullopt;
        }
        if (number < static_cast<double>(min) || number > static_cast<double>(max)) {
            Error(path, range + Describe(value));
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    Error(path, "must be an integer, got " + TypeName(value));
    return std::nullopt;
}

std::optional<float> JsonFieldReader::FloatValue(const json& value, const std::string& path, double min, double max,
                                                 LowerBound lowerBound) {
    if (!value.is_number()) {
        Error(path, "must be a number, got " + TypeName(value));
        return std::nullopt;
    }
    const double number = value.get<double>();
    // The negated comparisons make NaN count as below the minimum. With a minimum of 0, the value
    // 0 passes an inclusive bound and fails an exclusive one.
    const bool belowMin = lowerBound == LowerBound::Exclusive ? !(number > min) : !(number >= min);
    if (!std::isfinite(number) || belowMin || number > max) {
        std::ostringstream reason;
        reason << "must be " << (lowerBound == LowerBound::Exclusive ? "greater than " : "at least ") << min
               << " and at most " << max << ", got " << Describe(value);
        Error(path, reason.str());
        return std::nullopt;
    }
    return static_cast<float>(number);
}

std::optional<std::string> JsonFieldReader::StringValue(const json& value, const std::string& path) {
    if (!value.is_string()) {
        Error(path, "must be a string, got " + TypeName(value));
        return std::nullopt;
    }
    return value.get<std::string>();
}

// A wrong type and a malformed string get different messages; both return an empty optional.
std::optional<ColorRgb> JsonFieldReader::ColorValue(const json& value, const std::string& path) {
    if (!value.is_string()) {
        Error(path, "must be a colour string \"#rrggbb\", got " + TypeName(value));
        return std::nullopt;
    }
    auto color = ParseColor(value.get_ref<const std::string&>());
    if (!color) {
        Error(path, "must be a colour \"#rrggbb\" of six hexadecimal digits, got " + Describe(value));
    }
    return color;
}

// Returns the position of the exact, case-sensitive match, so the order of the names must agree
// with whatever the caller maps the index to. A non-string value gets the same message as an
// unknown name.
std::optional<std::size_t> JsonFieldReader::ChoiceValue(const json& value, const std::string& path,
                                                        std::span<const std::string_view> names) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        auto found = std::find(names.begin(), names.end(), text);
        if (found != names.end()) {
            return static_cast<std::size_t>(found - names.begin());
        }
    }
    Error(path, "must be one of " + JoinNames(names) + ", got " + Describe(value));
    return std::nullopt;
}

// The fallback is returned as it is, without a range check. A rejected value also yields it, so
// the result alone doesn't show that an error was recorded.
int JsonFieldReader::Int(const json& object, std::string_view key, const std::string& path, long long min,
                         long long max, int fallback, Presence presence) {
    const json* member = Member(object, key, path, presence);
    if (member == nullptr) {
        return fallback;
    }
    return IntValue(*member, Child(path, key), min, max).value_or(fallback);
}

float JsonFieldReader::Float(const json& object, std::string_view key, const std::string& path, double min, double max,
                             float fallback, Presence presence, LowerBound lowerBound) {
    const json* member = Member(object, key, path, presence);
    if (member == nullptr) {
        return fallback;
    }
    // The child path is built here so that a range or type error names the field itself, not just
    // the object holding it.
    return FloatValue(*member, Child(path, key), min, max, lowerBound).value_or(fallback);
}

// An optional colour that is absent gives the fallback silently; a malformed one gives it too, but
// with an error recorded.
ColorRgb JsonFieldReader::Color(const json& object, std::string_view key, const std::string& path, ColorRgb fallback,
                                Presence presence) {
    const json* member = Member(object, key, path, presence);
    if (member == nullptr) {
        return fallback;
    }
    return ColorValue(*member, Child(path, key)).value_or(fallback);
}
