/*
 * Keeps a fixed table of textures keyed by the path they were read from, reached through one
 * file-level pointer that create_texture_slots sets. A name and its texture live separately: the
 * name reserves the slot even while the texture is released, which is what lets a reload fill the
 * same slot numbers again.
 */
#include "render/texture_slots.h"

#include "platform/string_util.h"
#include "render/texture.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

texture_slots *slots = nullptr;

void release(int n) {
    texture_destroy(slots->images[n]);
    slots->images[n] = nullptr;
}

} // namespace

texture_slots *create_texture_slots() {
    slots = new (std::nothrow) texture_slots{};
    return slots;
}

void destroy_texture_slots(texture_slots *instance) {
    if (!instance) return;
    if (instance == slots) {
        // This works through the file-level pointer, so it has to run before that pointer is
        // cleared and the instance deleted.
        free_texture_slots();
        slots = nullptr;
    }
    delete instance;
}

texture *texture_init_from_file(const char *path) {
    texture *image = texture_init();
    if (image)
        image->loaded = load_tga_texture(image->gl_name, path, &image->width, &image->height,
                                         &image->bits, 0) == 0;
    return image;
}

int load_texture_slot(const char *name) {
    if (!slots) return TEXTURE_SLOT_NONE;
    char kept[TEXTURE_SLOT_NAME_SIZE];
    // Cut before the comparison, so a name longer than 255 characters still matches its equally
    // cut stored copy.
    n_strncpyz(kept, name, sizeof kept);
    for (int n = 0; n < TEXTURE_SLOT_COUNT; ++n)
        if (slots->names[n][0] && std::strcmp(slots->names[n], kept) == 0) return n;
    // A slot is free when it holds neither a texture nor a name waiting for its reload.
    for (int n = 0; n < TEXTURE_SLOT_COUNT; ++n) {
        if (slots->images[n] || slots->names[n][0]) continue;
        slots->images[n] = texture_init_from_file(kept);
        // The name is kept even when the file failed to load, so a repeated request answers this
        // slot without reading the file again.
        std::memcpy(slots->names[n], kept, sizeof kept);
        return n;
    }
    std::fputs("Texture slots full\n", stderr);
    return TEXTURE_SLOT_NONE;
}

texture *get_texture_slot(unsigned n) {
    // TEXTURE_SLOT_NONE passed as n turns from -1 into the largest unsigned value, so it fails the
    // range test and gives null.
    return slots && n < TEXTURE_SLOT_COUNT ? slots->images[n] : nullptr;
}

void free_texture_slot(unsigned n) {
    if (!slots || n >= TEXTURE_SLOT_COUNT) return;
    release(static_cast<int>(n));
    slots->names[n][0] = '\0';
}

void free_texture_slots() {
    if (!slots) return;
    for (int n = 0; n < TEXTURE_SLOT_COUNT; ++n) release(n);
}

void reload_texture_slots() {
    if (!slots) return;
    for (int n = 0; n < TEXTURE_SLOT_COUNT; ++n) {
        if (!slots->names[n][0]) continue;
        release(n);
        slots->images[n] = texture_init_from_file(slots->names[n]);
    }
}
