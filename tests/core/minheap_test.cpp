/*
 * Checks that the heap gives its items back in ascending key order, refuses a push when full and
 * returns null when empty, with count right throughout. A push takes a key and a pointer and
 * returns 0 on success; a pop returns just the pointer, so the tests recognise an item by its
 * address. The larger tests point each item at its own key and compare the pops with a sorted
 * list.
 */
#include "core/base/minheap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

TEST(Minheap, PopsInKeyOrder) {
    minheap heap;
    int one = 1, two = 2, three = 3;
    ASSERT_EQ(minheap_push(heap, 3, &three), 0);
    ASSERT_EQ(minheap_push(heap, 1, &one), 0);
    ASSERT_EQ(minheap_push(heap, 2, &two), 0);
    EXPECT_EQ(heap.count, 3);
    EXPECT_EQ(minheap_pop(heap), &one);
    EXPECT_EQ(minheap_pop(heap), &two);
    EXPECT_EQ(minheap_pop(heap), &three);
    EXPECT_EQ(heap.count, 0);
}

// A full heap of random keys (with many ties in the narrow ranges) comes out as std::sort
// orders the keys, and every item comes out once with its own key.
TEST(Minheap, FullHeapDrainsInSortedOrder) {
    // Keys are halves of whole numbers, which a float holds exactly. Range 4 draws from -4 to 4,
    // only nine different keys, so ties are certain once more than nine are pushed.
    const float ranges[] = {1e6f, 100.0f, 4.0f};
    std::mt19937 random(512);
    for (float range : ranges) {
        SCOPED_TRACE(range);
        std::uniform_int_distribution<int> draw(-static_cast<int>(range), static_cast<int>(range));
        // Sized once and never grown, as the heap holds pointers into it.
        std::vector<float> keys(MINHEAP_CAPACITY);
        auto heap = std::make_unique<minheap>();
        for (int i = 0; i < MINHEAP_CAPACITY; ++i) {
            keys[i] = draw(random) * 0.5f;
            ASSERT_EQ(minheap_push(*heap, keys[i], &keys[i]), 0);
        }
        // Sorted in a copy, since moving the keys themselves would change what the heap's pointers
        // refer to.
        std::vector<float> sorted = keys;
        std::sort(sorted.begin(), sorted.end());
        std::vector<bool> seen(MINHEAP_CAPACITY);
        for (int i = 0; i < MINHEAP_CAPACITY; ++i) {
            auto *item = static_cast<float *>(minheap_pop(*heap));
            // The bounds are checked before the item is read, which also stops a null pop here.
            ASSERT_GE(item, keys.data());
            ASSERT_LT(item, keys.data() + MINHEAP_CAPACITY);
            EXPECT_FALSE(seen[item - keys.data()]) << "item popped twice";
            seen[item - keys.data()] = true;
            EXPECT_EQ(*item, sorted[i]) << "pop " << i;
            EXPECT_EQ(heap->count, MINHEAP_CAPACITY - 1 - i);
        }
    }
}

TEST(Minheap, PushOnFullHeapIsRefusedAndChangesNothing) {
    auto heap = std::make_unique<minheap>();
    // Only the addresses are used, so the values stay unset.
    int items[MINHEAP_CAPACITY + 1];
    for (int i = 0; i < MINHEAP_CAPACITY; ++i)
        ASSERT_EQ(minheap_push(*heap, static_cast<float>(i + 1), &items[i]), 0);
    // The refused key would have become the new minimum.
    EXPECT_NE(minheap_push(*heap, -1, &items[MINHEAP_CAPACITY]), 0);
    EXPECT_EQ(heap->count, MINHEAP_CAPACITY);
    for (int i = 0; i < MINHEAP_CAPACITY; ++i) ASSERT_EQ(minheap_pop(*heap), &items[i]);
    // Room again after a pop.
    EXPECT_EQ(minheap_push(*heap, 0, &items[0]), 0);
}

TEST(Minheap, PopOnEmptyHeapLeavesTheCount) {
    minheap heap;
    EXPECT_EQ(minheap_pop(heap), nullptr);
    EXPECT_EQ(heap.count, 0);
    int item;
    minheap_push(heap, 7, &item);
    minheap_pop(heap);
    // One pop too many: a count that fell to -1 here would be 0 after the next push, not 1.
    minheap_pop(heap);
    EXPECT_EQ(heap.count, 0);
    minheap_push(heap, 2, &item);
    EXPECT_EQ(heap.count, 1);
}

// Pushes and pops interleaved keep the heap order.
TEST(Minheap, InterleavedUseMatchesASortedList) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> key(-1, 1);
    auto heap = std::make_unique<minheap>();
    std::vector<float> keys(4000);
    std::vector<float> reference;
    size_t next = 0;
    for (int step = 0; step < 4000; ++step) {
        // An empty heap must push and a full one must pop; otherwise two of three steps push, so
        // the heap tends to grow while pops keep coming in between.
        bool push = heap->count == 0 || (heap->count < MINHEAP_CAPACITY && random() % 3 != 0);
        if (push) {
            keys[next] = key(random);
            ASSERT_EQ(minheap_push(*heap, keys[next], &keys[next]), 0);
            // Inserting at the upper bound keeps the list ascending, so its front is the key the
            // next pop must give.
            reference.insert(std::upper_bound(reference.begin(), reference.end(), keys[next]),
                             keys[next]);
            ++next;
        } else {
            EXPECT_EQ(*static_cast<float *>(minheap_pop(*heap)), reference.front());
            reference.erase(reference.begin());
        }
        ASSERT_EQ(heap->count, static_cast<int>(reference.size()));
    }
}

} // namespace
