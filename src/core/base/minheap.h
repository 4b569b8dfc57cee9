// A fixed-size binary min-heap of (key, item) pairs: the renderer picks its occluders with it.
#pragma once

#include <cstdint>

constexpr int MINHEAP_CAPACITY = 512;

struct minheap_entry {
    float key;
    void *item;
};

struct minheap {
    minheap_entry entries[MINHEAP_CAPACITY] = {};
    int32_t count = 0;
};

// Adds item under key. Returns 0, or nonzero (and changes nothing) when the heap is full.
int minheap_push(minheap &heap, float key, void *item);
// Removes and returns the item of the smallest key. On an empty heap it returns the root slot's
// item and leaves the heap as it is: test count first.
void *minheap_pop(minheap &heap);
