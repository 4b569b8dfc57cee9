// Turning each fighter's customisation into what the renderer shows. A fighter's folder is
// "custom/<name>" with the fighter's lower-case name: its "item.dat", its images and its
// equipment file. For each body part and joint the loading picks the player's own image, the
// default set in "custom/vamu", or a two-colour gradient; then the icon, the "dq" and ground
// images, the trails and the flame texture. The images load through the customisation
// import (customs_import.h).
//
// Names come from servers and replays: a fighter's name becomes part of a path only when it
// is a plain name (platform/paths.h); a name that fails is refused with a line on the
// standard error stream, and nothing of that fighter is read or written (its record is
// cleared: it shows the default look). Main thread only.
#pragma once

// The default set every fighter falls back to.
#define CUSTOMS_DEFAULT_SET "custom/vamu"

// The fighter's item file into its record, its ghost slot's ghost colour, its body and joint
// textures, icon, "dq", trails, flame and ground textures. 0, or 1 when the name is refused.
int reload_player_customs(int fighter);

// Textures count := 0, set_player_body for every part, then each joint's bump map and own
// texture (flags of 1 skip them); each own texture found counts one.
void load_player_body_textures(int fighter);

// One part's bump map and texture: the player's own, the default set's when its flag is
// set, the default head, or a gradient from its colours (never for parts 1, 2, 5 and 8).
void set_player_body(int fighter, int part);

// The fighter's built-in colour, its name (as given), and reload_player_customs.
int load_player_custom(int fighter, const char *name);

// Every fighter: with multiplayer 1 the incoming record becomes the fighter's and, when it
// holds anything, its "item.dat"; then reload_player_customs and the ghost slot's ghost and
// timex colours. The incoming records are cleared at the end.
void reload_customs_all_players(int multiplayer);

// After a video reset or a completed download. Offline (not in online play with the game
// server connected): each fighter's built-in colour, name and reload_player_customs.
// Online, only when every fighter has its queue entry: the
// textures again (body and joints, icon, "dq", ground), the item files not read again.
void reload_all_customs();

// "custom/<name>/" made when missing and the fighter's record saved as its "item.dat". 0, or 1
// when the name is refused or the file was not written (the old one kept).
int save_player_items(int fighter);

// The local player's equipment file "custom/<own name>/equipment.dat": written (the folder
// made when missing), and read at the profile's start. 0, or 1.
int save_own_equipment();
int load_own_equipment();

// The interface images, each from "custom/<name>" when "custom/<name>/<image>.tga" exists,
// else from "data/textures"; reload_custom_textures does so for the own name.
void load_custom_textures(const char *name);
void reload_custom_textures();

// The incoming records and the record of every player slot cleared.
void clear_all_customs();

// The providers of the core's customisation slots: a fighter's ground-impact colour and win
// reward (0 for a fighter outside the slots).
int customs_ground_impact_color(int fighter);
int customs_win_reward(int fighter);
