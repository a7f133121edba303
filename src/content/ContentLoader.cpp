#include "content/ContentLoader.h"

#include "content/DailyGiftsFile.h"
#include "content/JsonFieldReader.h"
#include "content/KnivesFile.h"
#include "content/LevelsFile.h"
#include "content/ShopFile.h"
#include "platform/SafeText.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

using nlohmann::json;

namespace {

const char* const KnivesFileName = "knives.json";
const char* const LevelsFileName = "levels.json";
const char* const ShopFileName = "shop.json";
const char* const DailyGiftsFileName = "dailygifts.json";
// Content files are a few hundred kilobytes at most; anything far larger is a wrong file, not content.
constexpr std::uintmax_t MaximumFileSize = 16u * 1024u * 1024u;

// The parsed file, or nothing with the reason recorded.
std::optional<json> ReadJsonFile(const std::filesystem::path& dir, const char* name, JsonFieldReader& reader) {
    const std::filesystem::path path = dir / name;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status)) {
        reader.Error("$", "cannot read the file: it does not exist in " + dir.string());
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        reader.Error("$", "cannot read the file: it is not a regular file");
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > MaximumFileSize) {
        reader.Error("$", "cannot read the file: it is larger than 16 MiB");
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        reader.Error("$", std::string("cannot read the file: ") + std::strerror(errno));
        return std::nullopt;
    }
    std::ostringstream text;
    text << stream.rdbuf();
    // The tree is built without recursion, but reading it back recurses (copies, comparisons, text); refuse
    // nesting far beyond any real content before any of that runs.
    struct TooDeep {};
    json::parser_callback_t bounded = [](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= MaximumContentDepth) {
            throw TooDeep{};
        }
        return true;
    };
    try {
        return json::parse(text.str(), bounded, true, /*ignore_comments=*/true);
    } catch (const TooDeep&) {
        reader.Error("$", "nested deeper than " + std::to_string(MaximumContentDepth) + " levels");
        return std::nullopt;
    } catch (const json::exception& exception) {
        // Line, column and cause, without the library's tag; the bytes it quotes need not be UTF-8 and may be
        // most of the file.
        reader.Error("$", "not valid JSON: " + platform::ParserMessage(exception.what()));
        return std::nullopt;
    }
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
        ReadLevelsFile(*root, knifeCount, reader, result.Content);
    }
    JsonFieldReader dailyReader(DailyGiftsFileName, result.Errors, result.UnlistedErrorCount);
    if (auto root = ReadJsonFile(dir, DailyGiftsFileName, dailyReader)) {
        result.Content.DailyGifts = ReadDailyGiftsFile(*root, knifeCount, dailyReader);
    }
    // The shop's layout is optional: without it every knife goes on the tab of its section in index order.
    const std::vector<KnifeLook>* knives = knifeCount ? &result.Content.Knives : nullptr;
    std::error_code error;
    if (!std::filesystem::exists(dir / ShopFileName, error)) {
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
    const ContentData& content = result.Content;
    out << "content in " << dir.string() << " is valid: " << content.MarkLevels.size() << " mark, "
        << content.CubeLevels.size() << " cube and " << content.FlatLevels.size() << " flat levels, "
        << content.Bodies.size() << " bodies, " << content.Curves.size() << " curves, " << content.Knives.size()
        << " knives\n";
    return 0;
}
