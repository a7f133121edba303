/*
 * Turns the parsed daily gift list into DailyGiftData, reporting each problem to the reader with
 * its JSON path instead of stopping. The list's shape is checked first, then each entry by
 * ReadGift, then repeats of a knife across entries. The returned list is fit for use only if the
 * reader gathered no errors.
 */
#include "content/DailyGiftsFile.h"

#include <algorithm>
#include <map>
#include <string>

using nlohmann::json;

namespace {

DailyGiftData ReadGift(const json& value, const std::string& path, std::optional<int> knifeCount,
                       JsonFieldReader& reader) {
    DailyGiftData gift;
    if (!reader.ExpectObject(value, path, {"coins", "knife"})) return gift;
    const bool hasCoins = value.contains("coins");
    const bool hasKnife = value.contains("knife");
    // Equal flags mean both keys are there or neither is. Either way the gift stays at its
    // default, zero coins, and the error makes the content invalid.
    if (hasCoins == hasKnife) {
        reader.Error(path, hasCoins ? "a gift gives either \"coins\" or a \"knife\", not both"
                                    : "a gift must give \"coins\" or a \"knife\"");
        return gift;
    }
    if (hasCoins) {
        gift.Kind = DailyGiftKind::Coins;
        gift.Coins = reader.Int(value, "coins", path, 1, MaximumDailyCoins, 0, Presence::Required);
        return gift;
    }
    gift.Kind = DailyGiftKind::Knife;
    // Knife 0 is every player's from the start, so it would be no gift.
    const long long lastKnife = knifeCount ? *knifeCount - 1 : 1000000;
    // With 63 knives the index may run from 1 to 62. Without a known count, as when knives.json
    // could not be read, a wide bound stands in, so that one broken file does not cause misleading
    // errors here.
    gift.KnifeIndex = reader.Int(value, "knife", path, 1, lastKnife, 0, Presence::Required);
    return gift;
}

}  // namespace

std::vector<DailyGiftData> ReadDailyGiftsFile(const json& root, std::optional<int> knifeCount,
                                              JsonFieldReader& reader) {
    std::vector<DailyGiftData> gifts;
    if (!reader.ExpectObject(root, "$", {"gifts"})) return gifts;
    const json* list = reader.Member(root, "gifts", "$", Presence::Required);
    if (list == nullptr || !reader.ExpectArray(*list, "$.gifts")) return gifts;
    if (list->empty() || list->size() > static_cast<std::size_t>(MaximumDailyGifts)) {
        reader.Error("$.gifts", "must hold 1 to " + std::to_string(MaximumDailyGifts) + " gifts, got " +
                                    std::to_string(list->size()));
        // A list that is too long is still read up to the limit, so problems in its first entries
        // are reported in the same run: ten gifts give one length error and eight checked entries.
        if (list->empty()) return gifts;
    }
    const std::size_t checked = std::min(list->size(), static_cast<std::size_t>(MaximumDailyGifts));
    std::map<int, std::size_t> giftOfKnife;
    for (std::size_t index = 0; index < checked; ++index) {
        const std::string path = JsonFieldReader::Index("$.gifts", index);
        const std::size_t errorsBefore = reader.ErrorCount();
        DailyGiftData gift = ReadGift((*list)[index], path, knifeCount, reader);
        // Faulty gifts are kept as well, so a position in the result is the same as in the file.
        gifts.push_back(gift);
        // An entry that just failed may hold a fallback index, which must not be recorded or it
        // could raise a false duplicate.
        if (reader.ErrorCount() != errorsBefore || gift.Kind != DailyGiftKind::Knife) continue;
        // emplace leaves an existing entry alone, so each repeat is reported against the first
        // gift with that knife. If gifts 2 and 5 both give knife 7, the error is placed on gift 5
        // and names gift 2, counting from 0.
        auto [at, added] = giftOfKnife.emplace(gift.KnifeIndex, index);
        if (!added)
            reader.Error(JsonFieldReader::Child(path, "knife"),
                         "knife " + std::to_string(gift.KnifeIndex) + " is already given by gift " +
                             std::to_string(at->second) + "; a second copy would be no gift");
    }
    return gifts;
}
