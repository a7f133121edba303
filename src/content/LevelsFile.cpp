/*
 * Turns the parsed levels.json into ContentData, checking each part against the parts read before
 * it. ReadLevelsFile runs a LevelsFileReader whose Read goes through the sections in order of
 * dependency: the modes' default indexes, the curves that rotation steps name, the lottery, the
 * bodies, then the levels that refer to all but the lottery. Problems go to the shared
 * JsonFieldReader and reading carries on, so the content may be partly filled when errors were
 * recorded. Names of broken curves and bodies are remembered, so that one bad definition does not
 * raise an error at every use. DefaultLottery builds a wheel in code, independent of the file.
 */
#include "content/LevelsFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <limits>
#include <set>

#include "economy/GameMode.h"

using nlohmann::json;

namespace {

// Counted in bytes. The messages in ReadCurves and ReadBodies write this limit out as text, so
// they must change with it.
constexpr std::size_t MaximumNameLength = 40;
// Holds for curves declared by name and for those written inside a rotation step, since both go
// through ReadCurveKeys.
constexpr std::size_t MaximumCurveKeys = 64;
// Bounds numeric tangents in both directions. An infinite tangent is written as text instead and
// does not pass through this range; see ReadTangent.
constexpr double MaximumTangent = 1.0e6;
// Slack for float arithmetic when a curve is evaluated at its ends: an end value of 0.9995 passes,
// 0.998 does not.
constexpr float EasingEndTolerance = 1.0e-3f;
// An apple or gift box nearer than this to an obstacle slot of its group would sit under the obstacle knife.
constexpr float MinimumSlotSeparation = 10.0f;

// The start of every path in this file's messages; children and indexes are appended to it, as in
// "$.mark[3]".
const std::string Root = "$";
// A body's kind is named as the mode whose targets it makes, in BodyKind's order.
constexpr std::array<std::string_view, GameModeCount> KindNames = {
    ModeInfo(GameMode::Mark).Key, ModeInfo(GameMode::Cube).Key, ModeInfo(GameMode::Flat).Key};
// The order must match BodyMaterial's, because ReadBody casts the position of the matched name
// straight to that enum.
constexpr std::array<std::string_view, 4> MaterialNames = {"wood", "metal", "stone", "ice"};

using Reader = JsonFieldReader;

// The rule for curve and body names: "wood-1" passes, while "1wood", an empty name and one with a
// space do not. The casts to unsigned char are needed because std::isalpha and std::isalnum are
// undefined for negative values, which the bytes of non-ASCII text can be where char is signed.
bool IsName(const std::string& name) {
    if (name.empty() || name.size() > MaximumNameLength || !std::isalpha(static_cast<unsigned char>(name[0]))) {
        return false;
    }
    for (char character : name) {
        if (!std::isalnum(static_cast<unsigned char>(character)) && character != '_' && character != '-') {
            return false;
        }
    }
    return true;
}

// For messages only. A value outside the table gives "?" instead of reading past its end.
std::string KindName(BodyKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < KindNames.size() ? std::string(KindNames[index]) : "?";
}

// The shorter way round the circle, from 0 to 180. For 355 and 3 the plain difference is 352, and
// 360 - 352 gives 8, so slots on either side of the zero mark still count as close.
float AngularDistance(float first, float second) {
    const float difference = std::fmod(std::fabs(first - second), 360.0f);
    return std::min(difference, 360.0f - difference);
}

// What the levels part needs to know of the tables read before it, beyond the tables themselves.
struct Tables {
    std::set<std::string> brokenCurves;  // declared but invalid: references to them are not reported again
    // Bodies that failed a check and so are not in the content. LookUpBody returns null for these
    // without another message, and the slot and spawn point checks that need the body are skipped.
    std::set<std::string> brokenBodies;
};

// Holds the state of one pass over one file. The reader, content and warnings belong to the caller
// and must outlive this object; the tables are filled while curves and bodies are read and
// consulted by what follows.
class LevelsFileReader {
public:
    // An empty knifeCount means the size of the catalogue is unknown, which lifts the upper bound
    // on knife rewards to the largest int. A null warnings pointer turns warnings off and changes
    // nothing else.
    LevelsFileReader(std::optional<int> knifeCount, Reader& reader, ContentData& content,
                     std::vector<ContentError>* warnings)
        : _knifeCount(knifeCount), _reader(reader), _content(content), _warnings(warnings) {}

    // Only a root that is not an object ends the reading at once. An unknown key is reported and
    // the known sections are still read; a missing required section is reported and the ones after
    // it are still tried.
    void Read(const json& root) {
        if (!_reader.ExpectObject(
                root, Root, {"curves", "bodies", "giftIndex", "appleIndexes", "lottery", "mark", "cube", "flat"})) {
            return;
        }
        // CheckGiftIndex and CheckAppleIndexes fall back on these defaults for a level without
        // indexes of its own, so they have to be in place before the first level is read.
        if (const json* gifts = _reader.Member(root, "giftIndex", Root, Presence::Optional)) {
            ReadGiftDefaults(*gifts, "$.giftIndex");
        }
        if (const json* apples = _reader.Member(root, "appleIndexes", Root, Presence::Optional)) {
            ReadAppleDefaults(*apples, "$.appleIndexes");
        }
        if (const json* curves = _reader.Member(root, "curves", Root, Presence::Optional)) {
            ReadCurves(*curves, "$.curves");
        }
        if (const json* lottery = _reader.Member(root, "lottery", Root, Presence::Optional)) {
            ReadLottery(*lottery, "$.lottery");
        }
        // Levels look bodies up by name and hold pointers into the content's table while they are
        // checked. All bodies are therefore stored before the first level, and none is added
        // afterwards.
        if (const json* bodies = _reader.Member(root, "bodies", Root, Presence::Required)) {
            ReadBodies(*bodies, "$.bodies");
        }
        if (const json* mark = _reader.Member(root, "mark", Root, Presence::Required)) {
            ReadDiscLevels(*mark, "$.mark", BodyKind::Mark);
        }
        if (const json* cube = _reader.Member(root, "cube", Root, Presence::Required)) {
            ReadCubeLevels(*cube, "$.cube");
        }
        if (const json* flat = _reader.Member(root, "flat", Root, Presence::Required)) {
            ReadDiscLevels(*flat, "$.flat", BodyKind::Flat);
        }
    }

private:
    // The position in KindNames doubles as the index into GiftIndexes, which CheckGiftIndex later
    // reaches by casting a BodyKind; the two orders must stay the same. A mode that is left out or
    // has a bad value gets 0, the first gift spawn point.
    void ReadGiftDefaults(const json& value, const std::string& path) {
        if (!_reader.ExpectObject(value, path, {"mark", "cube", "flat"})) {
            return;
        }
        for (std::size_t mode = 0; mode < KindNames.size(); ++mode) {
            _content.GiftIndexes[mode] =
                _reader.Int(value, KindNames[mode], path, 0, MaximumGiftIndex, 0, Presence::Optional);
        }
    }

