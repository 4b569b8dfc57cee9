// The slots of a store that comes zeroed from calloc and of which a match writes only the
// first: the slots written (or handed out to be written) since the store was made or last
// cleared all lie below a bound, and a clear zeroes only those. The store's other pages stay
// pages the system has not handed out yet, which no one counts in the program's memory, until
// a slot on them is written. Main-thread data, as the stores are.
#pragma once

#include <cstddef>
#include <cstring>

struct written_slots {
    int end = 0; // every slot from here on is zero
};

// Slot index is written, or handed out to be written.
inline void note_written(written_slots &slots, int index) {
    if (index >= slots.end) slots.end = index + 1;
}

// The store's slots from `from` on zeroed (those below the bound; the others are zero).
template <typename T> void clear_written(T *store, written_slots &slots, int from = 0) {
    if (slots.end <= from) return;
    if (store) std::memset(store + from, 0, static_cast<size_t>(slots.end - from) * sizeof *store);
    slots.end = from;
}
