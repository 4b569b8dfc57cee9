/*
 * Brings a fighter's looks from "custom/<name>" into his player slot and textures, and writes his
 * items and equipment back. A full reload reads item.dat into slot->customs first, because the
 * image steps take their flags and colours from there. Each fighter step goes through
 * fighter_folder, so an index out of range or a refused name never becomes a path. Image work is
 * handed to the customs_import hooks, and the functions here choose the folder, the fallback and
 * the order.
 */
#include "online/customs/custom_loading.h"

#include "core/base/named_colors.h"
#include "core/content/players.h"
#include "core/match/online_flow.h"
#include "core/state/seams.h"
#include "online/customs/customs_files.h"
#include "online/customs/customs_import.h"
#include "platform/dirs.h"
#include "platform/paths.h"
#include "platform/string_util.h"

#include <cstdio>
#include <cstring>

namespace {

enum { HEAD = 0, FOLDER_SIZE = 64, FILE_PATH_SIZE = 128 };

// The built-in colour index of each player slot.
constexpr int builtin_colors[PLAYER_SLOT_COUNT] = {3, 5, 10, 6};

// Parts that never get a gradient texture.
bool keeps_plain_colour(int part) {
    return part == 1 || part == 2 || part == 5 || part == 8;
}

// "custom/<name>" into folder when name is a plain name; else the refusal is reported.
bool customs_folder(const char *name, char folder[FOLDER_SIZE]) {
    if (!check_plain_name(name, MK_PLAIN_NAME_MAX, "fighter name")) return false;
    std::snprintf(folder, FOLDER_SIZE, "custom/%s", name);
    return true;
}

// The fighter's slot and folder; null when the fighter is out of range or its name refused.
player_slot *fighter_folder(int fighter, char folder[FOLDER_SIZE]) {
    // The range is tested before get_player is called, and callers must test the result for null
    // before they use folder.
    player_slot *slot = fighter >= 0 && fighter < FIGHTER_COUNT ? get_player(fighter) : nullptr;
    if (!slot || !customs_folder(slot->lower_name, folder)) return nullptr;
    return slot;
}

// Ghost slots follow those of the match's fighters: with 2 fighters in the match, fighter 1 has
// his ghost in slot 3. Callers test the result for null.
player_slot *ghost_slot_of(int fighter) {
    return get_player(match_fighter_count() + fighter);
}

// The icon step: the split-colour texture when both split colours are set, then the icon.
void load_icon(int fighter, player_slot *slot) {
    player_customs &customs = slot->customs;
    // Colour 0 means not set here, so one split colour alone makes no texture.
    if (customs.split_colors[0] && customs.split_colors[1]) {
        float a[3], b[3];
        get_color_rgb(customs.split_colors[0], a);
        get_color_rgb(customs.split_colors[1], b);
        customs_import.make_split_colour_texture(fighter, a, b);
    }
    // The flag is true only when the load returned 0, so it also turns off an icon left from an
    // earlier load.
    customs.icon = customs_import.load_icon_texture(fighter, slot->lower_name, "custom") == 0;
}

// Every image of the fighter from its folder: body and joints, icon, "dq", then (when asked)
// the trails and the flame texture, and the ground unless its flag is set.
void load_fighter_images(int fighter, player_slot *slot, const char *folder, bool effects) {
    // Uses slot->customs as it stands and does not read item.dat, so the caller must have filled
    // it.
    load_player_body_textures(fighter);
    load_icon(fighter, slot);
    customs_import.load_dq_texture(fighter, folder, "dq");
    if (effects) {
        customs_import.load_player_trails(fighter);
        customs_import.load_flame_texture(fighter);
    }
    if (slot->customs.ground_texture_flag == 0)
        customs_import.load_ground_texture(fighter, folder, "ground");
}

void take_builtin_color(int fighter, player_slot *slot) {
    slot->color_index = builtin_colors[fighter];
    slot->display_color_index = builtin_colors[fighter];
}

// The local player's folder name: the nickname without its tag, in lower case.
void own_name(char name[PLAYER_NAME_SIZE]) {
    char tag[PLAYER_NAME_SIZE];
    parse_user_name(core_account.nickname(), PLAYER_NAME_SIZE, tag, name);
}

} // namespace