    // Builds the wheel in a local and then replaces the content's whole lottery, even if errors
    // were found on the way. Only a value that is not an object leaves the lottery that was there
    // before.
    void ReadLottery(const json& value, const std::string& path) {
        if (!_reader.ExpectObject(value, path, {"sections", "rotation"})) {
            return;
        }
        LotteryData lottery;
        if (const json* sections = _reader.Member(value, "sections", path, Presence::Required)) {
            const std::string sectionsPath = Reader::Child(path, "sections");
            if (_reader.ExpectArray(*sections, sectionsPath)) {
                // A wrong number of sections does not stop the loop below, so mistakes inside the
                // sections are reported in the same run.
                if (sections->size() < MinimumLotterySections || sections->size() > MaximumLotterySections) {
                    _reader.Error(sectionsPath, "a wheel holds " + std::to_string(MinimumLotterySections) + " to " +
                                                    std::to_string(MaximumLotterySections) + " sections, got " +
                                                    std::to_string(sections->size()));
                }
                for (std::size_t index = 0; index < sections->size(); ++index) {
                    ReadLotterySection((*sections)[index], Reader::Index(sectionsPath, index), lottery);
                }
                // Judged on the sections that ReadLotterySection accepted. std::all_of is true for
                // an empty list, so the test below also asks for at least one section; otherwise a
                // list with nothing in it would be reported as all Death.
                const bool allDeath =
                    std::all_of(lottery.Sections.begin(), lottery.Sections.end(),
                                [](const auto& section) { return section.Reward == RewardName::Death; });
                if (!lottery.Sections.empty() && allDeath) {
                    _reader.Error(sectionsPath, "every section is Death: the wheel could never give anything");
                }
            }
        }
        // ReadRotation treats the key as optional because a target may stand still. A wheel has to
        // spin, so its absence is reported here.
        if (_reader.Member(value, "rotation", path, Presence::Required) != nullptr) {
            lottery.SpinSteps = ReadRotation(value, path);
        }
        const std::string rotationPath = Reader::Child(path, "rotation");
        // Counts the entries of the JSON array, not SpinSteps, because a step that is not an
        // object is dropped: three entries with one such step would leave two. A rotation that is
        // not an array was reported by ReadRotation. The contains test must come first, as
        // operator[] on a const object is undefined for a key it lacks.
        if (value.contains("rotation") && value["rotation"].is_array() &&
            (value["rotation"].empty() || value["rotation"].size() > MaximumLotterySteps)) {
            _reader.Error(rotationPath, "a wheel spins by 1 to " + std::to_string(MaximumLotterySteps) +
                                            " steps, got " + std::to_string(value["rotation"].size()));
        }
        _content.Lottery = std::move(lottery);
    }

    // A section joins the wheel only when its reward is known, since the rest means nothing
    // without it. A bad or missing colour is reported, but the section is kept with a light grey.
    void ReadLotterySection(const json& value, const std::string& path, LotteryData& lottery) {
        if (!_reader.ExpectObject(value, path, {"reward", "color", "label"})) {
            return;
        }
        LotterySectionData section;
        if (const json* reward = _reader.Member(value, "reward", path, Presence::Required)) {
            const std::string rewardPath = Reader::Child(path, "reward");
            // get_ref throws on a value that is not a string, so the type is tested first. A
            // number or null then ends in the same message as an unknown name.
            const auto name = reward->is_string() ? ParseRewardName(reward->get_ref<const std::string&>())
                                                  : std::optional<RewardName>();
            if (!name) {
                _reader.Error(rewardPath,
                              "must be one of \"TenCoins\", \"TwentyCoins\", \"ThirtyCoins\", \"Slow\", "
                              "\"LevelPass\", \"SecondChance\", \"Skin\", \"Death\", got " +
                                  Reader::Describe(*reward));
                return;
            }
            section.Reward = *name;
        } else {
            return;
        }
        section.Color = _reader.Color(value, "color", path, ColorRgb{200, 200, 200}, Presence::Required);
        // The wheel writes each reward by the one name the prize list and play use, so a word of the section's
        // own would give a reward two names. Files written when sections had words of their own still load.
        if (value.contains("label") && _warnings) {
            _warnings->push_back({"levels.json", Reader::Child(path, "label"),
                                  "ignored: the wheel shows the reward's own name (\"" +
                                      std::string(RewardLabel(section.Reward)) +
                                      "\"), as the prize list does; remove \"label\""});
        }
        lottery.Sections.push_back(std::move(section));
    }

    // A mode that is left out keeps the list already in the content. A list with some bad entries
    // still replaces it, holding the entries that were good.
    void ReadAppleDefaults(const json& value, const std::string& path) {
        if (!_reader.ExpectObject(value, path, {"mark", "cube", "flat"})) {
            return;
        }
        for (std::size_t mode = 0; mode < KindNames.size(); ++mode) {
            if (const json* list = _reader.Member(value, KindNames[mode], path, Presence::Optional)) {
                _content.AppleIndexes[mode] = ReadAppleList(*list, Reader::Child(path, KindNames[mode]));
            }
        }
    }

