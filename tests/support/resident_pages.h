// Which pages of a block of memory the system has handed out to the process so far: a page
// of memory from calloc is handed out when it is first written, so a store whose pages are
// not resident was never written there.
#pragma once

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

// The share of the whole pages within [begin, end) that are resident; -1 when the range holds
// no whole page or the system cannot tell.
inline double resident_share(const void *begin, const void *end) {
    const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) / page * page;
    uintptr_t last = reinterpret_cast<uintptr_t>(end) / page * page;
    if (last <= first) return -1;
    std::vector<unsigned char> pages((last - first) / page);
    if (mincore(reinterpret_cast<void *>(first), last - first, pages.data()) != 0) return -1;
    size_t resident = 0;
    for (unsigned char p : pages) resident += p & 1;
    return static_cast<double>(resident) / static_cast<double>(pages.size());
}

// From here on every block of 1 MB or more has pages of its own, given back when it is freed,
// as the program's stores have: otherwise a store made after a test freed another would reuse
// that memory, written through already. For a static initializer of the test file, so that
// it holds before the first store is made.
inline int give_large_blocks_own_pages() {
    return mallopt(M_MMAP_THRESHOLD, 1 << 20);
}
