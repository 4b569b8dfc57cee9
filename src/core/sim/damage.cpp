/*
 * Scores the contacts of a step once the engine has filled in their forces. The pass runs each
 * record through contact_damage_side twice, with the two sides swapped, compares the two damages
 * to choose who bleeds, then empties the table. A side that met the ground first goes through the
 * part and dojo tests, which may open or extend its ground-time window and end in
 * disqualification. The impact records are shared state: a counted touch refreshes position and
 * colour, while store_ground_impact also sets frame and countdown.
 */
#include "core/sim/damage.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/contact_records.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/seams.h"

#include <cmath>
#include <cstring>

namespace {

// The dojo's centre in the ground plane; its size in hundredths: a square's half side is
// size / 200, a circle's radius size / 100 (divided, so that a size in whole hundredths gives
// its limit exactly).
constexpr double DOJO_X = 1, DOJO_Y = -0.1;
constexpr double DOJO_SIZES_PER_HALF_SIDE = 200;
constexpr double DOJO_SIZES_PER_RADIUS = 100;
enum { DOJO_SQUARE = 0, DOJO_ROUND = 1 };

// A part whose row holds this flag may touch the ground freely.
constexpr int32_t FLAG_GROUND_FREE = 0x20;

// What a disqualification costs.
constexpr float DISQUALIFICATION_PENALTY = 3000;

constexpr int32_t GROUND_IMPACT_COUNTDOWN = 99;

ground_impact impacts[FIGHTER_COUNT];

bool is_fighter_index(int f) {
    return f >= 0 && f < FIGHTER_COUNT;
}

bool is_part(int part) {
    return part >= 0 && part < BRUISE_COUNT;
}

// The fighter's own ground-impact colour, else the slot's display colour.
int impact_color(int fighter, int slot) {
    int color = core_customs.ground_impact_color(fighter);
    return color != 0 ? color : get_player(slot)->display_color_index;
}

// A ground touch that counts: the ground-time window grows or starts, and offline it
// disqualifies the fighter once the grace is used up or, with the rule, outside the dojo.
void count_ground_touch(int f, bool out, const double position[3]) {
    game_state *game = get_game_state();
    const game_rules *rules = get_live_rules();
    player_slot *p = get_player(f);
    // Stored before the disqualified test, so the position still follows touches made after a
    // disqualification.
    store_ground_touch(f, position);
    if (p->disqualified) return;
    int frame = game->frame_counter, start = p->ground_start_frame;
    // A start of 0 means no open window. With a dqtimeout of 10 and a start at frame 100, a touch
    // at 106 gives length 6, one at 110 gives 10 and disqualifies offline, and one at 111 opens a
    // new window.
    if (start != 0 && frame - start <= rules->dqtimeout) {
        p->ground_length = frame - start;
    } else {
        p->ground_length = 0;
        p->ground_start_frame = frame;
    }
    p->ground_last_frame = frame;
    if (is_online()) return;
    if (p->ground_length >= rules->dqtimeout || ((rules->dqflag & 1) && out)) {
        p->disqualified = 1;
        std::memcpy(game->disqualification_positions[f], position, 3 * sizeof(double));
        p->ground_start_frame = p->ground_length = 0;
        p->injury += DISQUALIFICATION_PENALTY;
        p->points -= DISQUALIFICATION_PENALTY;
    }
}

} // namespace

void contact_damage_pass() {
    const contact_record *records = get_contact_records();
    for (int i = 0, n = get_contact_record_count(); i < n; ++i) {
        const contact_record &r = records[i];
        const dReal *f = r.feedback.f1;
        // One force serves both sides, as a contact pushes its two bodies equally and oppositely.
        // It stays squared, like the limits it is compared with.
        double f2 = f[0] * f[0] + f[1] * f[1] + f[2] * f[2];
        // The kind counts only beside a player of -1: a record between two fighters still holds
        // the kind left by an earlier contact.
        int g2 = r.player2 == -1 && r.other_kind == GEOM_GROUND;
        int g1 = r.player1 == -1 && r.other_kind == GEOM_GROUND;
        float d1 = contact_damage_side(r.player1, r.player2, r.part1, g2, f2, r.relative_speed,
                                       r.position);
        float d2 = contact_damage_side(r.player2, r.player1, r.part2, g1, f2, r.relative_speed,
                                       r.position);
        if (g1 || g2 || !(f2 > BLOOD_SPRAY_FORCE_SQ)) continue;
        // The side with more damage bleeds, and a tie goes to the second. A squared force of 0.5
        // is enough for blood but not for damage, so both are 0 and the second side bleeds if it
        // is a fighter.
        if (d2 < d1 && r.player1 >= 0)
            spawn_blood_at_joint(r.player1, r.part1, r.position[0], r.position[1], r.position[2]);
        else if (r.player2 >= 0)
            spawn_blood_at_joint(r.player2, r.part2, r.position[0], r.position[1], r.position[2]);
    }
    clear_contact_records();
}