int reload_player_customs(int fighter) {
    char folder[FOLDER_SIZE], path[FILE_PATH_SIZE];
    player_slot *slot = fighter_folder(fighter, folder);
    if (!slot) {
        if (fighter >= 0 && fighter < FIGHTER_COUNT)
            std::memset(&get_player(fighter)->customs, 0, sizeof(player_customs));
        return 1;
    }
    std::snprintf(path, sizeof path, "%s/item.dat", folder);
    // Must come before the images: the texture flags, split colours and gradient colours they use
    // are read here.
    load_customs(path, &slot->customs);
    if (player_slot *ghost = ghost_slot_of(fighter))
        ghost->customs.ghost_color = slot->customs.ghost_color;
    load_fighter_images(fighter, slot, folder, true);
    return 0;
}

void load_player_body_textures(int fighter) {
    char folder[FOLDER_SIZE];
    player_slot *slot = fighter_folder(fighter, folder);
    if (!slot) return;
    // The count starts again here because set_player_body only adds to it; the joints that load
    // are added below.
    slot->body_texture = 0;
    for (int part = 0; part < BODY_COUNT; ++part) set_player_body(fighter, part);
    const player_customs &customs = slot->customs;
    for (int joint = 0; joint < JOINT_COUNT; ++joint) {
        if (customs.joint_bump_flags[joint] != 1)
            customs_import.load_joint_bump(fighter, joint, folder);
        if (customs.joint_texture_flags[joint] != 1 &&
            customs_import.load_joint_texture(fighter, joint, folder) == 0)
            ++slot->body_texture;
    }
}

// Picks the texture of one part in steps: the default set when its flag is set, else the fighter's
// own file, else the default for the head or a gradient for other parts. Only an own file, or the
// default head standing in for a missing one, adds to body_texture.
void set_player_body(int fighter, int part) {
    char folder[FOLDER_SIZE];
    player_slot *slot = fighter_folder(fighter, folder);
    if (!slot || part < 0 || part >= BODY_COUNT) return;
    const player_customs &customs = slot->customs;
    // The bump map is chosen by its own flag, so a part can have a default bump map and its own
    // texture.
    customs_import.load_part_bump(fighter, part,
                                  customs.body_bump_flags[part] ? CUSTOMS_DEFAULT_SET : folder);
    if (customs.body_texture_flags[part] == 0) {
        if (customs_import.load_part_texture(fighter, part, folder) == 0) {
            ++slot->body_texture;
            return;
        }
    } else {
        customs_import.load_part_texture(fighter, part, CUSTOMS_DEFAULT_SET);
        return;
    }
    if (part == HEAD) {
        if (customs_import.load_part_texture(fighter, part, CUSTOMS_DEFAULT_SET) == 0)
            ++slot->body_texture;
        else
            std::fprintf(stderr, "set_player_body - corrupt default %s texture\n",
                         slot->lower_name);
        return;
    }
    const int primary = customs.gradient_colors_1[part],
              secondary = customs.gradient_colors_2[part];
    // One colour is enough for a gradient; the other is then looked up as index 0. With both at 0,
    // no texture is made.
    if ((primary || secondary) && !keeps_plain_colour(part)) {
        float a[3], b[3];
        get_color_rgb(primary, a);
        get_color_rgb(secondary, b);
        customs_import.make_part_colour_texture(fighter, part, a, b);
    }
}

int load_player_custom(int fighter, const char *name) {
    player_slot *slot = fighter >= 0 && fighter < FIGHTER_COUNT ? get_player(fighter) : nullptr;
    if (!slot) return 1;
    take_builtin_color(fighter, slot);
    // The name goes in before the reload, which builds its folder from the slot's name.
    set_player_name_raw(fighter, name);
    return reload_player_customs(fighter);
}

void reload_customs_all_players(int multiplayer) {
    for (int fighter = 0; fighter < FIGHTER_COUNT; ++fighter) {
        player_slot *slot = get_player(fighter);
        if (multiplayer == 1) {
            customs_copy_out(fighter, &slot->customs);
            // Saved before the reload below, which reads item.dat again and would otherwise bring
            // back the old items. Customs not marked as loaded are not written, so the file on
            // disk stays.
            if (slot->customs.loaded) save_player_items(fighter);
        }
        reload_player_customs(fighter);
        if (player_slot *ghost = ghost_slot_of(fighter)) {
            // The reload copies this colour only when the folder was accepted. After a refused
            // name the slot is all zero, and this line passes the 0 on to the ghost. timex_color
            // is copied nowhere else here.
            ghost->customs.ghost_color = slot->customs.ghost_color;
            ghost->customs.timex_color = slot->customs.timex_color;
        }
    }
    // Waits until the loop is done, since each pass may still copy customs out.
    customs_clear();
}

