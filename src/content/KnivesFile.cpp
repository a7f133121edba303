/*
 * Turns parsed knife JSON into a list of looks and checks it entry by entry and as a whole.
 * ReadKnivesFile walks the array, lets ReadKnife fill one look, then compares that look with the
 * section rule of SectionOfIndex and with the names and looks of earlier entries. Problems go to
 * the JsonFieldReader, whose error count also tells the loop that an entry was broken. The
 * position in the array is the knife index, so broken entries stay in the result.
 */
#include "content/KnivesFile.h"

#include <array>
#include <map>
#include <tuple>

using nlohmann::json;

namespace {

// A position in this list is cast straight to KnifeShape, so the order must follow the enum's
// values.
constexpr std::array<std::string_view, 8> ShapeNames = {"classic", "cleaver", "dagger", "machete",
                                                        "kunai",   "sword",   "axe",    "cutter"};
// Read in both directions: ReadKnife casts a position to KnifeSection, and the section message in
// ReadKnivesFile uses a KnifeSection as the position.
constexpr std::array<std::string_view, 3> SectionNames = {"common", "reward", "lottery"};

constexpr std::size_t MaximumNameLength = 40;

// Starts from a default look and overwrites the fields that read well. A failed field is reported
// and keeps its default while the others are still checked, so one pass can show several mistakes
// in a knife.
KnifeLook ReadKnife(const json& value, const std::string& path, JsonFieldReader& reader) {
    KnifeLook knife;
    if (!reader.ExpectObject(value, path,
                             {"name", "shape", "section", "bladeColor", "handleColor", "bladeLength", "bladeWidth",
                              "stuckEffectColor", "obstacleRotation"})) {
        return knife;
    }
    if (const json* name = reader.Member(value, "name", path, Presence::Required)) {
        if (auto text = reader.StringValue(*name, JsonFieldReader::Child(path, "name"))) {
            if (text->empty() || text->size() > MaximumNameLength) {
                reader.Error(JsonFieldReader::Child(path, "name"),
                             "must be 1 to " + std::to_string(MaximumNameLength) + " characters long");
            } else {
                knife.Name = *text;
            }
        }
    }
    if (const json* shape = reader.Member(value, "shape", path, Presence::Required)) {
        if (auto choice = reader.ChoiceValue(*shape, JsonFieldReader::Child(path, "shape"), ShapeNames)) {
            knife.Shape = static_cast<KnifeShape>(*choice);
        }
    }
    if (const json* section = reader.Member(value, "section", path, Presence::Required)) {
        if (auto choice = reader.ChoiceValue(*section, JsonFieldReader::Child(path, "section"), SectionNames)) {
            knife.Section = static_cast<KnifeSection>(*choice);
        }
    }
    knife.BladeColor = reader.Color(value, "bladeColor", path, knife.BladeColor, Presence::Required);
    knife.HandleColor = reader.Color(value, "handleColor", path, knife.HandleColor, Presence::Required);
    knife.StuckEffectColor = reader.Color(value, "stuckEffectColor", path, knife.StuckEffectColor, Presence::Required);
    // The lower limit is refused and the upper one allowed: a length of 3.0 passes, 0.0 is an
    // error.
    knife.BladeLength = reader.Float(value, "bladeLength", path, 0.0, 3.0, knife.BladeLength, Presence::Required,
                                     LowerBound::Exclusive);
    knife.BladeWidth =
        reader.Float(value, "bladeWidth", path, 0.0, 1.0, knife.BladeWidth, Presence::Required, LowerBound::Exclusive);
    // With three entries the axes are checked one by one: [0, 400, 90] reports the middle angle
    // and still stores 0 and 90.
    if (const json* rotation = reader.Member(value, "obstacleRotation", path, Presence::Optional)) {
        const std::string rotationPath = JsonFieldReader::Child(path, "obstacleRotation");
        if (!rotation->is_array() || rotation->size() != 3) {
            reader.Error(rotationPath, "must be an array of three angles [x, y, z] in degrees, got " +
                                           JsonFieldReader::Describe(*rotation));
        } else {
            for (std::size_t axis = 0; axis < 3; ++axis) {
                if (auto angle = reader.FloatValue((*rotation)[axis], JsonFieldReader::Index(rotationPath, axis),
                                                   -360.0, 360.0)) {
                    knife.ObstacleRotation[static_cast<glm::length_t>(axis)] = *angle;
                }
            }
        }
    }
    return knife;
}

}  // namespace