float contact_damage_side(int fighter, int other, int part, int other_is_ground, double force_sq,
                          double speed, const double position[3]) {
    if (!is_fighter_index(fighter) || !is_part(part)) return 0;
    game_state *game = get_game_state();
    const game_rules *rules = get_live_rules();
    player_slot *p = get_player(fighter);

    // Handled ahead of the force and speed limits below, so even a gentle touch counts. Outside
    // the dojo a touch counts whatever the part or the disqualification rule.
    if (other_is_ground && !game->game_over && game->ghost_mode == GHOST_OFF) {
        bool out = outside_dojo(position[0], position[1]);
        bool counts = (!may_touch_ground(part) && part_counts_for_dq(fighter, part) &&
                       (rules->flags & RULE_FLAG_DISQUALIFICATION)) ||
                      out;
        if (counts) count_ground_touch(fighter, out, position);
    }

    // The contact handler records speeds below 5, and contacts where a geom has no body, as 0, so
    // those end here without bruise or damage.
    if (force_sq < DAMAGE_FORCE_SQ_MIN || speed < DAMAGE_SPEED_MIN) return 0;
    p->bruise[part] = 1.0f;
    float d = 0;
    bool opening = is_online() && game->frame_counter < rules->opening_frames;
    if (!game->game_over && !opening) {
        // A squared force of 4 on part 0, with factor 100, gives 400.
        d = static_cast<float>(damage_factor(part) * force_sq);
        p->injury += d;
        // Damage from an object or the fighter's own body costs the fighter points; damage from
        // the other fighter adds to that one's points and takes none here.
        if (other < 0 || other == fighter || !is_fighter_index(other))
            p->points -= d;
        else
            get_player(other)->points += d;
    }
    if (part == 0) p->head_impact += force_sq;
    return d;
}

int dojo_exists() {
    return get_live_rules()->dojosize > 0;
}

int outside_dojo(double x, double y) {
    if (!dojo_exists()) return 0;
    const game_rules *rules = get_live_rules();
    double dx = x - DOJO_X, dy = y - DOJO_Y;
    switch (rules->dojotype) {
    case DOJO_SQUARE: {
        // A size of 400 gives a half side of 2: x from -1 to 3 and y from -2.1 to 1.9 are inside.
        double half = rules->dojosize / DOJO_SIZES_PER_HALF_SIDE;
        return std::fabs(dx) > half || std::fabs(dy) > half;
    }
    case DOJO_ROUND: {
        double radius = rules->dojosize / DOJO_SIZES_PER_RADIUS;
        return dx * dx + dy * dy > radius * radius;
    }
    default:
        return 0;
    }
}

int may_touch_ground(int part) {
    switch (get_live_rules()->sumo) {
    case 0:
        return part == R_HAND || part == L_HAND || part == R_FOOT || part == L_FOOT;
    case 1:
        return part == R_HAND || part == L_HAND || part == R_FOOT || part == L_FOOT || part == 31 ||
               part == 32 || part == 39 || part == 40;
    default:
        return 0;
    }
}

int part_counts_for_dq(int slot, int part) {
    if (!is_part(part)) return 0;
    int32_t flag;
    if (part < BODY_COUNT) {
        const body_def *row = get_body_row(slot, part);
        if (!row) return 0;
        flag = row->flag;
    } else {
        // Joint spheres follow the bodies in the combined index, so part 25 reads joint row 4.
        const joint_def *row = get_joint_row(slot, part - BODY_COUNT);
        if (!row) return 0;
        flag = row->flag;
    }
    return (flag & FLAG_GROUND_FREE) ? 0 : 1;
}

float damage_factor(int part) {
    // Bodies 0..20, then the joint spheres 21..40.
    static const float factors[BRUISE_COUNT] = {
        100, 70, 50, 50, 90, 15, 20, 20, 15, 20, 20, 0,  0,  15, 15, 20, 20, 20, 20, 0,  0,
        40,  40, 40, 40, 40, 40, 0,  40, 40, 0,  40, 40, 40, 40, 40, 40, 0,  0,  10, 10,
    };
    return is_part(part) ? factors[part] : 0;
}

void ground_impulse(int fighter, dBodyID body) {
    player_slot *p = get_player(fighter);
    if (!p || !body) return;
    const dReal *v = dBodyGetLinearVel(body);
    // The contact handler calls this per contact point, so a body touching at four points can add
    // its speed four times in a step.
    p->ground_impulse += std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

ground_impact *get_ground_impact(int fighter) {
    return is_fighter_index(fighter) ? &impacts[fighter] : nullptr;
}

void store_ground_impact(game_state *game, int fighter, int slot) {
    if (!is_fighter_index(fighter) || !get_player(slot)) return;
    ground_impact &g = impacts[fighter];
    g.frame = game->frame_counter;
    // The position comes from the game state, so it must be set there before this call.
    std::memcpy(g.position, game->disqualification_positions[fighter], sizeof g.position);
    g.color = impact_color(fighter, slot);
    g.countdown = GROUND_IMPACT_COUNTDOWN;
}

void store_ground_touch(int fighter, const double position[3]) {
    if (!is_fighter_index(fighter)) return;
    ground_impact &g = impacts[fighter];
    std::memcpy(g.position, position, sizeof g.position);
    g.color = impact_color(fighter, fighter);
}

void clear_ground_impacts() {
    std::memset(impacts, 0, sizeof impacts);
    int players = get_game_state()->players;
    // Frame 0 could be a real frame, so -1 marks an empty record. The second bound keeps a match
    // with more players inside the array.
    for (int i = 0; i < players && i < FIGHTER_COUNT; ++i) impacts[i].frame = -1;
}
