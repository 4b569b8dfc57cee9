// The physics engine's allocation hooks (installed with dSetAllocHandler, dSetReAllocHandler
// and dSetFreeHandler when the world is first built). They call the system allocator.
#pragma once

#include <cstddef>

void *counted_malloc(size_t size);

// Resizes block (of old_size bytes) to new_size bytes.
void *counted_realloc(void *block, size_t old_size, size_t new_size);

// Frees block (of size bytes); a null block is ignored.
void counted_free(void *block, size_t size);