// The ranges join without a gap: 29 common, 16 reward and 18 lottery indexes make the 63 of
// MinimumKnifeCount. So 28 is common and 29 a reward, while 63 and negative indexes give nothing.
// Moving one limit means moving its neighbour.
std::optional<KnifeSection> SectionOfIndex(int index) {
    if (index >= 0 && index <= 28) {
        return KnifeSection::Common;
    }
    if (index >= 29 && index <= 44) {
        return KnifeSection::Reward;
    }
    if (index >= 45 && index <= 62) {
        return KnifeSection::Lottery;
    }
    return std::nullopt;
}

std::vector<KnifeLook> ReadKnivesFile(const json& root, JsonFieldReader& reader) {
    std::vector<KnifeLook> knives;
    if (!reader.ExpectObject(root, "$", {"knives"})) {
        return knives;
    }
    const json* list = reader.Member(root, "knives", "$", Presence::Required);
    if (list == nullptr || !reader.ExpectArray(*list, "$.knives")) {
        return knives;
    }
    if (list->size() < static_cast<std::size_t>(MinimumKnifeCount)) {
        reader.Error("$.knives", "must hold at least " + std::to_string(MinimumKnifeCount) + " knives, got " +
                                     std::to_string(list->size()));
    }
    std::map<std::string, std::size_t> indexOfName;
    std::map<std::tuple<KnifeShape, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t>,
             std::size_t>
        indexOfLook;
    for (std::size_t index = 0; index < list->size(); ++index) {
        const std::string path = JsonFieldReader::Index("$.knives", index);
        // The count includes problems that no longer fit in the error list, so comparing it works
        // even when that list is full.
        const std::size_t errorsBefore = reader.ErrorCount();
        KnifeLook knife = ReadKnife((*list)[index], path, reader);
        knives.push_back(knife);
        if (reader.ErrorCount() != errorsBefore) {
            continue;  // a broken entry would only add echoes of its own errors below
        }
        auto expected = SectionOfIndex(static_cast<int>(index));
        if (expected && *expected != knife.Section) {
            reader.Error(JsonFieldReader::Child(path, "section"),
                         "knife " + std::to_string(index) + " must be in section \"" +
                             std::string(SectionNames[static_cast<std::size_t>(*expected)]) + "\", got \"" +
                             std::string(SectionNames[static_cast<std::size_t>(knife.Section)]) + "\"");
        }
        // An existing entry is left alone by emplace, so with one name at 4, 9 and 12 both later
        // knives are reported against 4.
        auto [nameAt, newName] = indexOfName.emplace(knife.Name, index);
        if (!newName) {
            reader.Error(JsonFieldReader::Child(path, "name"),
                         "\"" + knife.Name + "\" is already the name of knife " + std::to_string(nameAt->second));
        }
        // Blade size, stuck effect colour and rotation are not part of the key: knives differing
        // in nothing else count as the same look.
        auto look = std::make_tuple(knife.Shape, knife.BladeColor.Red, knife.BladeColor.Green, knife.BladeColor.Blue,
                                    knife.HandleColor.Red, knife.HandleColor.Green, knife.HandleColor.Blue);
        auto [lookAt, newLook] = indexOfLook.emplace(look, index);
        if (!newLook) {
            reader.Error(path, "looks the same as knife " + std::to_string(lookAt->second) +
                                   " (same shape, blade colour and handle colour)");
        }
    }
    return knives;
}
