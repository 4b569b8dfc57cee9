#include "core/sim/contacts.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/sim/contact_records.h"
#include "core/sim/damage.h"
#include "core/sim/grips.h"
#include "core/sim/slot_rows.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"

#include <algorithm>
#include <cmath>

namespace {

// Fighter parts against each other (and a blood drop on a fighter part).
constexpr double BODY_PAIR_MU = 0.3;
constexpr double BODY_PAIR_BOUNCE = 0.1;
constexpr double BODY_PAIR_BOUNCE_VEL = 0.05;
// A blood drop landing.
constexpr double DROP_BOUNCE = 3.0;
constexpr double DROP_BOUNCE_VEL = 0.01;
// Objects and the ground.
constexpr double WORLD_BOUNCE = 0.1;
constexpr double WORLD_BOUNCE_VEL = 0.3;
constexpr double ENV_SOFT_CFM = 0.001;
constexpr double SOFT_CFM = 0.1;

// A relative speed below this scores as 0.
constexpr double RELATIVE_SPEED_MIN = 5;

// Row flag bits: the part or object dismembers what it hits; the part's joint is not
// dismembered by impact.
constexpr int32_t FLAG_DISMEMBERS = 6;
constexpr int32_t FLAG_NOT_DISMEMBERED = 2;

dContact contact_points[CONTACT_POINTS_MAX];

bool is_fighter(const geom_info *info) {
    return info->player >= 0 && info->owner;
}

bool is_object(const geom_info *info) {
    return info->kind == GEOM_ENV_OBJECT;
}

// The fighter's hand holds a grip on the object: the hand (or a joint sphere fixed to it)
// passes through the object it holds.
bool holds_object(const geom_info *part, const geom_info *object) {
    if (!is_fighter(part) || !is_object(object)) return false;
    if (part->index != R_HAND && part->index != L_HAND) return false;
    const player_slot *p = part->owner;
    return p->grip_joints[part->index] && p->grip_targets[part->index] == object->index;
}

int32_t body_row_flag(const geom_info *part) {
    const body_def *row = get_body_row(part->player, part->index);
    return row ? row->flag : 0;
}

int32_t object_flag(const geom_info *object) {
    if (object->index < 0 || object->index >= ENV_OBJECT_COUNT) return 0;
    return get_mod_tables()->env_objects[object->index].flag;
}

// The attacker may dismember the victim's struck joint: an object or a fighter body whose
// row dismembers, against a fighter part whose body row allows it. Marks the victim's joint.
bool try_dismember(const geom_info *attacker, const geom_info *victim) {
    if (!is_fighter(victim)) return false;
    if (is_object(attacker)) {
        if (!(object_flag(attacker) & FLAG_DISMEMBERS)) return false;
    } else {
        if (!is_fighter(attacker) || attacker->part >= BODY_COUNT) return false;
        if (!(body_row_flag(attacker) & FLAG_DISMEMBERS)) return false;
    }
    if (body_row_flag(victim) & FLAG_NOT_DISMEMBERED) return false;
    if (victim->relation < 0 || victim->relation >= JOINT_COUNT) return false;
    victim->owner->joints[victim->relation].pending_break = 1;
    return true;
}

void mark_impact_dismemberment(const geom_info *i1, const geom_info *i2) {
    if (!(get_live_rules()->flags & RULE_FLAG_DISMEMBERMENT) || i1->player == i2->player) return;
    if (is_object(i1))
        try_dismember(i1, i2);
    else if (is_object(i2))
        try_dismember(i2, i1);
    else if (!try_dismember(i1, i2))
        try_dismember(i2, i1);
}

// A closed hand on either side grips what it touches; 1 when the contact is to be ignored.
int grip_contact(const geom_info *i1, const geom_info *i2, const dReal *position) {
    const geom_info *sides[2][2] = {{i1, i2}, {i2, i1}};
    static const int hands[2] = {L_HAND, R_HAND};
    for (int hand : hands) {
        for (const auto &side : sides) {
            const geom_info *own = side[0], *other = side[1];
            if (!own->owner || own->index != hand) continue;
            int state = hand == L_HAND ? own->owner->grip_state_left : own->owner->grip_state_right;
            if (state != GRIP_CLOSED) continue;
            return grip_on_contact(own->player, other->player, hand, other->index, position);
        }
    }
    return 0;
}

// Whether a contact point makes a contact record, by the pair and the rules.
bool takes_record(const geom_info *i1, dBodyID b1, const geom_info *i2, dBodyID b2,
                  const dReal *position) {
    const game_rules *rules = get_live_rules();
    bool f1 = is_fighter(i1), f2 = is_fighter(i2);
    if (!f1 && !f2) return false; // nothing of a fighter's to score
    if (i1->player == i2->player) return rules->damage != 0;
    if (f1 && f2) return rules->damage != 2;
    const geom_info *fighter = f1 ? i1 : i2, *other = f1 ? i2 : i1;
    if (is_object(other)) return true;
    ground_impulse(fighter->player, f1 ? b1 : b2);
    bool exempt = may_touch_ground(i1->part) || may_touch_ground(i2->part);
    if (!dojo_exists()) return !exempt;
    return outside_dojo(position[0], position[1]) || !(rules->flags & RULE_FLAG_DISQUALIFICATION) ||
           !exempt;
}

void fill_record(contact_record *r, dJointID joint, const geom_info *i1, dBodyID b1,
                 const geom_info *i2, dBodyID b2, const dReal *position) {
    dJointSetFeedback(joint, &r->feedback);
    r->part1 = i1->part;
    r->part2 = i2->part;
    r->player1 = i1->player;
    r->player2 = i2->player;
    if (i1->player == -1)
        r->other_kind = static_cast<uint8_t>(i1->kind);
    else if (i2->player == -1)
        r->other_kind = static_cast<uint8_t>(i2->kind);
    for (int k = 0; k < 3; ++k) r->position[k] = position[k];
    if (b1 && b2) {
        const dReal *v1 = dBodyGetLinearVel(b1), *v2 = dBodyGetLinearVel(b2);
        r->spray[0] = v1[1] * v2[2] - v1[2] * v2[1];
        r->spray[1] = v1[2] * v2[0] - v1[0] * v2[2];
        r->spray[2] = v1[0] * v2[1] - v1[1] * v2[0];
        double dx = v1[0] - v2[0], dy = v1[1] - v2[1], dz = v1[2] - v2[2];
        double speed = std::sqrt(dx * dx + dy * dy + dz * dz);
        r->relative_speed = speed < RELATIVE_SPEED_MIN ? 0 : speed;
    } else {
        r->spray[0] = r->spray[1] = r->spray[2] = 0;
        r->relative_speed = 0;
    }
}

// The geom_info row of a body; -1 for none (static geoms, blood drops).
int body_row(dBodyID body) {
    const geom_info *info = body ? static_cast<const geom_info *>(dBodyGetData(body)) : nullptr;
    return info && info->row >= 0 && info->row < GEOM_INFO_CAPACITY ? info->row : -1;
}

// The row heading the island of row; -1 for -1.
int island_of(contact_pass *pass, int row) {
    if (row < 0) return -1;
    while (pass->island[row] != row) row = pass->island[row] = pass->island[pass->island[row]];
    return row;
}

// The islands of rows a and b (either -1 for none) joined into one, which takes n points
// more; 0, or the points beyond the bound that it does not take.
int join_islands(contact_pass *pass, int a, int b, int n) {
    a = island_of(pass, a);
    b = island_of(pass, b);
    int head = a >= 0 ? a : b;
    int held = (a >= 0 ? pass->points[a] : 0) + (b >= 0 && b != a ? pass->points[b] : 0);
    int granted = std::min(n, std::max(0, ISLAND_CONTACT_POINTS_MAX - held));
    if (granted == 0 && n > 0) return n; // a pair that makes no point joins nothing
    if (a >= 0 && b >= 0 && a != b) pass->island[b] = static_cast<int16_t>(a);
    pass->points[head] = static_cast<int16_t>(held + granted);
    return n - granted;
}

void join_jointed(contact_pass *pass, dBodyID body) {
    if (!body) return;
    for (int k = 0, n = dBodyGetNumJoints(body); k < n; ++k) {
        dJointID joint = dBodyGetJoint(body, k);
        if (dJointGetType(joint) == dJointTypeContact || !dJointIsEnabled(joint)) continue;
        int a = body_row(dJointGetBody(joint, 0)), b = body_row(dJointGetBody(joint, 1));
        if (a >= 0 && b >= 0) join_islands(pass, a, b, 0);
    }
}

// From the pairs taken so far: each body its own island, the bodies a joint ties together
// (a fighter's hinges, a grip, an object's hinge) one, then the pairs' islands.
void keep_islands(contact_pass *pass) {
    for (int row = 0; row < GEOM_INFO_CAPACITY; ++row) {
        pass->island[row] = static_cast<int16_t>(row);
        pass->points[row] = 0;
    }
    for (int s = 0, n = get_slots_built(); s < n; ++s)
        for (dBodyID body : get_player(s)->bodies) join_jointed(pass, body);
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        join_jointed(pass, get_env_object(i)->body);
        join_jointed(pass, get_env_object_copy(i)->body);
    }
    for (int k = 0; k < pass->pair_count; ++k) {
        const contact_pass::pair &taken = pass->pairs[k];
        join_islands(pass, taken.row1, taken.row2, taken.points);
    }
    pass->islands_kept = true;
}

