/*
 * Checks that a handle stays tied to the one value it was issued for, even when its slot is freed
 * and filled again. A handle pairs a slot index with a generation, and the generation tells an old
 * handle from the new occupant of the same slot. The tests also fix the order of reuse, the order
 * of visiting and the packing of a handle into one key.
 */
#include "platform/SlotMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using platform::SlotHandle;
using platform::SlotMap;

TEST(SlotMap, AnOldHandleNeverResolvesToTheOccupantThatReusedItsSlot) {
    SlotMap<std::string> map;
    const SlotHandle first = map.Insert("first");
    map.Erase(first);
    const SlotHandle second = map.Insert("second");

    // Without the reuse of the slot the checks below would prove nothing, so the test stops here
    // if it fails.
    ASSERT_EQ(second.index, first.index) << "the freed slot is reused";
    EXPECT_NE(second, first);
    EXPECT_EQ(map.Resolve(first), nullptr);
    EXPECT_FALSE(map.Erase(first)) << "erasing through a stale handle leaves the new occupant alone";
    ASSERT_NE(map.Resolve(second), nullptr);
    EXPECT_EQ(*map.Resolve(second), "second");
    EXPECT_EQ(map.Size(), 1u);
}

TEST(SlotMap, EmptyAndNeverIssuedHandlesResolveToNothing) {
    SlotMap<int> map;
    map.Insert(7);
    // In turn: the default handle, generation zero on a live slot, a generation that the live slot
    // does not have, and an index past the single slot.
    const std::vector<SlotHandle> handles{{}, {0, 0}, {0, 2}, {5, 1}};
    for (const SlotHandle& handle : handles) {
        EXPECT_EQ(map.Resolve(handle), nullptr) << handle.index << "/" << handle.generation;
        EXPECT_FALSE(map.Erase(handle));
    }
    EXPECT_FALSE(SlotHandle{});
    EXPECT_EQ(map.Size(), 1u);
}

TEST(SlotMap, GenerationsWrapPastTheLastValueToOneNeverZero) {
    // Starting just below the largest generation brings the wrap within reach: round 0 gets
    // UINT32_MAX - 1, round 1 UINT32_MAX, round 2 wraps to 1 and round 3 gets 2.
    SlotMap<int> map(UINT32_MAX - 1);
    std::vector<SlotHandle> issued;
    for (int round = 0; round < 4; ++round) {
        const SlotHandle handle = map.Insert(round);
        issued.push_back(handle);
        ASSERT_EQ(handle.index, 0u);
        ASSERT_NE(handle.generation, 0u) << "round " << round;
        EXPECT_TRUE(handle);
        EXPECT_EQ(*map.Resolve(handle), round);
        // Erasing frees slot 0, so the next round lands in it again with the following generation.
        map.Erase(handle);
    }
    const std::vector<std::uint32_t> expected{UINT32_MAX - 1, UINT32_MAX, 1, 2};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(issued[i].generation, expected[i]) << i;
    for (const SlotHandle& handle : issued) EXPECT_EQ(map.Resolve(handle), nullptr);
}

TEST(SlotMap, FreedSlotsAreReusedLatestFirstAndLiveOnesAreVisitedInSlotOrder) {
    SlotMap<int> map;
    std::vector<SlotHandle> handles;
    for (int value = 0; value < 5; ++value) handles.push_back(map.Insert(value));
    map.Erase(handles[1]);
    map.Erase(handles[3]);

    // Slot 1 was freed before slot 3, so 3 is filled first, then 1; with no free slot left, the
    // third value opens slot 5.
    EXPECT_EQ(map.Insert(30).index, 3u);
    EXPECT_EQ(map.Insert(10).index, 1u);
    EXPECT_EQ(map.Insert(50).index, 5u) << "a new slot only once the free ones are used";
    EXPECT_EQ(map.SlotCount(), 6u);

    std::vector<int> visited;
    for (int value : map.Values()) visited.push_back(value);
    EXPECT_EQ(visited, (std::vector<int>{0, 10, 2, 30, 4, 50}));

    map.Clear();
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_TRUE(map.Values().begin() == map.Values().end());
    // Clear makes handles stale too: those of slots 0, 2 and 4 were still live until then.
    for (const SlotHandle& handle : handles) EXPECT_EQ(map.Resolve(handle), nullptr);
}

TEST(SlotHandle, KeyTellsApartHandlesThatDifferInEitherHalf) {
    // Swapped pairs such as {0, 1} and {1, 0} would collide if the key merely added or xored the
    // halves.
    const std::vector<SlotHandle> handles{{0, 1}, {1, 0}, {1, 1}, {0, 2}, {2, 1}, {UINT32_MAX, 1}, {1, UINT32_MAX}};
    std::unordered_set<std::uint64_t> keys;
    for (const SlotHandle& handle : handles) keys.insert(handle.Key());
    EXPECT_EQ(keys.size(), handles.size());
    // The index fills the upper 32 bits, the generation the lower 32.
    EXPECT_EQ((SlotHandle{3, 9}.Key()), (std::uint64_t(3) << 32 | 9));
}

}  // namespace
