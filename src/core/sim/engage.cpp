/*
 * Puts the fighters of a match in their starting places and shifts or turns fighters that are
 * already built. engage_players derives a place for each fighter from the live rules, has the
 * stance applied there and only then turns the fighter, because turning pivots on wherever body 0
 * stands at that moment. The team functions at the end work on the rules alone and touch no
 * bodies.
 */
#include "core/sim/engage.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/ode_util.h"
#include "core/sim/stances.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"

#include <cmath>
#include <cstdio>

namespace {

const double degrees_to_radians = M_PI / 180;

player_slot *built_slot(int slot) {
    if (slot < 0 || slot >= get_slots_built()) return nullptr;
    return get_player(slot);
}

} // namespace

struct engage_place {
    double x, y, z; // lateral offset, depth target, height offset
    double turn;    // degrees
};

void engage_players() {
    game_rules *rules = get_live_rules();
    int fighters = match_fighter_count();
    engage_place places[2] = {};
    if (rules->engage_set == 1) {
        for (int i = 0; i < fighters; ++i)
            places[i] = {rules->engage_pos[i][0], rules->engage_pos[i][1], rules->engage_pos[i][2],
                         double(rules->engage_rot[i][2])};
    } else {
        // The default is written back, so later readers of the live rules see 100 too; d is then
        // 0.5 and the pair stands 1.0 apart.
        if (rules->engagedistance == 0) rules->engagedistance = 100;
        if (rules->engagespace < 0) rules->engagespace = 0;
        // Each fighter stands at half the distance, which is given in hundredths.
        double d = rules->engagedistance * 0.005;
        double height = rules->engageheight == 0 ? -0.01 : rules->engageheight * 0.01 - 0.01;
        places[0] = {0, d, height, 0};
        places[1] = {0, -d, height, 180};
        if (rules->engagerotation != 0)
            for (engage_place &p : places) p.turn += rules->engagerotation;
    }
    // Without extra rotation the turns are 0 and 180 and the mirrored turn serves. An
    // engagerotation of 30 makes them 30 and 210, which need the true rotation of turn_player.
    bool facing_pair = fighters == 2 && places[0].turn == 0 && places[1].turn == 180;
    bool mirrored = rules->engage_set == 1 || facing_pair;
    for (int i = 0; i < fighters; ++i) {
        const engage_place &p = places[i];
        player_slot *slot = get_player(i);
        apply_stance(slot->stance_index, i, p.x, p.y, p.z);
        if (p.turn == 0) continue;
        if (mirrored)
            turn_player_mirrored(i, p.turn);
        else
            turn_player(i, p.turn);
    }
}

void reset_engage_positions() {
    engage_players();
}

int move_player(int slot, double x, double y, double z) {
    player_slot *p = built_slot(slot);
    if (!p) return 1;
    const dReal *head = dBodyGetPosition(p->bodies[0]);
    // The shift is fixed before the loop, since head points at body 0's live position and the
    // first pass changes it.
    double dx = x - head[0], dy = y - head[1], dz = z - head[2];
    for (dBodyID body : p->bodies) {
        const dReal *q = dBodyGetPosition(body);
        dBodySetPosition(body, q[0] + dx, q[1] + dy, q[2] + dz);
    }
    return 0;
}

int turn_player(int slot, double degrees) {
    player_slot *p = built_slot(slot);
    if (!p) return 1;
    const dReal *head = dBodyGetPosition(p->bodies[0]);
    dVector3 centre = {head[0], head[1], head[2], 0};
    for (dBodyID body : p->bodies)
        rotate_body_about_point(body, centre, degrees * degrees_to_radians);
    return 0;
}

int turn_player_mirrored(int slot, double degrees) {
    player_slot *p = built_slot(slot);
    if (!p) return 1;
    const dReal *head = dBodyGetPosition(p->bodies[0]);
    double x = head[0], y = head[1], z = head[2];
    dMatrix3 turn;
    dRFromAxisAndAngle(turn, 0, 0, 1, degrees * degrees_to_radians);
    for (dBodyID body : p->bodies) {
        dMatrix3 rotation;
        dMultiply0_333(rotation, turn, dBodyGetRotation(body));
        dBodySetRotation(body, rotation);
        const dReal *q = dBodyGetPosition(body);
        // This mirrors through the world's z axis, and move_player then brings body 0 back. With
        // body 0 at x = 1 and another body at 1.2, they go to -1 and -1.2, and the shift of 2
        // leaves them at 1 and 0.8.
        dBodySetPosition(body, -q[0], -q[1], q[2]);
    }
    return move_player(slot, x, y, z);
}

namespace {

int rule_fighters(const game_rules *rules) {
    return rules->players < 0 ? 0 : rules->players > 2 ? 2 : rules->players;
}

} // namespace

void assign_teams(game_rules *rules) {
    if (rules->teams < 2) return;
    for (int i = 0; i < rule_fighters(rules); ++i) rules->team[i] = i % rules->teams;
}

void format_teams_line(char *out, size_t size, const game_rules *rules) {
    int fighters = rule_fighters(rules);
    int used = std::snprintf(out, size, "TEAMS %i;%i", rules->players, rules->team[0]);
    // snprintf returns the length it wanted, so used reaching size means the line was cut, and
    // nothing more is written.
    for (int i = 1; i < fighters && used >= 0 && size_t(used) < size; ++i)
        used += std::snprintf(out + used, size - used, " %i", rules->team[i]);
    if (used >= 0 && size_t(used) < size) std::snprintf(out + used, size - used, "\n");
}