    // A list of distinct spawn point indexes; a bad entry is reported and left out.
    std::vector<int> ReadAppleList(const json& value, const std::string& path) {
        std::vector<int> indexes;
        if (!_reader.ExpectArray(value, path)) {
            return indexes;
        }
        // The excess is reported once, and the entries are read all the same.
        if (value.size() > static_cast<std::size_t>(MaximumAppleCount)) {
            _reader.Error(
                path, "at most " + std::to_string(MaximumAppleCount) + " apples, got " + std::to_string(value.size()));
        }
        for (std::size_t entry = 0; entry < value.size(); ++entry) {
            const std::string entryPath = Reader::Index(path, entry);
            // This bound is only the general one, shared with gift indexes. Whether the point
            // exists depends on the bodies of each level and is checked by CheckAppleIndexes.
            const std::optional<int> index = _reader.IntValue(value[entry], entryPath, 0, MaximumGiftIndex);
            if (!index) {
                continue;
            }
            // For [2, 5, 2] the error names entry 2 and the result is 2, 5.
            if (std::find(indexes.begin(), indexes.end(), *index) != indexes.end()) {
                _reader.Error(entryPath, "spawn point " + std::to_string(*index) + " is listed twice");
                continue;
            }
            indexes.push_back(*index);
        }
        return indexes;
    }

    // Nothing means that the level relies on its mode's default. An empty list is different: it
    // counts as the level's own choice and keeps the default out. A value that is not an array
    // also comes back as an empty list, after its error, so the default is not checked on top of
    // it.
    AppleIndexList ReadLevelApples(const json& level, const std::string& path) {
        if (const json* list = _reader.Member(level, "appleIndexes", path, Presence::Optional)) {
            return ReadAppleList(*list, Reader::Child(path, "appleIndexes"));
        }
        return std::nullopt;
    }

    // Every apple index must name one of the level's apple spawn points, or the apple would be missing.
    void CheckAppleIndexes(const json& level, const std::string& path, BodyKind mode, const AppleIndexList& own,
                           std::optional<std::size_t> points) {
        if (!points) {
            return;  // a broken body, reported already
        }
        const std::vector<int>& indexes = own ? *own : _content.AppleIndexes[static_cast<std::size_t>(mode)];
        // Stops at the first index that is out of range, so a level gets one message however many
        // are wrong. With 3 points and the list 1, 3, 4, index 1 passes, 3 is reported and 4 is
        // not looked at.
        for (int index : indexes) {
            if (static_cast<std::size_t>(index) < *points) {
                continue;
            }
            const std::string counted =
                std::to_string(*points) + (*points == 1 ? " apple spawn point" : " apple spawn points");
            if (own) {
                _reader.Error(Reader::Child(path, "appleIndexes"),
                              "the level has only " + counted + ", got " + std::to_string(index));
            } else if (level.is_object()) {
                // Reported on the level and not on the default, which may well suit the mode's
                // other levels; the message therefore asks for a list on this level.
                _reader.Error(path, "the default apple indexes of the mode ($.appleIndexes." + KindName(mode) +
                                        ") name point " + std::to_string(index) + ", but the level has only " +
                                        counted + "; give the level appleIndexes of its own");
            }
            return;
        }
    }

    // The level's own gift index, or NoGiftIndex when it names none.
    int ReadGiftIndex(const json& level, const std::string& path) {
        return _reader.Int(level, "giftIndex", path, 0, MaximumGiftIndex, NoGiftIndex, Presence::Optional);
    }

    // A gift index must name one of the level's gift spawn points, or the level would have no box. `points` is
    // nothing when a body of the level is broken or unknown (reported already).
    void CheckGiftIndex(const json& level, const std::string& path, BodyKind mode, int own,
                        std::optional<std::size_t> points) {
        // ReadGiftIndex returns NoGiftIndex both for a missing key and for a refused value. The
        // presence of the key tells them apart: missing means the default applies and must be
        // checked, present means the error is already listed.
        if (!points || (own == NoGiftIndex && level.contains("giftIndex"))) {
            return;  // a broken body or gift index, reported already
        }
        // The level's own index wins over the mode's default. With 3 points the valid indexes are
        // 0 to 2, so a default of 4 is an error on each level of that size that has no index of
        // its own.
        const int index = own != NoGiftIndex ? own : _content.GiftIndexes[static_cast<std::size_t>(mode)];
        if (index >= 0 && static_cast<std::size_t>(index) < *points) {
            return;
        }
        const std::string counted =
            std::to_string(*points) + (*points == 1 ? " gift spawn point" : " gift spawn points");
        if (own != NoGiftIndex) {
            _reader.Error(Reader::Child(path, "giftIndex"),
                          "the level has only " + counted + ", got " + std::to_string(index));
        } else {
            _reader.Error(path, "the default gift index of the mode ($.giftIndex." + KindName(mode) + ") is " +
                                    std::to_string(index) + ", but the level has only " + counted +
                                    "; give the level a giftIndex of its own");
        }
    }

    // Gift spawn points of a disc level: one per target, its body's first gift slot (every disc body has one).
    std::optional<std::size_t> DiscGiftPoints(const std::vector<TargetConfigData>& targets) {
        // The count is known only when the body of every target was stored; a single missing one
        // makes it unknown, and the caller's check is skipped. Three targets with stored bodies
        // give 3. The result serves for apples too, as ReadBody insists on at least one slot of
        // both sorts.
        if (targets.empty()) {
            return std::nullopt;  // a level without targets, reported already
        }
        for (const TargetConfigData& target : targets) {
            if (_content.Bodies.find(target.Body) == _content.Bodies.end()) {
                return std::nullopt;
            }
        }
        return targets.size();
    }

    // Three outcomes: a missing tangent is 0, a valid one is its number or infinity, and nothing
    // means that an error was recorded. ReadCurveKeys puts 0 in place of nothing, which does no
    // harm because the recorded error makes it refuse the whole curve.
    std::optional<float> ReadTangent(const json& key, std::string_view name, const std::string& path) {
        const json* tangent = _reader.Member(key, name, path, Presence::Optional);
        if (tangent == nullptr) {
            return 0.0f;
        }
        const std::string tangentPath = Reader::Child(path, name);
        if (tangent->is_string()) {
            const auto& text = tangent->get_ref<const std::string&>();
            // JSON has no way to write an infinite number, hence the text. Both spellings give
            // positive infinity, so the sign is not kept.
            if (text == "inf" || text == "-inf") {
                return std::numeric_limits<float>::infinity();
            }
            _reader.Error(tangentPath, "must be a number or \"inf\" (a step), got " + Reader::Describe(*tangent));
            return std::nullopt;
        }
        return _reader.FloatValue(*tangent, tangentPath, -MaximumTangent, MaximumTangent);
    }

