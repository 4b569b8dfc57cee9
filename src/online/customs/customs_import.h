// The customisation loading's import: the renderer's loaders of a fighter's images into its
// texture objects, its generated colour textures, the trails' and flames' loaders and the
// interface images, one table that the program's wiring fills. Every slot is always callable:
// until something is installed a loader fails (1) and the others do nothing, so without a
// window the loading still reads the files and picks what it would load. Main thread only.
#pragma once

struct customs_import_seam {
    // Each 0 when it loaded, 1 when it failed (no such file, or no texture object).
    int (*load_part_texture)(int fighter, int part, const char *directory);
    int (*load_part_bump)(int fighter, int part, const char *directory);
    int (*load_joint_texture)(int fighter, int joint, const char *directory);
    int (*load_joint_bump)(int fighter, int joint, const char *directory);
    // The image "<directory>/<player>/icon".
    int (*load_icon_texture)(int fighter, const char *player, const char *directory);
    int (*load_dq_texture)(int fighter, const char *directory, const char *name);
    int (*load_ground_texture)(int fighter, const char *directory, const char *name);
    // The part's two-colour gradient, and the fighter's split-colour texture (RGB colours).
    int (*make_part_colour_texture)(int fighter, int part, const float a[3], const float b[3]);
    int (*make_split_colour_texture)(int fighter, const float a[3], const float b[3]);
    // The fighter's limb trails and its flame texture from its customisation.
    void (*load_player_trails)(int fighter);
    void (*load_flame_texture)(int fighter);
    // Interface image index's file name, or null past the last one or when it has no object;
    // and its image loaded again from directory.
    const char *(*interface_image_name)(int index);
    int (*load_interface_image)(int index, const char *directory);
};

extern customs_import_seam customs_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_customs_import(const customs_import_seam *table);
