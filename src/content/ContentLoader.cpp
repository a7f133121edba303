#include "content/ContentLoader.h"

#include "content/DailyGiftsFile.h"
#include "content/JsonFieldReader.h"
#include "content/KnivesFile.h"
#include "content/LevelDesign.h"
#include "content/LevelsFile.h"
#include "content/ShopFile.h"
#include "platform/SafeText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>
#include <unordered_map>
#include <vector>

using nlohmann::json;

namespace {

const char* const KnivesFileName = "knives.json";
const char* const LevelsFileName = "levels.json";
const char* const ShopFileName = "shop.json";
const char* const DailyGiftsFileName = "dailygifts.json";
// Content files are a few hundred kilobytes at most; anything far larger is a wrong file, not content.
constexpr std::uintmax_t MaximumFileSize = 16u * 1024u * 1024u;

// Why a file cannot be opened, or nothing when it can be read. A link is followed; a link that leads nowhere or
// round in a loop is named as such, not as a missing file.
std::optional<std::string> UnreadableReason(const std::filesystem::path& dir, const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error == std::errc::too_many_symbolic_link_levels) return "it is a loop of symbolic links";
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        return error.message();
    if (!std::filesystem::exists(status)) {
        std::error_code linkError;
        if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, linkError)))
            return "it is a symbolic link to a file that does not exist";
        return "it does not exist in " + dir.string();
    }
    if (!std::filesystem::is_regular_file(status)) return "it is not a regular file";
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > MaximumFileSize) return "it is larger than 16 MiB";
    return std::nullopt;
}

// True when the folder holds an entry of that name, whatever it is or leads to: an optional file that is there
// but cannot be read is a problem, not an absence.
bool HasEntry(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (error) return error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory;
    return std::filesystem::exists(status) || std::filesystem::is_symlink(status);
}

