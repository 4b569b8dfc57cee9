// The scripts' named textures: 128 slots, each a texture and the name (a path) it was loaded
// by. Loading a name already held answers its slot; another name takes the first free slot and
// reads the file by exactly that path as a TGA image (lower-cased, without its "[tag]"; no
// extension added, no PNG tried). When every slot is taken the load prints "Texture slots
// full\n" and answers TEXTURE_SLOT_NONE, so no script ever draws another's texture. A slot's
// texture counts as loaded only when its file loaded. The names outlive a video reset:
// free_texture_slots releases the textures and reload_texture_slots reads them again. One
// instance, made by create_texture_slots; without it nothing loads. Main thread, GL context.
#pragma once

struct texture;

enum { TEXTURE_SLOT_COUNT = 128, TEXTURE_SLOT_NONE = -1, TEXTURE_SLOT_NAME_SIZE = 256 };

struct texture_slots {
    texture *images[TEXTURE_SLOT_COUNT]; // null = free
    char names[TEXTURE_SLOT_COUNT][TEXTURE_SLOT_NAME_SIZE];
};

// The instance, cleared (it becomes the one the functions below use), or null when memory
// is short; destroy releases the textures it still holds and the instance.
texture_slots *create_texture_slots();
void destroy_texture_slots(texture_slots *slots);

// A new texture loaded from exactly path as a TGA image; loaded only when the file loaded.
texture *texture_init_from_file(const char *path);

// The slot of name (kept to 255 characters), or TEXTURE_SLOT_NONE.
int load_texture_slot(const char *name);
// Slot n's texture, or null (free, or n above 127).
texture *get_texture_slot(unsigned n);
// Releases slot n's texture and its name (nothing for n above 127).
void free_texture_slot(unsigned n);
// Releases every texture and keeps the names.
void free_texture_slots();
// A texture again for every named slot.
void reload_texture_slots();