// Of the n contact points of a pair, those the pass lets its island take; all of them
// without a pass or without a counted body.
int points_granted(contact_pass *pass, dBodyID b1, dBodyID b2, int n) {
    int row1 = pass ? body_row(b1) : -1, row2 = pass ? body_row(b2) : -1;
    if (row1 < 0 && row2 < 0) return n;
    if (!pass->islands_kept) {
        // While the pass's points stay within the bound, so do its islands'.
        if (pass->points_taken + n <= ISLAND_CONTACT_POINTS_MAX) {
            pass->pairs[pass->pair_count++] = {static_cast<int16_t>(row1),
                                               static_cast<int16_t>(row2), static_cast<int16_t>(n)};
            pass->points_taken += n;
            return n;
        }
        keep_islands(pass);
    }
    int beyond = join_islands(pass, row1, row2, n);
    if (beyond > 0) pass->bounded = true;
    return n - beyond;
}

} // namespace

void begin_contact_pass(contact_pass *pass) {
    pass->pair_count = 0;
    pass->points_taken = 0;
    pass->islands_kept = false;
    pass->bounded = false;
}

dSurfaceParameters contact_surface(const geom_info *i1, bool has_body1, const geom_info *i2,
                                   bool has_body2) {
    const mod_definition *mod = get_mod_tables();
    bool env = is_object(i1) || is_object(i2);
    dSurfaceParameters s{};
    s.mode = CONTACT_SURFACE_MODE;
    s.soft_cfm = env ? ENV_SOFT_CFM : SOFT_CFM;
    if (has_body1 && has_body2 && !env) {
        s.mu = BODY_PAIR_MU;
        s.bounce = BODY_PAIR_BOUNCE;
        s.bounce_vel = BODY_PAIR_BOUNCE_VEL;
    } else if (i1->kind == GEOM_BLOOD_DROP || i2->kind == GEOM_BLOOD_DROP) {
        s.mu = mod->friction;
        s.bounce = DROP_BOUNCE;
        s.bounce_vel = DROP_BOUNCE_VEL;
    } else if (env && mod->env_contact_set == 1) {
        s.mu = (i1->mu + i2->mu) / 2;
        s.bounce = i1->bounce * i2->bounce;
        s.bounce_vel = WORLD_BOUNCE_VEL;
    } else {
        s.mu = mod->friction;
        s.bounce = WORLD_BOUNCE;
        s.bounce_vel = WORLD_BOUNCE_VEL;
    }
    return s;
}