    // Keys of an easing curve; nothing when any of them is broken or the curve does not run from 0 to 1.
    std::optional<platform::AnimationCurve> ReadCurveKeys(const json& value, const std::string& path) {
        if (!_reader.ExpectArray(value, path)) {
            return std::nullopt;
        }
        // A list of the wrong length is refused before its keys are read, which also bounds the
        // work and the messages for a very long one.
        if (value.empty() || value.size() > MaximumCurveKeys) {
            _reader.Error(path, "must hold 1 to " + std::to_string(MaximumCurveKeys) + " keys, got " +
                                    std::to_string(value.size()));
            return std::nullopt;
        }
        // The helpers below report problems and hand back fallback values. Comparing the error
        // count afterwards is how a curve patched with such values is kept out, even when the only
        // fault was an unknown key.
        const std::size_t errorsBefore = _reader.ErrorCount();
        std::vector<platform::Keyframe> keys;
        for (std::size_t index = 0; index < value.size(); ++index) {
            const json& key = value[index];
            const std::string keyPath = Reader::Index(path, index);
            if (!_reader.ExpectObject(key, keyPath, {"time", "value", "inTangent", "outTangent"})) {
                continue;
            }
            platform::Keyframe keyframe;
            keyframe.time = _reader.Float(key, "time", keyPath, 0.0, 1.0, 0.0f, Presence::Required);
            // Wider than 0 to 1 so that a curve may swing past its ends on the way; only the
            // values at time 0 and time 1 are held to 0 and 1, further down.
            keyframe.value = _reader.Float(key, "value", keyPath, -10.0, 10.0, 0.0f, Presence::Required);
            keyframe.inTangent = ReadTangent(key, "inTangent", keyPath).value_or(0.0f);
            keyframe.outTangent = ReadTangent(key, "outTangent", keyPath).value_or(0.0f);
            keys.push_back(keyframe);
        }
        if (_reader.ErrorCount() != errorsBefore) {
            return std::nullopt;
        }
        platform::AnimationCurve curve(std::move(keys));
        // The ends are measured on the finished curve and not on its keys, since a key need not
        // lie at time 0 or 1. A curve that ends at 0.9 misses by 0.1, far beyond the tolerance,
        // and is refused.
        const float start = curve.Evaluate(0.0f);
        const float end = curve.Evaluate(1.0f);
        if (std::fabs(start) > EasingEndTolerance || std::fabs(end - 1.0f) > EasingEndTolerance) {
            _reader.Error(path,
                          "an easing curve must give 0 at time 0 and 1 at time 1 (so a step turns its whole "
                          "angle), got " +
                              Reader::Describe(start) + " and " + Reader::Describe(end));
            return std::nullopt;
        }
        return curve;
    }

    // The keys of this object are names chosen by the content, so ExpectObject is called without a
    // list of allowed ones. Each name ends either in the content's curves or in brokenCurves,
    // never in both.
    void ReadCurves(const json& value, const std::string& path) {
        if (!_reader.ExpectObject(value, path)) {
            return;
        }
        for (const auto& [name, keys] : value.items()) {
            const std::string curvePath = Reader::Child(path, name);
            if (!IsName(name)) {
                _reader.Error(curvePath,
                              "a curve name must start with a letter and hold only letters, digits, '_' "
                              "and '-' (at most 40)");
                // Recorded even though the name itself is the fault, so that a step which uses it
                // does not add an "unknown curve" error.
                _tables.brokenCurves.insert(name);
                continue;
            }
            if (auto curve = ReadCurveKeys(keys, curvePath)) {
                _content.Curves.emplace(name, std::move(*curve));
            } else {
                _tables.brokenCurves.insert(name);
            }
        }
    }

    // Returns the angles that passed, which may be fewer than the list holds; a position in the
    // result matches the file only if no error was found. ReadBody relies on this when it decides
    // whether to run its later checks.
    std::vector<float> ReadAngles(const json& value, const std::string& path, int minimum, int maximum) {
        std::vector<float> angles;
        if (!_reader.ExpectArray(value, path)) {
            return angles;
        }
        if (value.size() < static_cast<std::size_t>(minimum) || value.size() > static_cast<std::size_t>(maximum)) {
            _reader.Error(path, "must hold " + std::to_string(minimum) + " to " + std::to_string(maximum) +
                                    " angles, got " + std::to_string(value.size()));
        }
        // Only the angles a group may hold are checked: a list far too long is one problem, not thousands.
        const std::size_t checked = std::min(value.size(), static_cast<std::size_t>(maximum));
        for (std::size_t index = 0; index < checked; ++index) {
            const std::string anglePath = Reader::Index(path, index);
            auto angle = _reader.FloatValue(value[index], anglePath, 0.0, 360.0);
            if (!angle) {
                continue;
            }
            // FloatValue is given 360 as its maximum, so the top end is excluded here, after the
            // conversion to float. That also catches a number such as 359.99999, which rounds to
            // 360 as a float and would be the same place as 0.
            if (*angle >= 360.0f) {
                _reader.Error(anglePath, "must be at least 0 and below 360, got " + Reader::Describe(value[index]));
                continue;
            }
            // Only exact repeats within the group count. The angle is still added, which is
            // harmless because the error keeps the whole body out of the content.
            if (std::find(angles.begin(), angles.end(), *angle) != angles.end()) {
                _reader.Error(anglePath, "repeats the angle " + Reader::Describe(value[index]) + " of this group");
            }
            angles.push_back(*angle);
        }
        return angles;
    }

