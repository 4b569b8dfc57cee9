/*
 * Copies poses between a fighter's engine bodies and the stance table in the play context.
 * Capturing picks an entry by name and overwrites it; applying checks the stored pose first and
 * then moves the whole fighter at rest.
 */
#include "core/sim/stances.h"

#include "core/content/players.h"
#include "core/sim/world_handles.h"
#include "core/state/game_state.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// The body whose height anchors a stance when it is applied.
enum { STOMACH = 3 };

namespace {

player_slot *built_fighter(int fighter) {
    if (fighter < 0 || fighter >= get_slots_built()) return nullptr;
    return get_player(fighter);
}

// An entry with an empty name counts as free. With a full table and no match, entry 0 is
// overwritten.
int choose_stance(const stance *stances, const char *name) {
    for (int i = STANCE_COUNT - 1; i >= 0; --i)
        if (std::strcmp(stances[i].name, name) == 0) return i;
    for (int i = 0; i < STANCE_COUNT; ++i)
        if (stances[i].name[0] == '\0') return i;
    return 0;
}

} // namespace

int capture_stance(int fighter, const char *name) {
    if (get_game_state()->players == 0) return 0;
    player_slot *slot = built_fighter(fighter);
    if (!slot) {
        std::fprintf(stderr, "capture_stance: fighter %d was not built\n", fighter);
        return 1;
    }
    stance *stances = get_play_context()->stances;
    stance &s = stances[choose_stance(stances, name)];
    for (int b = 0; b < BODY_COUNT; ++b) {
        const dReal *p = dBodyGetPosition(slot->bodies[b]);
        const dReal *q = dBodyGetQuaternion(slot->bodies[b]);
        for (int k = 0; k < 3; ++k) s.position[b][k] = p[k];
        for (int k = 0; k < 4; ++k) s.quaternion[b][k] = q[k];
    }
    std::snprintf(s.name, sizeof s.name, "%s", name);
    return 0;
}

namespace {

// Only finite positions and quaternions that can be normalised may reach the engine.
bool pose_usable(const stance &s) {
    for (int b = 0; b < BODY_COUNT; ++b) {
        const double *q = s.quaternion[b];
        // A NaN or infinite component makes the length non-finite too, so one test covers all
        // four.
        double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        if (!std::isfinite(length) || length < 1e-9) return false;
        for (double v : s.position[b])
            if (!std::isfinite(v)) return false;
    }
    return true;
}

} // namespace

int apply_stance(int index, int fighter, double x_offset, double y_target, double z_offset) {
    if (index < 0 || index > STANCE_APPLY_LIMIT) return 1;
    const stance &s = get_play_context()->stances[index];
    player_slot *slot = built_fighter(fighter);
    if (s.name[0] == '\0' || !slot) return 1;
    // Checked before the first engine call, so a refused stance leaves the fighter as it was.
    if (!pose_usable(s)) {
        std::fprintf(stderr, "apply_stance: stance %d (%s) holds no usable pose\n", index, s.name);
        return 1;
    }
    for (int j = 0; j < JOINT_COUNT; ++j) {
        dJointSetHingeParam(slot->hinges[j], dParamFMax, 5);
        dJointSetHingeParam(slot->hinges[j], dParamVel, 0);
    }
    // One shift serves all bodies and keeps the pose's shape: with the stance's body 3 at y = 0.5
    // and a target of 2, each body moves by 1.5.
    double y_offset = y_target - s.position[STOMACH][1];
    for (int b = 0; b < BODY_COUNT; ++b) {
        dBodyID body = slot->bodies[b];
        dBodySetPosition(body, s.position[b][0] + x_offset, s.position[b][1] + y_offset,
                         s.position[b][2] + z_offset);
        dQuaternion q = {s.quaternion[b][0], s.quaternion[b][1], s.quaternion[b][2],
                         s.quaternion[b][3]};
        dBodySetQuaternion(body, q);
        dBodySetLinearVel(body, 0, 0, 0);
        dBodySetAngularVel(body, 0, 0, 0);
        // Force and torque gathered before the move would otherwise act on the new pose at the
        // next step.
        dBodySetForce(body, 0, 0, 0);
        dBodySetTorque(body, 0, 0, 0);
    }
    slot->stance_index = index;
    return 0;
}