void near_callback(void *data, dGeomID g1, dGeomID g2) {
    const geom_info *i1 = static_cast<const geom_info *>(dGeomGetData(g1));
    const geom_info *i2 = static_cast<const geom_info *>(dGeomGetData(g2));
    if (!i1 || !i2) return;
    dBodyID b1 = dGeomGetBody(g1), b2 = dGeomGetBody(g2);
    if (b1 && b2 && dAreConnectedExcluding(b1, b2, dJointTypeContact)) return;
    if (!b1 != !b2 && (b1 ? holds_object(i1, i2) : holds_object(i2, i1))) return;

    dSurfaceParameters surface = contact_surface(i1, b1 != nullptr, i2, b2 != nullptr);
    int n = dCollide(g1, g2, CONTACT_POINTS_MAX, &contact_points[0].geom, sizeof(dContact));
    if (n > 0) n = points_granted(static_cast<contact_pass *>(data), b1, b2, n);
    if (n <= 0) return;

    const game_state *game = get_game_state();
    dWorldID world = get_world();
    dJointGroupID group = get_contact_group();
    bool drop = i1->kind == GEOM_BLOOD_DROP || i2->kind == GEOM_BLOOD_DROP;
    bool impact = (b1 || is_object(i1)) && (b2 || is_object(i2)) && !game->waiting_for_input &&
                  i1->kind != GEOM_GROUND && i2->kind != GEOM_GROUND;
    for (int i = 0; i < n; ++i) {
        dContact &c = contact_points[i];
        c.surface = surface;
        dJointID joint = dJointCreateContact(world, group, &c);
        dJointAttach(joint, b1, b2);
        if (drop) {
            const geom_info *d = i1->kind == GEOM_BLOOD_DROP ? i1 : i2;
            dBodyID body = d == i1 ? b1 : b2;
            const dReal *v = body ? dBodyGetLinearVel(body) : nullptr;
            core_blood.blood_hits_floor(d->drop, v ? v[0] * v[0] + v[1] * v[1] + v[2] * v[2] : 0);
            return;
        }
        int skip = 0;
        if (impact) {
            mark_impact_dismemberment(i1, i2);
            skip = grip_contact(i1, i2, contact_points[0].geom.pos);
        }
        if (game->ghost_mode != GHOST_OFF || skip ||
            get_contact_record_count() >= CONTACT_RECORD_CAPACITY)
            continue;
        if (!takes_record(i1, b1, i2, b2, c.geom.pos)) continue;
        fill_record(take_contact_record(), joint, i1, b1, i2, b2, c.geom.pos);
    }
}