    // One group for a disc, six for a cube.
    std::vector<std::vector<float>> ReadSlotGroups(const json& body, std::string_view key, const std::string& path,
                                                   BodyKind kind, int minimumPerGroup) {
        std::vector<std::vector<float>> groups;
        const json* value = _reader.Member(body, key, path, Presence::Required);
        if (value == nullptr) {
            return groups;
        }
        const std::string groupsPath = Reader::Child(path, key);
        // A disc writes a plain list of angles, a cube a list of lists. Wrapping the disc's list
        // as group 0 lets the later checks handle both in the same way.
        if (kind != BodyKind::Cube) {
            groups.push_back(ReadAngles(*value, groupsPath, minimumPerGroup, MaximumSlotsPerGroup));
            return groups;
        }
        if (!_reader.ExpectArray(*value, groupsPath)) {
            return groups;
        }
        if (value->size() != static_cast<std::size_t>(CubeFaceCount)) {
            _reader.Error(groupsPath,
                          "a cube body must hold exactly 6 groups, one per face, got " + std::to_string(value->size()));
        }
        // Groups beyond the sixth are not read, as the error above covers them. With fewer than
        // six the result is shorter, so code that uses it must test the group number.
        for (std::size_t face = 0; face < std::min(value->size(), static_cast<std::size_t>(CubeFaceCount)); ++face) {
            groups.push_back(
                ReadAngles((*value)[face], Reader::Index(groupsPath, face), minimumPerGroup, MaximumSlotsPerGroup));
        }
        return groups;
    }

    // Compares each slot with the obstacle slots of its own group only, as slots on different
    // faces cannot collide. The limit itself is allowed: 350 and 0 are exactly 10 apart and pass.
    // Call it only when the body has no errors so far, or the slot numbers in the messages may not
    // match the file.
    void CheckClearOfObstacles(const BodyData& body, const std::vector<std::vector<float>>& groups,
                               std::string_view key, const std::string& path) {
        for (std::size_t group = 0; group < groups.size() && group < body.ObstacleSlots.size(); ++group) {
            for (std::size_t slot = 0; slot < groups[group].size(); ++slot) {
                for (float obstacle : body.ObstacleSlots[group]) {
                    if (AngularDistance(groups[group][slot], obstacle) < MinimumSlotSeparation) {
                        std::string slotPath = Reader::Child(path, key);
                        // A cube's path has the face before the slot, as in appleSlots[4][2]; a
                        // disc's has only the slot, as in appleSlots[2].
                        if (body.Kind == BodyKind::Cube) {
                            slotPath = Reader::Index(slotPath, group);
                        }
                        _reader.Error(Reader::Index(slotPath, slot), "lies within 10 degrees of the obstacle slot at " +
                                                                         Reader::Describe(obstacle) +
                                                                         " of the same group");
                        // One message per slot is enough, even if it lies close to two obstacle
                        // slots.
                        break;
                    }
                }
            }
        }
    }

    // Summed over all groups, so a cube may have faces without any apple or gift slot as long as
    // one face has some.
    static int SlotTotal(const std::vector<std::vector<float>>& groups) {
        int total = 0;
        for (const auto& group : groups) {
            total += static_cast<int>(group.size());
        }
        return total;
    }

    // Gives a body only when not a single error was recorded for it. Every body in the content is
    // therefore complete, and the level checks can use its kind and slots without testing them
    // again.
    std::optional<BodyData> ReadBody(const std::string& name, const json& value, const std::string& path) {
        const std::size_t errorsBefore = _reader.ErrorCount();
        BodyData body;
        body.Name = name;
        // Only the type is checked here; the allowed keys depend on the kind, which is not known
        // yet.
        if (!_reader.ExpectObject(value, path)) {
            return std::nullopt;
        }
        std::optional<BodyKind> kind;
        if (const json* kindValue = _reader.Member(value, "kind", path, Presence::Required)) {
            if (auto choice = _reader.ChoiceValue(*kindValue, Reader::Child(path, "kind"), KindNames)) {
                kind = static_cast<BodyKind>(*choice);
            }
        }
        if (!kind) {
            return std::nullopt;  // every other field depends on the kind
        }
        body.Kind = *kind;
        if (body.Kind == BodyKind::Cube) {
            // Called again just for its report of unknown keys, so the result is not used. A
            // "radius" on a cube, or an "edgeSize" on a disc in the branch below, is caught this
            // way.
            _reader.ExpectObject(value, path,
                                 {"kind", "edgeSize", "pieceCount", "material", "color", "bossColor", "obstacleSlots",
                                  "appleSlots", "giftSlots"});
            body.EdgeSize =
                _reader.Float(value, "edgeSize", path, 0.0, 10.0, 0.0f, Presence::Required, LowerBound::Exclusive);
        } else {
            _reader.ExpectObject(value, path,
                                 {"kind", "radius", "thickness", "pieceCount", "material", "color", "bossColor",
                                  "obstacleSlots", "appleSlots", "giftSlots"});
            body.Radius =
                _reader.Float(value, "radius", path, 0.0, 10.0, 0.0f, Presence::Required, LowerBound::Exclusive);
            body.Thickness =
                _reader.Float(value, "thickness", path, 0.0, 5.0, 0.0f, Presence::Required, LowerBound::Exclusive);
        }
        body.PieceCount = _reader.Int(value, "pieceCount", path, 2, 64, 2, Presence::Required);
        if (const json* material = _reader.Member(value, "material", path, Presence::Required)) {
            if (auto choice = _reader.ChoiceValue(*material, Reader::Child(path, "material"), MaterialNames)) {
                body.Material = static_cast<BodyMaterial>(*choice);
            }
        }
        body.Color = _reader.Color(value, "color", path, body.Color, Presence::Required);
        // The fallback is the colour read one line earlier, so the order matters: a body without a
        // boss colour looks the same in both cases.
        body.BossColor = _reader.Color(value, "bossColor", path, body.Color, Presence::Optional);
        // Each group needs an obstacle slot, which for a cube means every face. Apple and gift
        // groups may be empty one by one; their total is checked below.
        body.ObstacleSlots = ReadSlotGroups(value, "obstacleSlots", path, body.Kind, 1);
        body.AppleSlots = ReadSlotGroups(value, "appleSlots", path, body.Kind, 0);
        body.GiftSlots = ReadSlotGroups(value, "giftSlots", path, body.Kind, 0);
        // These checks compare the fields with one another, so they run only if each field was
        // good. On a body with errors, dropped angles would shift the slot numbers, and empty
        // lists would raise messages that merely follow from the first fault.
        if (_reader.ErrorCount() == errorsBefore) {
            if (SlotTotal(body.AppleSlots) == 0) {
                _reader.Error(Reader::Child(path, "appleSlots"), "a body needs at least one apple slot");
            }
            if (SlotTotal(body.GiftSlots) == 0) {
                _reader.Error(Reader::Child(path, "giftSlots"), "a body needs at least one gift slot");
            }
            CheckClearOfObstacles(body, body.AppleSlots, "appleSlots", path);
            CheckClearOfObstacles(body, body.GiftSlots, "giftSlots", path);
        }
        // Tested a second time because the checks just above may have added errors of their own.
        if (_reader.ErrorCount() != errorsBefore) {
            return std::nullopt;
        }
        return body;
    }