void reload_all_customs() {
    // Online play with the game server connected (the game server's is_multiplayer_connected,
    // which lies above this folder, asks the same).
    if (!game_server_connected()) {
        for (int fighter = 0; fighter < FIGHTER_COUNT; ++fighter) {
            player_slot *slot = get_player(fighter);
            take_builtin_color(fighter, slot);
            set_player_name_raw(fighter, slot->name);
            reload_player_customs(fighter);
        }
        return;
    }
    // While connected, nothing is reloaded until all fighters are there. Then only images are
    // loaded again, from the customs already in the slots: item.dat, names and colours are not
    // touched, and trails and flames are left out.
    if (!have_all_fighters()) return;
    for (int fighter = 0; fighter < FIGHTER_COUNT; ++fighter) {
        char folder[FOLDER_SIZE];
        if (player_slot *slot = fighter_folder(fighter, folder))
            load_fighter_images(fighter, slot, folder, false);
    }
}

int save_player_items(int fighter) {
    char folder[FOLDER_SIZE], path[FILE_PATH_SIZE];
    player_slot *slot = fighter_folder(fighter, folder);
    if (!slot) return 1;
    std::snprintf(path, sizeof path, "%s/item.dat", folder);
    // The fighter's folder may not exist yet, so it is made before the file is written.
    if (make_parent_dirs(path) != 0) return 1;
    return save_customs(path, &slot->customs);
}

namespace {

// "custom/<own name>/equipment.dat" into path; false when the own name is refused.
bool own_equipment_path(char path[FILE_PATH_SIZE]) {
    char name[PLAYER_NAME_SIZE], folder[FOLDER_SIZE];
    own_name(name);
    // The empty name is tested first, so that having nobody logged in is not reported as a refused
    // fighter name.
    if (!name[0] || !customs_folder(name, folder)) return false; // nobody logged in
    std::snprintf(path, FILE_PATH_SIZE, "%s/equipment.dat", folder);
    return true;
}

} // namespace

int save_own_equipment() {
    char path[FILE_PATH_SIZE];
    if (!own_equipment_path(path) || make_parent_dirs(path) != 0) return 1;
    return write_equipment_file(path);
}

int load_own_equipment() {
    char path[FILE_PATH_SIZE];
    if (!own_equipment_path(path)) return 1;
    // Any failure code of the reader becomes 1.
    return read_equipment_file(path) == 0 ? 0 : 1;
}

void load_custom_textures(const char *name) {
    char folder[FOLDER_SIZE];
    const bool own_folder = name && name[0] && customs_folder(name, folder);
    // The index runs until interface_image_name gives null. The folder is chosen for each image by
    // itself, so a player with only some files gets the rest from "data/textures".
    for (int i = 0; const char *image = customs_import.interface_image_name(i); ++i) {
        char tga[FILE_PATH_SIZE] = "";
        if (own_folder) std::snprintf(tga, sizeof tga, "%s/%s.tga", folder, image);
        customs_import.load_interface_image(i, own_folder && file_exists(tga) ? folder
                                                                              : "data/textures");
    }
}

void reload_custom_textures() {
    char name[PLAYER_NAME_SIZE];
    own_name(name);
    // With nobody logged in the name is empty, and each image comes from the default folder.
    load_custom_textures(name);
}

void clear_all_customs() {
    customs_clear();
    // Covers the whole slot range, ghosts included, where the reloads stop at FIGHTER_COUNT. Files
    // on disk are not touched.
    for (int i = 0; i < PLAYER_SLOT_COUNT; ++i)
        std::memset(&get_player(i)->customs, 0, sizeof(player_customs));
}

int customs_ground_impact_color(int fighter) {
    const player_slot *slot = get_player(fighter);
    // A fighter without a slot gives 0, so callers need no test of their own.
    return slot ? slot->customs.ground_impact_color : 0;
}

int customs_win_reward(int fighter) {
    const player_slot *slot = get_player(fighter);
    return slot ? slot->customs.win_reward : 0;
}
