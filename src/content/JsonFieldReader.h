#pragma once

#include "content/ContentData.h"
#include "content/ContentError.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Presence { Required, Optional };
enum class LowerBound { Inclusive, Exclusive };

// Reads typed values out of one parsed content file, checking types and ranges, and records every problem in the
// error list it was given instead of stopping. Readers return the fallback (or nothing) for a missing or broken
// value so that the rest of the file is still checked. Never throws on any JSON shape.
class JsonFieldReader {
public:
    // Problems go to errors until it holds MaximumListedErrors; later ones only add to unlisted.
    JsonFieldReader(std::string file, std::vector<ContentError>& errors, std::size_t& unlisted);

    void Error(const std::string& path, std::string reason);
    // Problems this reader found, listed or not; only ever grows.
    std::size_t ErrorCount() const { return _count; }

    static std::string Child(const std::string& path, std::string_view key);
    static std::string Index(const std::string& path, std::size_t index);
    // A short text of a value for messages: strings quoted, long values cut.
    static std::string Describe(const nlohmann::json& value);

    // True when value is an object; reports every key not in allowedKeys.
    bool ExpectObject(const nlohmann::json& value, const std::string& path,
                      std::initializer_list<std::string_view> allowedKeys);
    // True when value is an object, whatever its keys.
    bool ExpectObject(const nlohmann::json& value, const std::string& path);
    bool ExpectArray(const nlohmann::json& value, const std::string& path);
    // The member, or null when absent (reported when required). Object must already be known to be an object.
    const nlohmann::json* Member(const nlohmann::json& object, std::string_view key, const std::string& path,
                                 Presence presence);

    std::optional<int> IntValue(const nlohmann::json& value, const std::string& path, long long min, long long max);
    std::optional<float> FloatValue(const nlohmann::json& value, const std::string& path, double min, double max,
                                    LowerBound lowerBound = LowerBound::Inclusive);
    std::optional<std::string> StringValue(const nlohmann::json& value, const std::string& path);
    std::optional<ColorRgb> ColorValue(const nlohmann::json& value, const std::string& path);
    // One of names (case-sensitive); returns its position.
    std::optional<std::size_t> ChoiceValue(const nlohmann::json& value, const std::string& path,
                                           std::span<const std::string_view> names);

    int Int(const nlohmann::json& object, std::string_view key, const std::string& path, long long min, long long max,
            int fallback, Presence presence);
    float Float(const nlohmann::json& object, std::string_view key, const std::string& path, double min, double max,
                float fallback, Presence presence, LowerBound lowerBound = LowerBound::Inclusive);
    ColorRgb Color(const nlohmann::json& object, std::string_view key, const std::string& path, ColorRgb fallback,
                   Presence presence);

private:
    std::string _file;
    std::vector<ContentError>& _errors;
    std::size_t& _unlisted;
    std::size_t _count = 0;
};

// "#rrggbb" (either case) to a colour; nothing for any other text.
std::optional<ColorRgb> ParseColor(std::string_view text);