    // Sorts every declared name into the content's bodies or into brokenBodies. LookUpBody depends
    // on this: a name found in neither was never declared, and only then does it report an unknown
    // body.
    void ReadBodies(const json& value, const std::string& path) {
        if (!_reader.ExpectObject(value, path)) {
            return;
        }
        if (value.empty()) {
            _reader.Error(path, "must declare at least one body");
        }
        for (const auto& [name, body] : value.items()) {
            const std::string bodyPath = Reader::Child(path, name);
            if (!IsName(name)) {
                _reader.Error(bodyPath,
                              "a body name must start with a letter and hold only letters, digits, '_' "
                              "and '-' (at most 40)");
                _tables.brokenBodies.insert(name);
                continue;
            }
            if (auto read = ReadBody(name, body, bodyPath)) {
                _content.Bodies.emplace(name, std::move(*read));
            } else {
                _tables.brokenBodies.insert(name);
            }
        }
    }

    // Shared by targets and the lottery wheel. A missing rotation gives an empty list without an
    // error. A step that is not an object is dropped, while one with a bad field is reported and
    // kept with a fallback value.
    std::vector<RotateStepData> ReadRotation(const json& config, const std::string& path) {
        std::vector<RotateStepData> steps;
        const json* value = _reader.Member(config, "rotation", path, Presence::Optional);
        if (value == nullptr) {
            return steps;
        }
        const std::string rotationPath = Reader::Child(path, "rotation");
        if (!_reader.ExpectArray(*value, rotationPath)) {
            return steps;
        }
        for (std::size_t index = 0; index < value->size(); ++index) {
            const json& step = (*value)[index];
            const std::string stepPath = Reader::Index(rotationPath, index);
            if (!_reader.ExpectObject(step, stepPath, {"angle", "duration", "curve"})) {
                continue;
            }
            RotateStepData data;
            // The sign gives the direction, and the range allows up to 100 full turns in one step.
            data.Angle = _reader.Float(step, "angle", stepPath, -36000.0, 36000.0, 0.0f, Presence::Required);
            data.Duration =
                _reader.Float(step, "duration", stepPath, 0.0, 600.0, 1.0f, Presence::Required, LowerBound::Exclusive);
            // Set before the curve is looked at, so a step without one, or with one that is
            // unknown or broken, is left with linear easing.
            data.EaseCurve = platform::AnimationCurve::Linear();
            if (const json* curve = _reader.Member(step, "curve", stepPath, Presence::Optional)) {
                const std::string curvePath = Reader::Child(stepPath, "curve");
                if (curve->is_string()) {
                    const auto& name = curve->get_ref<const std::string&>();
                    // Works only for curves already read. The curve is copied into the step, so
                    // the step does not depend on the table later; its name is kept beside it,
                    // which an inline curve does not have.
                    auto found = _content.Curves.find(name);
                    if (found != _content.Curves.end()) {
                        data.EaseCurve = found->second;
                        data.CurveName = name;
                    } else if (!_tables.brokenCurves.contains(name)) {
                        _reader.Error(curvePath, "unknown curve " + Reader::Describe(*curve) +
                                                     "; curves are declared in $.curves");
                    }
                } else if (curve->is_array()) {
                    // An inline curve obeys the same rules as a declared one, including the 0 to 1
                    // run. ReadCurveKeys has reported the reason when it gives nothing.
                    if (auto inline_ = ReadCurveKeys(*curve, curvePath)) {
                        data.EaseCurve = std::move(*inline_);
                    }
                } else {
                    _reader.Error(curvePath,
                                  "must be a curve name or an array of keys, got " + Reader::Describe(*curve));
                }
            }
            steps.push_back(std::move(data));
        }
        return steps;
    }

    // The body named by a disc target, when it can be checked against; reports unknown names and wrong kinds.
    const BodyData* ReadTargetBody(const json& config, const std::string& path, BodyKind mode, std::string& name) {
        // The name is handed back before the lookup, even if the lookup fails. DiscGiftPoints
        // later searches for that name, or for the empty one left by a missing body, and so learns
        // that the level's points cannot be counted.
        const json* value = _reader.Member(config, "body", path, Presence::Required);
        if (value == nullptr) {
            return nullptr;
        }
        const std::string bodyPath = Reader::Child(path, "body");
        auto text = _reader.StringValue(*value, bodyPath);
        if (!text) {
            return nullptr;
        }
        name = *text;
        return LookUpBody(name, bodyPath, mode);
    }

    // Null means that the caller must skip its checks against the body; the reason has been
    // reported here or where the body was declared. The pointer leads into the content's table and
    // is used only while the level is being read.
    const BodyData* LookUpBody(const std::string& name, const std::string& path, BodyKind mode) {
        auto found = _content.Bodies.find(name);
        if (found == _content.Bodies.end()) {
            if (!_tables.brokenBodies.contains(name)) {
                _reader.Error(path, "unknown body \"" + name + "\"; bodies are declared in $.bodies");
            }
            return nullptr;
        }
        // Mark and flat bodies are both discs with the same fields, but they are not
        // interchangeable: a mark level that names a flat body is refused.
        if (found->second.Kind != mode) {
            _reader.Error(path, "body \"" + name + "\" is a " + KindName(found->second.Kind) + " body, but a " +
                                    KindName(mode) + " level needs a " + KindName(mode) + " body");
            return nullptr;
        }
        return &found->second;
    }

