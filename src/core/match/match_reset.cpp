#include "core/match/match_reset.h"

#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/contact_records.h"
#include "core/sim/engage.h"
#include "core/sim/fighter_build.h"
#include "core/sim/grips.h"
#include "core/sim/joint_breaks.h"
#include "core/sim/joint_motors.h"
#include "core/sim/slot_rows.h"
#include "core/sim/stances.h"
#include "core/sim/world.h"
#include "core/sim/world_forces.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"

#include "platform/options.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <vector>

void enable_player(int slot) {
    player_slot *p = get_built_slot(slot);
    if (!p) return;
    for (int b = 0; b < BODY_COUNT; ++b) {
        dBodyEnable(p->bodies[b]);
        dGeomEnable(p->body_geoms[b]);
    }
    for (dGeomID transform : p->joint_geoms) dGeomEnable(transform);
    p->disabled = 0;
}

namespace {

// What a match changes in a slot besides its bodies: scores, bruises, sounds, the online
// turn's state, the editing and the grips.
void clear_match_values(player_slot *p) {
    p->received_mask = 0;
    std::memset(p->bruise, 0, sizeof p->bruise);
    p->edit_counter = 0;
    p->moves_sent = 0;
    p->ready = p->ready2 = 0;
    p->ground_impulse = p->ground_impulse_prev = 0;
    p->head_impact = p->head_impact_snapshot = 0;
    p->injury_snapshot_3 = p->injury_snapshot_20 = 0;
    p->injury = 0;
    p->points = 0;
    p->sound_requests = p->requested_sound = p->played_sounds = 0;
    std::memset(p->limb_speed, 0, sizeof p->limb_speed);
    std::memset(p->limb_speed_prev, 0, sizeof p->limb_speed_prev);
    p->disqualified = 0;
    p->ground_start_frame = p->ground_last_frame = p->ground_length = 0;
    std::memset(p->queued_states, 0, sizeof p->queued_states);
    p->grip_request_left = p->grip_request_right = GRIP_NONE;
    p->grip_state_left = p->grip_state_right = GRIP_NONE;
}

} // namespace

// apply_stance puts this body at the depth it is given.
enum { STANCE_DEPTH_BODY = 3 };

namespace {

// A ghost in the stance its fighter was built in: the pose its own hinges were built in.
void place_ghost_as_built(int ghost) {
    int fighter = ghost - get_game_state()->players;
    player_slot *p = get_player(fighter);
    if (!p) return;
    int index = p->stance_index;
    if (index < 0 || index > STANCE_APPLY_LIMIT) return;
    const stance &built = get_play_context()->stances[index];
    apply_stance(index, ghost, 0, built.position[STANCE_DEPTH_BODY][1], 0);
}

void reset_joint(int slot, player_slot *p, int j) {
    joint_record &record = p->joints[j];
    record.last_speed_sq = 0;
    record.bleed_timer = 0;
    record.broken = JOINT_INTACT;
    record.break_kind = 0;
    record.pending_break = 0;
    p->scheduled_breaks[j] = joint_record{};
    set_joint_stops(slot, j, record.range_low, record.range_high);
    dGeomSphereSetRadius(p->joint_spheres[j], get_joint_sphere_radius(slot, j));
    set_joint_collide_bits(slot, j);
    p->feedback[j] = joint_feedback{};
}

int geom_row(dGeomID geom) {
    const geom_info *info = static_cast<const geom_info *>(dGeomGetData(geom));
    return info ? info->row : GEOM_INFO_CAPACITY;
}

// The engine collides a space's geoms in the order of its list, and that order follows the
// geoms' history of moves. The list is rebuilt in geom_info row order, so that a new match
// makes its contacts in the same order as any other.
void order_space_geoms(dSpaceID space) {
    if (!space) return;
    // Clean geoms only: the engine keeps the moved ones at the front of the list.
    dSpaceClean(space);
    std::vector<dGeomID> geoms(dSpaceGetNumGeoms(space));
    for (size_t i = 0; i < geoms.size(); ++i) geoms[i] = dSpaceGetGeom(space, int(i));
    std::stable_sort(geoms.begin(), geoms.end(),
                     [](dGeomID a, dGeomID b) { return geom_row(a) < geom_row(b); });
    for (dGeomID geom : geoms) dSpaceRemove(space, geom);
    // Each geom added goes to the front of the list.
    for (auto it = geoms.rbegin(); it != geoms.rend(); ++it) dSpaceAdd(space, *it);
}

} // namespace

void reset_players() {
    for (int slot = 0; slot < get_slots_built(); ++slot) {
        player_slot *p = get_built_slot(slot);
        clear_match_values(p);
        for (int b = 0; b < BODY_COUNT; ++b) set_body_collide_bits(slot, b);
        // A hinge takes its rest angle, and its anchor on the second body, from the pose it
        // is attached in: the fighters stand in their stance already (engage_players comes
        // first), a ghost, wherever its preview left it, is put back as it was built.
        if (p->ghost) place_ghost_as_built(slot);
        attach_player_joints(slot, get_joint_row(slot, 0));
        for (int j = 0; j < JOINT_COUNT; ++j) reset_joint(slot, p, j);
        // A break of the last match must not reach the new match's first recorded frame.
        int32_t breaks[JOINT_COUNT];
        take_breaks_to_record(slot, breaks);
        resize_body_geom(slot, L_HAND, 0);
        resize_body_geom(slot, R_HAND, 0);
        destroy_player_grips(slot);
        recompute_masses(slot);
    }
    order_space_geoms(get_fighter_space());
    order_space_geoms(get_ghost_space());
}

void clear_emotes() {
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        player_emote &emote = get_player(i)->emote;
        emote.text[0] = '\0';
        emote.pending = 0;
        emote.end_time_ms = 0;
    }
}

int reset_match(int keep_positions) {
    game_state *state = get_game_state();
    state->frame_counter = 0;
    state->replay_cursor = 0;
    state->game_over = 0;
    get_play_context()->batch_state = BATCH_OFF;
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        player_slot *p = get_player(i);
        p->sound_requests = 0;
        p->played_sounds = 0;
    }

    destroy_grip_joints();
    clear_contact_records();
    reset_blood();
    reset_env_objects();
    core_hud.centerprint_clear();
    clear_emotes();

    // The fighters are placed before their hinges are attached again (reset_players).
    if (!keep_positions) {
        engage_players();
        reset_players();
    }
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        if (i < state->players) motors_off(i);
        state->winners[i] = -1;
        state->losers[i] = -1;
    }
    set_world_forces();
    if (option_table[OPT_BENCHMARK].value) state->start_time = int32_t(std::time(nullptr));
    core_trails.reset_trails();
    return 0;
}
