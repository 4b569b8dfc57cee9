/*
 * Keeps the smallest key at slot 0 of a binary tree laid out in an array, slot i's parent being (i
 * - 1) / 2: push sifts a new leaf up, pop sifts the last leaf down from the root.
 */
#include "core/base/minheap.h"

#include <utility>

int minheap_push(minheap &heap, float key, void *item) {
    if (heap.count >= MINHEAP_CAPACITY) return 1;
    minheap_entry *e = heap.entries;
    int i = heap.count++;
    e[i] = {key, item};
    while (i > 0 && e[i].key < e[(i - 1) / 2].key) {
        std::swap(e[i], e[(i - 1) / 2]);
        i = (i - 1) / 2;
    }
    return 0;
}

void *minheap_pop(minheap &heap) {
    minheap_entry *e = heap.entries;
    void *item = e[0].item;
    if (heap.count <= 0) return item;
    int remaining = --heap.count;
    if (remaining > 0) {
        e[0] = e[remaining];
        int i = 0;
        for (;;) {
            int child = 2 * i + 1;
            if (child >= remaining) break;
            // The smaller child must rise, since it becomes its sibling's parent: of keys 5 and 3,
            // 3 goes up.
            if (child + 1 < remaining && e[child + 1].key < e[child].key) ++child;
            if (!(e[i].key > e[child].key)) break;
            std::swap(e[i], e[child]);
            i = child;
        }
    }
    return item;
}
