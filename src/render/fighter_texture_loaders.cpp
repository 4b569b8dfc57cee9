/*
 * Fills the texture objects that a fighter already owns, from image files or from generated
 * colours; nothing here creates one. Each loader looks up its object, which also checks the index,
 * then builds a name if the file is named after a body or joint, and ends in load_into, which
 * turns the result into 0 or 1. File names come from the default mod, while the generated
 * gradients use the shapes of the live one.
 */
#include "render/fighter_texture_loaders.h"

#include "core/sim/world.h"
#include "platform/paths.h"
#include "render/render_resources.h"
#include "render/texture.h"

#include <cstdio>

namespace {

constexpr int LEFT_FOOT = 19, RIGHT_FOOT = 20;

// Null stands for an unknown fighter, an index out of range or a missing object, so callers have
// one test to make. The range is checked before the arrays are read.
texture *part_object(int fighter, int part, bool bump) {
    fighter_textures *set = get_fighter_textures(fighter);
    if (!set || part < 0 || part >= BODY_COUNT) return nullptr;
    return bump ? set->part_bump[part] : set->part[part];
}

texture *joint_object(int fighter, int joint, bool bump) {
    fighter_textures *set = get_fighter_textures(fighter);
    if (!set || joint < 0 || joint >= JOINT_COUNT) return nullptr;
    return bump ? set->joint_bump[joint] : set->joint[joint];
}

// The built-in fighter's definition name of a body part or a joint, or null.
const char *part_name(int part) {
    // Row 0 of the default mod names the parts for both fighters, so the expected file names stay
    // the same whatever mod is loaded. The index is not checked here: callers look up the texture
    // object first.
    const body_def *rows = get_default_mod()->body_defs[0];
    return rows ? rows[part].name : nullptr;
}

const char *joint_def_name(int joint) {
    const joint_def *rows = get_default_mod()->joint_defs[0];
    return rows ? rows[joint].name : nullptr;
}

// Accepts a null image or name, which lets callers pass on a failed lookup. The return value is
// inverted: a true texture_load becomes 0.
int load_into(texture *image, const char *directory, const char *name, int flatten) {
    if (!image || !name) return 1;
    return texture_load(image, directory, name, flatten) ? 0 : 1;
}

// "<prefix><name><suffix>" into a name buffer, for the load.
int load_named(texture *image, const char *directory, const char *prefix, const char *name,
               const char *suffix) {
    // A null name must stop here, because printing one with %s is undefined. A joint called "neck"
    // gives "j_neck_bump" for its bump map, and a name too long for the buffer is cut.
    if (!name) return 1;
    char file[TEXTURE_PATH_SIZE];
    std::snprintf(file, sizeof file, "%s%s%s", prefix, name, suffix);
    return load_into(image, directory, file, 0);
}

} // namespace

int load_dq_texture(int fighter, const char *directory, const char *name) {
    fighter_textures *set = get_fighter_textures(fighter);
    return load_into(set ? set->dq : nullptr, directory, name, 0);
}

int load_ground_texture(int fighter, const char *directory, const char *name) {
    fighter_textures *set = get_fighter_textures(fighter);
    return load_into(set ? set->ground : nullptr, directory, name, 1);
}

int load_part_texture(int fighter, int part, const char *directory) {
    texture *image = part_object(fighter, part, false);
    return image ? load_named(image, directory, "", part_name(part), "") : 1;
}

int load_part_image(int fighter, int part, const char *directory, const char *name) {
    return load_into(part_object(fighter, part, false), directory, name, 0);
}

// Writes only the tint field, so it neither loads nor needs an image file.
void tint_part_texture(int fighter, int part, const float rgb[3]) {
    texture *image = part_object(fighter, part, false);
    if (image)
        for (int i = 0; i < 3; ++i) image->tint[i] = rgb[i];
}

int load_part_bump(int fighter, int part, const char *directory) {
    texture *image = part_object(fighter, part, true);
    return image ? load_named(image, directory, "", part_name(part), "_bump") : 1;
}

int load_joint_texture(int fighter, int joint, const char *directory) {
    texture *image = joint_object(fighter, joint, false);
    return image ? load_named(image, directory, "j_", joint_def_name(joint), "") : 1;
}

int load_joint_bump(int fighter, int joint, const char *directory) {
    texture *image = joint_object(fighter, joint, true);
    return image ? load_named(image, directory, "j_", joint_def_name(joint), "_bump") : 1;
}

int load_icon_texture(int fighter, const char *player, const char *directory) {
    fighter_textures *set = get_fighter_textures(fighter);
    // The name is checked before it is used as a folder, so a rejected one returns 1 without any
    // file being tried.
    if (!set || !check_plain_name(player, MK_PLAIN_NAME_MAX, "player name")) return 1;
    char folder[TEXTURE_PATH_SIZE];
    std::snprintf(folder, sizeof folder, "%s/%s", directory, player);
    return load_into(set->icon, folder, "icon", 0);
}

int make_part_colour_texture(int fighter, int part, const float a[3], const float b[3]) {
    texture *image = part_object(fighter, part, false);
    const mod_definition *live = get_mod_tables();
    // The fighter is range-checked here because it also indexes the live definitions, whose rows
    // can be null.
    if (!image || fighter < 0 || fighter > 1 || !live->body_defs[fighter]) return 1;
    const bool feet = part == LEFT_FOOT || part == RIGHT_FOOT;
    texture_make_gradient(image, a, b, live->body_defs[fighter][part].shape, feet);
    return 0;
}

int make_split_colour_texture(int fighter, const float a[3], const float b[3]) {
    fighter_textures *set = get_fighter_textures(fighter);
    if (!set || !set->split_colour) return 1;
    texture_make_split(set->split_colour, a, b);
    return 0;
}