    // A target of a disc level (its own body) or a cube face (face >= 0, the level's body; null when that body is
    // broken or unknown, which is reported already, so the slots are not checked).
    TargetConfigData ReadConfig(const json& value, const std::string& path, BodyKind mode, const BodyData* cubeBody,
                                int face) {
        TargetConfigData config;
        const bool isFace = mode == BodyKind::Cube;
        // A face may not have a "body" key, because the cube level names one body for all its
        // faces; on a disc target the key is allowed and required.
        if (!_reader.ExpectObject(value, path,
                                  isFace ? std::initializer_list<std::string_view>{"obstacleCount", "hitToBreak",
                                                                                   "experience", "rotation"}
                                         : std::initializer_list<std::string_view>{
                                               "body", "obstacleCount", "hitToBreak", "experience", "rotation"})) {
            return config;
        }
        const BodyData* body = isFace ? cubeBody : ReadTargetBody(value, path, mode, config.Body);
        const json* obstacleValue = _reader.Member(value, "obstacleCount", path, Presence::Optional);
        if (obstacleValue != nullptr) {
            const std::string obstaclePath = Reader::Child(path, "obstacleCount");
            auto count = _reader.IntValue(*obstacleValue, obstaclePath, 0, MaximumObstacleCount);
            if (count) {
                config.ObstacleCount = *count;
                // A disc has a single slot group, number 0, while on a cube the face number picks
                // the group. This relies on faces and slot groups being listed in the same order
                // in the file.
                const std::size_t group = isFace ? static_cast<std::size_t>(face) : 0;
                // The count has passed the general limit by now; this is the limit of the body
                // itself. A face with 3 obstacle slots refuses a count of 4. Without a usable body
                // there is nothing to compare with.
                if (body != nullptr && group < body->ObstacleSlots.size() &&
                    *count > static_cast<int>(body->ObstacleSlots[group].size())) {
                    _reader.Error(obstaclePath,
                                  "body \"" + body->Name + "\" has only " +
                                      std::to_string(body->ObstacleSlots[group].size()) +
                                      (body->ObstacleSlots[group].size() == 1 ? " obstacle slot" : " obstacle slots") +
                                      (isFace ? " on face " + std::to_string(face) : std::string()) + ", got " +
                                      std::to_string(*count));
                }
            }
        }
        config.HitToBreak = _reader.Int(value, "hitToBreak", path, 1, MaximumHitToBreak, 1, Presence::Required);
        config.Experience = _reader.Int(value, "experience", path, 0, 100000, 0, Presence::Optional);
        config.RotateDefinitions = ReadRotation(value, path);
        return config;
    }

    // Both results are always set, to 0 when the value is missing or refused. The highest knife
    // index is one less than the count, so 63 knives allow 0 to 62; with a count of 0 the maximum
    // stays 0 instead of becoming -1, and with an unknown count it is the largest int.
    void ReadLevelHeader(const json& level, const std::string& path, int& reward, int& knifeReward) {
        reward = _reader.Int(level, "reward", path, 0, 1000000, 0, Presence::Required);
        // 0 (no knife) stays valid even when the catalogue is empty.
        const long long knifeMaximum =
            _knifeCount ? std::max(0LL, static_cast<long long>(*_knifeCount) - 1) : static_cast<long long>(INT_MAX);
        knifeReward = _reader.Int(level, "knifeReward", path, 0, knifeMaximum, 0, Presence::Optional);
    }

    // Returns the same value once it is known to be an array, or null to tell the caller to stop.
    // An empty array is reported but still returned, as the caller's loop then does nothing.
    const json* ReadLevelList(const json& value, const std::string& path) {
        if (!_reader.ExpectArray(value, path)) {
            return nullptr;
        }
        if (value.empty()) {
            _reader.Error(path, "must hold at least one level");
        }
        return &value;
    }

    // Serves mark and flat levels, which differ only in the kind of body they need and the list
    // they go to. A level with errors is still added; an entry that is not an object is skipped,
    // so positions in the result match the file only when there was none.
    void ReadDiscLevels(const json& value, const std::string& path, BodyKind mode) {
        const json* list = ReadLevelList(value, path);
        if (list == nullptr) {
            return;
        }
        for (std::size_t index = 0; index < list->size(); ++index) {
            const json& level = (*list)[index];
            const std::string levelPath = Reader::Index(path, index);
            if (!_reader.ExpectObject(level, levelPath,
                                      {"reward", "knifeReward", "targets", "giftIndex", "appleIndexes"})) {
                continue;
            }
            // The indexes are read here but checked only after the targets, since the number of
            // spawn points follows from the targets' bodies.
            const int giftIndex = ReadGiftIndex(level, levelPath);
            AppleIndexList apples = ReadLevelApples(level, levelPath);
            int reward = 0;
            int knifeReward = 0;
            ReadLevelHeader(level, levelPath, reward, knifeReward);
            std::vector<TargetConfigData> targets;
            if (const json* targetList = _reader.Member(level, "targets", levelPath, Presence::Required)) {
                const std::string targetsPath = Reader::Child(levelPath, "targets");
                if (_reader.ExpectArray(*targetList, targetsPath)) {
                    if (targetList->empty() || targetList->size() > static_cast<std::size_t>(MaximumTargetsPerLevel)) {
                        _reader.Error(targetsPath,
                                      "a level must hold 1 to 5 targets, got " + std::to_string(targetList->size()));
                    }
                    // Targets past the limit are left unread: the error above covers them all, and
                    // a huge list cannot flood the report.
                    const std::size_t checked =
                        std::min(targetList->size(), static_cast<std::size_t>(MaximumTargetsPerLevel));
                    for (std::size_t target = 0; target < checked; ++target) {
                        // The null body and the face of -1 are not used for a disc: ReadConfig
                        // looks up the body that the target itself names and takes slot group 0.
                        targets.push_back(
                            ReadConfig((*targetList)[target], Reader::Index(targetsPath, target), mode, nullptr, -1));
                    }
                }
            }
            // Both checks must come before the level is stored, because storing it moves the
            // targets and the apple list away.
            CheckGiftIndex(level, levelPath, mode, giftIndex, DiscGiftPoints(targets));
            // One apple point per target, as for the gift box: every disc body has an apple slot.
            CheckAppleIndexes(level, levelPath, mode, apples, DiscGiftPoints(targets));
            if (mode == BodyKind::Mark) {
                _content.MarkLevels.push_back({reward, knifeReward, std::move(targets), giftIndex, std::move(apples)});
            } else {
                _content.FlatLevels.push_back({reward, knifeReward, std::move(targets), giftIndex, std::move(apples)});
            }
        }
    }