// "line L, column C" of a byte of the text, both from 1.
std::string PlaceOf(std::string_view text, std::size_t offset) {
    const std::string_view before = text.substr(0, offset);
    const auto lineStart = before.rfind('\n');
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Builds the tree of a content file as the parser reads it, without recursion (reading it back recurses: copies,
// comparisons, text, so nesting far beyond any real content is refused before any of that runs), and notes every
// key given twice in one object: the tree keeps only the last of two equal keys and would drop the other silently.
// One pass over the text, with the paths of open containers kept only for the problems.
class ContentJsonBuilder {
public:
    json root;
    std::vector<std::string> repeatedPaths;
    bool tooDeep = false;
    std::string error;

    bool null() { return Value(nullptr); }
    bool boolean(bool value) { return Value(value); }
    bool number_integer(json::number_integer_t value) { return Value(value); }
    bool number_unsigned(json::number_unsigned_t value) { return Value(value); }
    bool number_float(json::number_float_t value, const json::string_t&) { return Value(value); }
    bool string(json::string_t& value) { return Value(std::move(value)); }
    bool binary(json::binary_t& value) { return Value(json::binary(std::move(value))); }
    bool start_object(std::size_t) { return Start(json::object(), true); }
    bool start_array(std::size_t) { return Start(json::array(), false); }
    bool key(json::string_t& key) {
        Open& object = _open.back();
        auto [slot, added] = object.value->get_ref<json::object_t&>().try_emplace(key);
        _slot = &slot->second;
        if (!added && object.repeated.insert(key).second) {
            object.key = key;
            repeatedPaths.push_back(PathOf(_open.size()));
        }
        object.key = std::move(key);
        return true;
    }
    bool end_object() { return End(); }
    bool end_array() { return End(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& exception) {
        error = exception.what();
        return false;
    }

private:
    struct Open {
        json* value = nullptr;
        bool isObject = false;
        std::size_t index = 0;           // of the element being read, in an array
        std::string key;                 // being read, in an object
        std::set<std::string> repeated;  // keys of this object already reported
    };
    std::vector<Open> _open;
    json* _slot = nullptr;  // where an object's next value goes, set by its key

    // Where the next value goes: the root, an object's slot, or the end of an array.
    json* Place(json&& value) {
        if (_open.empty()) {
            root = std::move(value);
            return &root;
        }
        Open& parent = _open.back();
        if (parent.isObject) {
            *_slot = std::move(value);
            return _slot;
        }
        parent.value->push_back(std::move(value));
        return &parent.value->back();
    }
    void ElementDone() {
        if (!_open.empty() && !_open.back().isObject) ++_open.back().index;
    }
    bool Value(json&& value) {
        Place(std::move(value));
        ElementDone();
        return true;
    }
    bool Start(json&& container, bool isObject) {
        if (int(_open.size()) >= MaximumContentDepth) {
            tooDeep = true;
            return false;
        }
        json* placed = Place(std::move(container));
        _open.push_back(Open{placed, isObject, 0, {}, {}});
        return true;
    }
    bool End() {
        _open.pop_back();
        ElementDone();
        return true;
    }
    std::string PathOf(std::size_t depth) const {
        std::string where = "$";
        for (std::size_t i = 0; i < depth; ++i) {
            where = _open[i].isObject ? JsonFieldReader::Child(where, _open[i].key)
                                      : JsonFieldReader::Index(where, _open[i].index);
        }
        return where;
    }
};

// The parsed file, or nothing with the reason recorded.
std::optional<json> ReadJsonFile(const std::filesystem::path& dir, const char* name, JsonFieldReader& reader) {
    const std::filesystem::path path = dir / name;
    if (const auto reason = UnreadableReason(dir, path)) {
        reader.Error("$", "cannot read the file: " + *reason);
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        reader.Error("$", std::string("cannot read the file: ") + std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << stream.rdbuf();
    const std::string text = std::move(buffer).str();
    // The parser takes a NUL for the end of the text and would drop whatever follows it without a word.
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        reader.Error("$", "not valid JSON: a NUL byte at " + PlaceOf(text, nul) + "; content files are UTF-8 text");
        return std::nullopt;
    }
    ContentJsonBuilder builder;
    const bool parsed = json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true,
                                        /*ignore_comments=*/true);
    if (builder.tooDeep) {
        reader.Error("$", "nested deeper than " + std::to_string(MaximumContentDepth) + " levels");
        return std::nullopt;
    }
    if (!parsed) {
        // Line, column and cause, without the library's tag; the bytes it quotes need not be UTF-8 and may be
        // most of the file.
        reader.Error("$", "not valid JSON: " + platform::ParserMessage(builder.error));
        return std::nullopt;
    }
    for (const std::string& repeated : builder.repeatedPaths) {
        reader.Error(repeated, "is given more than once; only one value of a field can be kept, so give it once");
    }
    return std::move(builder.root);
}

void Load(const std::filesystem::path& dir, ContentLoadResult& result) {
    std::optional<int> knifeCount;
    {
        JsonFieldReader reader(KnivesFileName, result.Errors, result.UnlistedErrorCount);
        if (auto root = ReadJsonFile(dir, KnivesFileName, reader)) {
            result.Content.Knives = ReadKnivesFile(*root, reader);
            if (root->is_object() && root->contains("knives") && (*root)["knives"].is_array()) {
                knifeCount = static_cast<int>(result.Content.Knives.size());
            }
        }
    }
    JsonFieldReader reader(LevelsFileName, result.Errors, result.UnlistedErrorCount);
    if (auto root = ReadJsonFile(dir, LevelsFileName, reader)) {
        ReadLevelsFile(*root, knifeCount, reader, result.Content, &result.Warnings);
    }
    JsonFieldReader dailyReader(DailyGiftsFileName, result.Errors, result.UnlistedErrorCount);
    if (auto root = ReadJsonFile(dir, DailyGiftsFileName, dailyReader)) {
        result.Content.DailyGifts = ReadDailyGiftsFile(*root, knifeCount, dailyReader);
    }
    // The shop's layout is optional: without it every knife goes on the tab of its section in index order.
    const std::vector<KnifeLook>* knives = knifeCount ? &result.Content.Knives : nullptr;
    if (!HasEntry(dir / ShopFileName)) {
        result.Content.Shop = DefaultShop(result.Content.Knives);
        return;
    }
    JsonFieldReader shopReader(ShopFileName, result.Errors, result.UnlistedErrorCount);
    if (auto root = ReadJsonFile(dir, ShopFileName, shopReader)) {
        result.Content.Shop = ReadShopFile(*root, knives, shopReader);
    }
}

}  // namespace

ContentLoadResult LoadContent(const std::filesystem::path& dir) {
    ContentLoadResult result;
    try {
        Load(dir, result);
        if (result.IsValid()) {
            std::vector<ContentError> design = LevelDesignWarnings(result.Content);
            result.Warnings.insert(result.Warnings.end(), design.begin(), design.end());
        } else {
            result.Warnings.clear();
        }
    } catch (const std::exception& exception) {
        // Only resource exhaustion can get here; report it like any other problem rather than crash the caller.
        result.Errors.push_back({"", "$", std::string("content could not be loaded: ") + exception.what()});
    }
    return result;
}

std::string FormatError(const ContentError& error) { return error.File + ": " + error.Path + ": " + error.Reason; }

std::vector<std::string> FormatErrors(const ContentLoadResult& result) {
    std::vector<std::string> lines;
    for (const ContentError& error : result.Errors) {
        lines.push_back(FormatError(error));
    }
    if (result.UnlistedErrorCount > 0) {
        lines.push_back("\u2026 and " + std::to_string(result.UnlistedErrorCount) +
                        (result.UnlistedErrorCount == 1 ? " more problem" : " more problems"));
    }
    return lines;
}

int RunValidate(const std::filesystem::path& dir, std::ostream& out) {
    const ContentLoadResult result = LoadContent(dir);
    for (const std::string& line : FormatErrors(result)) {
        out << line << '\n';
    }
    if (!result.IsValid()) {
        const std::size_t count = result.ErrorCount();
        out << count << (count == 1 ? " problem" : " problems") << " found in " << dir.string() << '\n';
        return 1;
    }
    for (const ContentError& warning : result.Warnings) out << "warning: " << FormatError(warning) << '\n';
    const ContentData& content = result.Content;
    out << "content in " << dir.string() << " is valid: " << content.MarkLevels.size() << " mark, "
        << content.CubeLevels.size() << " cube and " << content.FlatLevels.size() << " flat levels, "
        << content.Bodies.size() << " bodies, " << content.Curves.size() << " curves, " << content.Knives.size()
        << " knives\n";
    return 0;
}
