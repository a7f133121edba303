/*
 * Produces the shop's settings and its pages of knife indices, either from the parsed JSON or, as
 * a default, straight from the knife catalogue. Reading reports problems through the reader and
 * mostly carries on, so one pass can report many mistakes and the returned shop may be partial.
 * Knives are checked as they are met, for range, repetition and the right tab; a last pass over
 * the catalogue finds those that were never placed.
 */
#include "content/ShopFile.h"

#include <array>
#include <map>
#include <string>
#include <string_view>

using nlohmann::json;

namespace {

// The order must match the numeric values of a knife's Section, because that value is cast to an
// index into this array and into the shop's pages.
constexpr std::array<std::string_view, 3> SectionNames = {"common", "reward", "lottery"};
constexpr int MaximumPrice = 1000000;
constexpr int MaximumShowings = 20;
constexpr double MaximumAnimationSeconds = 10;
constexpr double MaximumSnapSeconds = 2;

// The index is not checked here, so callers must pass one that lies within the catalogue.
std::string KnifeName(const std::vector<KnifeLook>& knives, int index) {
    return "knife " + std::to_string(index) + " (\"" + knives[std::size_t(index)].Name + "\")";
}

}  // namespace

ShopContent DefaultShop(const std::vector<KnifeLook>& knives) {
    ShopContent shop;
    for (std::size_t index = 0; index < knives.size(); ++index) {
        auto& pages = shop.Pages[static_cast<std::size_t>(knives[index].Section)];
        // A page is opened only when a knife needs it, so a section without knives gets no page,
        // and one knife over the limit starts a second page. Catalogue order is kept within each
        // section.
        if (pages.empty() || pages.back().size() == std::size_t(MaximumKnivesPerPage)) pages.emplace_back();
        pages.back().push_back(int(index));
    }
    return shop;
}

ShopContent ReadShopFile(const json& root, const std::vector<KnifeLook>* knives, JsonFieldReader& reader) {
    ShopContent shop;
    if (!reader.ExpectObject(root, "$", {"price", "showings", "animationDuration", "snapDuration", "sections"})) {
        return shop;
    }
    shop.Price = reader.Int(root, "price", "$", 1, MaximumPrice, shop.Price, Presence::Required);
    shop.Showings = reader.Int(root, "showings", "$", 0, MaximumShowings, shop.Showings, Presence::Required);
    shop.AnimationDuration = reader.Float(root, "animationDuration", "$", 0.0, MaximumAnimationSeconds,
                                          shop.AnimationDuration, Presence::Required);
    shop.SnapDuration =
        reader.Float(root, "snapDuration", "$", 0.0, MaximumSnapSeconds, shop.SnapDuration, Presence::Required);

    const json* sections = reader.Member(root, "sections", "$", Presence::Required);
    if (sections == nullptr || !reader.ExpectObject(*sections, "$.sections", {"common", "reward", "lottery"})) {
        return shop;
    }
    // Without a catalogue there is no real count, so a large constant stands in: indices from 0 to
    // 999999 pass, and the tab and missing-knife checks are skipped.
    const int knifeCount = knives ? int(knives->size()) : MaximumPrice;
    // Where each knife was first met, to name it when it comes again.
    std::map<int, std::string> placed;
    // Cleared when some of the layout could not be read, since a knife listed there would
    // otherwise be reported as missing as well.
    bool complete = true;
    for (std::size_t section = 0; section < SectionNames.size(); ++section) {
        const std::string sectionPath = JsonFieldReader::Child("$.sections", SectionNames[section]);
        const json* pages = reader.Member(*sections, SectionNames[section], "$.sections", Presence::Required);
        if (pages == nullptr || !reader.ExpectArray(*pages, sectionPath)) {
            complete = false;
            continue;
        }
        if (pages->empty() || pages->size() > std::size_t(MaximumPagesPerTab)) {
            reader.Error(sectionPath, "must hold 1 to " + std::to_string(MaximumPagesPerTab) + " pages, got " +
                                          std::to_string(pages->size()));
            // Its knives' absence is that one problem, not one each.
            complete = false;
        }
        // Surplus pages are reported above but not read; the pages within the limit still get
        // their full checks.
        const std::size_t pageCount = std::min(pages->size(), std::size_t(MaximumPagesPerTab));
        for (std::size_t page = 0; page < pageCount; ++page) {
            const std::string pagePath = JsonFieldReader::Index(sectionPath, page);
            const json& items = (*pages)[page];
            // The page is added before its type is checked, so page numbers in the result stay in
            // step with the JSON; an entry that is not an array leaves an empty page.
            std::vector<int>& read = shop.Pages[section].emplace_back();
            if (!reader.ExpectArray(items, pagePath)) {
                complete = false;
                continue;
            }
            if (items.empty() || items.size() > std::size_t(MaximumKnivesPerPage)) {
                reader.Error(pagePath, "a page holds 1 to " + std::to_string(MaximumKnivesPerPage) + " knives, got " +
                                           std::to_string(items.size()));
            }
            const std::size_t itemCount = std::min(items.size(), std::size_t(MaximumKnivesPerPage));
            for (std::size_t item = 0; item < itemCount; ++item) {
                const std::string itemPath = JsonFieldReader::Index(pagePath, item);
                const auto index = reader.IntValue(items[item], itemPath, 0, knifeCount - 1);
                if (!index) {
                    complete = false;
                    continue;
                }
                // An existing key is left untouched by emplace, so on a repeat `at` still holds
                // the first place. A knife listed under common and again under reward is reported
                // at reward, with the common path in the message, and stays only on the common
                // page.
                auto [at, fresh] = placed.emplace(*index, itemPath);
                if (!fresh) {
                    reader.Error(itemPath, "knife " + std::to_string(*index) + " is already at " + at->second +
                                               "; each knife is on one page only");
                    continue;
                }
                // Stored before the tab check, so a knife on the wrong tab stays where the file
                // put it and counts as placed, giving one error and not a second for being
                // missing.
                read.push_back(*index);
                if (knives) {
                    const auto expected = static_cast<std::size_t>((*knives)[std::size_t(*index)].Section);
                    if (expected != section) {
                        reader.Error(itemPath, KnifeName(*knives, *index) + " is in section \"" +
                                                   std::string(SectionNames[expected]) +
                                                   "\" in knives.json, so it belongs on that tab, not on \"" +
                                                   std::string(SectionNames[section]) + "\"");
                    }
                }
            }
        }
    }
    // A knife on no page could never be seen, selected or bought.
    if (knives && complete) {
        for (int index = 0; index < knifeCount; ++index) {
            if (!placed.contains(index)) {
                // The error is filed under the tab where the knife belongs, as it has no place of
                // its own. With three knives and only 0 and 2 placed, knife 1 is reported.
                reader.Error(
                    "$.sections." +
                        std::string(SectionNames[static_cast<std::size_t>((*knives)[std::size_t(index)].Section)]),
                    KnifeName(*knives, index) +
                        " is on no page; every knife of knives.json must be in the "
                        "shop once");
            }
        }
    }
    return shop;
}