    // Differs from the disc levels in that the body belongs to the level and is resolved before
    // the faces, which are then checked against it. As there, a level with errors is still added.
    void ReadCubeLevels(const json& value, const std::string& path) {
        const json* list = ReadLevelList(value, path);
        if (list == nullptr) {
            return;
        }
        for (std::size_t index = 0; index < list->size(); ++index) {
            const json& level = (*list)[index];
            const std::string levelPath = Reader::Index(path, index);
            if (!_reader.ExpectObject(level, levelPath,
                                      {"reward", "knifeReward", "body", "faces", "giftIndex", "appleIndexes"})) {
                continue;
            }
            CubeLevelData data;
            data.GiftIndex = ReadGiftIndex(level, levelPath);
            data.AppleIndexes = ReadLevelApples(level, levelPath);
            ReadLevelHeader(level, levelPath, data.Reward, data.KnifeReward);
            // A cube without a body has nothing to strike: no knife sticks, no face passes, the level is never
            // won. So every cube level names its body.
            const BodyData* body = nullptr;
            if (const json* bodyValue = _reader.Member(level, "body", levelPath, Presence::Required)) {
                const std::string bodyPath = Reader::Child(levelPath, "body");
                if (bodyValue->is_string()) {
                    data.Body = bodyValue->get<std::string>();
                    // The name is stored whether or not the lookup succeeds. On failure the
                    // pointer stays null, and the faces are read without the slot check.
                    body = LookUpBody(data.Body, bodyPath, BodyKind::Cube);
                } else {
                    _reader.Error(bodyPath,
                                  "must be the name of a cube body (a cube without a body cannot be "
                                  "struck, so its level could never be won), got " +
                                      Reader::Describe(*bodyValue));
                }
            }
            if (const json* faces = _reader.Member(level, "faces", levelPath, Presence::Required)) {
                const std::string facesPath = Reader::Child(levelPath, "faces");
                if (_reader.ExpectArray(*faces, facesPath)) {
                    if (faces->size() != static_cast<std::size_t>(CubeFaceCount)) {
                        _reader.Error(facesPath,
                                      "a cube level must hold exactly 6 faces, got " + std::to_string(faces->size()));
                    }
                    const std::size_t checked = std::min(faces->size(), static_cast<std::size_t>(CubeFaceCount));
                    for (std::size_t face = 0; face < checked; ++face) {
                        // The face number goes along because each face has its own group of
                        // obstacle slots in the body.
                        data.Cubes.push_back(ReadConfig((*faces)[face], Reader::Index(facesPath, face), BodyKind::Cube,
                                                        body, static_cast<int>(face)));
                    }
                }
            }
            // Stays empty without a usable body, which makes the check below skip the level
            // instead of reporting 0 points.
            std::optional<std::size_t> giftPoints;
            if (body != nullptr) {
                giftPoints = 0;
                // A cube's points are the slots of all its faces together, not one per target as
                // on a disc. Groups of 1, 0, 2, 0, 0 and 1 slots give 4 points, so indexes 0 to 3
                // are valid.
                for (const std::vector<float>& group : body->GiftSlots) *giftPoints += group.size();
            }
            CheckGiftIndex(level, levelPath, BodyKind::Cube, data.GiftIndex, giftPoints);
            // Counted apart from the gift points, since a body may have different numbers of apple
            // and gift slots.
            std::optional<std::size_t> applePoints;
            if (body != nullptr) {
                applePoints = 0;
                for (const std::vector<float>& group : body->AppleSlots) *applePoints += group.size();
            }
            CheckAppleIndexes(level, levelPath, BodyKind::Cube, data.AppleIndexes, applePoints);
            _content.CubeLevels.push_back(std::move(data));
        }
    }

    std::optional<int> _knifeCount;
    Reader& _reader;
    ContentData& _content;
    // Null when the caller wants no warnings. What goes here does not count as an error, so the
    // content stays valid.
    std::vector<ContentError>* _warnings;
    Tables _tables;
};

}  // namespace

// Written in code, so it does not pass through the checks of ReadLottery. Whoever edits it must
// keep to the same rules: a number of sections and steps within the limits, at least one reward
// other than Death, and durations above 0.
LotteryData DefaultLottery() {
    LotteryData lottery;
    lottery.Sections = {
        {RewardName::TenCoins, {242, 201, 76}},     {RewardName::Slow, {86, 204, 242}},
        {RewardName::TwentyCoins, {242, 153, 74}},  {RewardName::LevelPass, {111, 207, 151}},
        {RewardName::ThirtyCoins, {187, 107, 217}}, {RewardName::SecondChance, {47, 128, 237}},
        {RewardName::Skin, {235, 87, 87}},          {RewardName::Death, {24, 22, 28}},
    };
    // Sets linear easing and no curve name, as ReadRotation does for a step without a curve.
    const auto step = [](float angle, float duration) {
        RotateStepData data;
        data.Angle = angle;
        data.Duration = duration;
        data.EaseCurve = platform::AnimationCurve::Linear();
        return data;
    };
    // The signs alternate, so the wheel swings back and forth. One pass takes 2.2 + 1.8 + 2.6 +
    // 1.2 = 7.8 in total duration and turns it by 400 - 320 + 540 - 200 = 420 degrees, a full turn
    // and 60 more.
    lottery.SpinSteps = {step(400, 2.2f), step(-320, 1.8f), step(540, 2.6f), step(-200, 1.2f)};
    return lottery;
}

// The reading object lives for this call only, so no table of broken names is carried over to
// another file. There is no return value: success shows in the reader's error count, and the
// content must not be taken as complete if that has grown.
void ReadLevelsFile(const json& root, std::optional<int> knifeCount, JsonFieldReader& reader, ContentData& content,
                    std::vector<ContentError>* warnings) {
    LevelsFileReader(knifeCount, reader, content, warnings).Read(root);
}
