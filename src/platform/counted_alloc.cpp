/*
 * Passes requests straight to malloc, realloc and free; the old block sizes go unused.
 */
#include "platform/counted_alloc.h"

#include <cstdlib>

void *counted_malloc(size_t size) {
    return std::malloc(size);
}

void *counted_realloc(void *block, size_t, size_t new_size) {
    return std::realloc(block, new_size);
}

void counted_free(void *block, size_t) {
    if (block) std::free(block);
}
