// The fighter drawing passes of the fixed-function frame: the floor shadows, the fighters
// with their joints coloured by joint state, damage and bruising, and the translucent ghosts
// with the environment objects' hinges. Every shape goes through draw_geom_by_class or the
// object drawers, so on the shader path the same passes fill the draw list. Slots are player
// slots 0..3; a slot that was not built draws nothing.
//
// The options "vamu" and "uke" hide fighter 0 and the other fighters: a hidden fighter loses
// its joints, and its bodies too unless it is fighter 0 while its slot is enabled. In camera
// mode 1 fighter 0's head and neck are not drawn (its own eyes look out of them), in mode 2
// fighter 1's, in every pass. Bruises fade while the world runs (neither waiting for input
// nor previewing a ghost), once per drawn frame: bodies by 0.99, joints by 0.95.
//
// The main pass keeps the highest body and the fastest body of the frame and of the match
// (heights are a body's z, speeds its squared linear speed). Main thread only.
#pragma once

struct game_state;

struct top_record {
    double value;
    int player, body;
};
enum top_record_id {
    FRAME_TOP_HEIGHT = 0, // reset at the start of every main pass
    FRAME_TOP_SPEED,
    BEST_TOP_HEIGHT, // kept across frames until clear_best_top_records
    BEST_TOP_SPEED,
    TOP_RECORD_COUNT
};
const top_record *get_top_record(int id); // null outside the ids
// Forgets the match's best height and speed (a new game, a turn reset).
void clear_best_top_records();

// The shadow pass: outside online play (or in a replay) the active fighters' bodies and
// joints and the visible environment objects flattened onto the floor.
void draw_fighter_shadows(game_state *state);
// The main pass, by the match situation: a replay, local play, or online play with an empty,
// partly or fully committed queue of fighters.
void draw_fighters(game_state *state);
// The ghost alpha, the environment hinges, then the ghosts of ghost mode 1 or 2 and the
// environment objects' ghost copies.
void draw_ghosts(game_state *state);

// One fighter's 21 bodies in their part colours (bruised toward the bruise colour).
void draw_fighter_bodies(game_state *state, int slot, int kind, float alpha);
// One fighter's 20 joints in their replay colours, blood red when dismembered.
void draw_fighter_joints_plain(game_state *state, int slot, int kind, float alpha);
// One fighter's 20 joints showing their joint states: forward and back as two half spheres
// cut across the hinge axis, hold in the force colour, relax at 0.9 of the radius in the
// relax colour. player is the fighter whose selected joint is highlighted.
void draw_fighter_joints_states(game_state *state, int slot, int player, int kind, float alpha);
// A ghost's 21 bodies and 20 joints in one colour (its customised ghost colour, else the
// slot's colour index or color), untextured.
void draw_ghost_bodies(int slot, int kind, float alpha);
void draw_ghost_joints(int slot, int color, int kind, float alpha);
// The ghost copies of the visible, moving environment objects in their colours, their alpha
// times alpha.
void draw_env_object_ghosts(int kind, float alpha);

// The built-in figure scaled by a (thickness), b (height), c (width), in named colour 8.
void draw_body_preview(float a, float b, float c);
