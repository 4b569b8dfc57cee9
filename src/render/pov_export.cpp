/*
 * Prints the current match as text: camera, game state, player slots and physics geoms are read
 * and turned into macro calls on a FILE. pov_write_frame is the common path; the still gives it a
 * stream from write_file_atomic, the animation the stream held in the file-scope replacement
 * object. That object ties the three animation calls together, which must come as begin, then the
 * frame cases, then end. The writers fetch pose, velocity and colour first and print them in the
 * fixed argument order of the macro.
 */
#include "render/pov_export.h"

#include "core/base/named_colors.h"
#include "core/content/part_names.h"
#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/sim/damage.h"
#include "core/sim/env_object.h"
#include "core/sim/ode_util.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "platform/atomic_file.h"
#include "render/camera/camera.h"
#include "render/fighter_parts.h"

#include <ode/ode.h>

#include <cstdio>
#include <cstring>

namespace {

// Written once at the top of both kinds of scene. In an animation it stands before the switch, so
// the macros are defined whichever case POV-Ray takes.
const char *const SCENE_HEAD = "#include \"glossy.inc\"\n";

// The rings are drawn just above the floor, and grow and fade as their countdown runs down.
constexpr double IMPACT_HEIGHT = 0.01;
constexpr double IMPACT_GROWTH = 0.2;  // radius per frame shown
constexpr int IMPACT_THIS_FRAME = 100; // a ring set for the current frame only

// Limbs with a gradient take 60% of the first colour and 40% of the second.
constexpr float GRADIENT_MIX = 0.6f;
// Below this bruise the part keeps its colour.
constexpr float BRUISE_SHOWN = 0.001f;

// The open animation: its replacement file, or none.
file_replacement animation;

// The physics engine's rotation (three rows of four), row by row, nine values.
struct rotation9 {
    double r[9];
};

// ODE pads each row of a dMatrix3 to four values, so the source steps by 4 and the copy by 3: row
// 1, column 2 is read from rotation[6] and lands in r[5].
rotation9 rows_of(const dReal *rotation) {
    rotation9 out;
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            out.r[row * 3 + column] = rotation[row * 4 + column];
    return out;
}

// A body's velocities, or zeros without a body.
struct velocities {
    double linear[3] = {0, 0, 0};
    double angular[3] = {0, 0, 0};
};

velocities velocities_of(dBodyID body) {
    velocities out;
    if (!body) return out;
    const dReal *linear = dBodyGetLinearVel(body);
    const dReal *angular = dBodyGetAngularVel(body);
    for (int i = 0; i < 3; i++) {
        out.linear[i] = linear[i];
        out.angular[i] = angular[i];
    }
    return out;
}

// A point as the scene gives it to a macro: "%f, %f, %f".
struct point_text {
    char text[128];
};

// The six decimals of %f matter to camera_has_view, which compares these texts and not the
// doubles.
point_text text_of(const double p[3]) {
    point_text out;
    std::snprintf(out.text, sizeof out.text, "%f, %f, %f", p[0], p[1], p[2]);
    return out;
}

// The camera's eye and target as the scene writes them.
struct camera_texts {
    point_text eye, target;
};

// get_camera fills the target first and the eye second, while camera_texts holds the eye first.
// Both are plain double arrays, so a swap would compile and turn the view around.
camera_texts camera_as_written() {
    double target[3], eye[3];
    get_camera(target, eye);
    return {text_of(eye), text_of(target)};
}

void write_camera(FILE *out) {
    const camera_texts camera = camera_as_written();
    std::fprintf(out, "Camera(%s,  %s)\n", camera.eye.text, camera.target.text);
}

// POV-Ray stops at a camera whose eye is its target (as written, to six decimals): the
// camera before the first frame has no place yet, and a scene of it would not render.
bool camera_has_view() {
    // Comparing the rounded texts catches points that differ only beyond the sixth decimal:
    // 1.0000001 and 1.0000002 both print as 1.000000 and count as equal.
    const camera_texts camera = camera_as_written();
    return std::strcmp(camera.eye.text, camera.target.text) != 0;
}

int blood_color_of(int player) {
    const player_slot *owner = get_player(player);
    return owner ? owner->customs.blood_color : 0;
}

void write_blood(FILE *out) {
    // The drops go inside one blob block so that POV-Ray can merge neighbouring ones into one
    // surface.
    std::fputs("blob {\n", out);
    for (int i = 0; i < BLOOD_DROP_COUNT; i++) {
        const blood_drop *drop = get_blood_drop(i);
        if (!drop->body) continue;
        const dReal *p = dBodyGetPosition(drop->body);
        velocities v = velocities_of(drop->body);
        float rgb[3];
        get_color_rgb_or_default(blood_color_of(drop->player), COLOR_BLOOD, rgb);
        std::fprintf(out, "Blood (%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %.2f, %.2f, %.2f)\n",
                     p[0], p[1], p[2], drop->size, v.linear[0], v.linear[1], v.linear[2],
                     v.angular[0], v.angular[1], v.angular[2], rgb[0], rgb[1], rgb[2]);
    }
    std::fputs("}\n", out);
}

// Replays show the replay colours; otherwise a held joint shows its force colour and every
// other state its relax colour.
int joint_color_index(const player_slot *slot, int joint, replay_mode_id replay_mode) {
    const player_customs &customs = slot->customs;
    if (replay_mode == REPLAY_PLAYING) return customs.replay_colors[joint];
    if (slot->queued_states[joint] == MOTOR_HOLD) return customs.force_colors[joint];
    return customs.relax_colors[joint];
}

// A joint's geom wraps a sphere: the sphere gives only the radius, while the place comes from the
// outer geom through geom_world_transform. The rotation is filled by the same call but not
// printed.
void write_joints(FILE *out, const player_slot *slot, replay_mode_id replay_mode) {
    for (int j = 0; j < JOINT_COUNT; j++) {
        dGeomID geom = slot->joint_geoms[j];
        dGeomID sphere = held_geom(geom);
        if (!geom || !sphere) continue;
        dVector3 p;
        dMatrix3 rotation;
        geom_world_transform(geom, p, rotation);
        velocities v = velocities_of(dGeomGetBody(geom));
        float rgb[3];
        get_color_rgb_or_default(joint_color_index(slot, j, replay_mode), COLOR_WHITE, rgb);
        // The joint's name follows // as a POV-Ray line comment. The newline after it is needed,
        // or the next macro call would become part of the comment.
        std::fprintf(out, "Joint (%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %.1f, %.1f, %.1f)// %s\n",
                     p[0], p[1], p[2], dGeomSphereGetRadius(sphere), v.linear[0], v.linear[1],
                     v.linear[2], v.angular[0], v.angular[1], v.angular[2], rgb[0], rgb[1], rgb[2],
                     joint_name(j));
    }
}

bool is_chest_body(int body) {
    return body == 1 || body == 2 || body == 5 || body == 8; // breast, chest, both pecs
}

// Chest parts take one palette colour: slot->color_index, replaced by the part's own body colour
// if it has a gradient, or, for body 2 without one, by body 1's colour when that is set. Other
// parts mix their two gradient colours or are white. Index 0 counts as unset, and one set gradient
// colour is enough to make a gradient.
void body_color(int fighter, const player_slot *slot, int body, float rgb[3]) {
    const player_customs &customs = slot->customs;
    bool gradient = customs.gradient_colors_1[body] != 0 || customs.gradient_colors_2[body] != 0;
    if (is_chest_body(body)) {
        int index = slot->color_index;
        if (gradient)
            index = customs.body_colors[body];
        else if (body == 2 && customs.body_colors[1] != 0)
            index = customs.body_colors[1];
        get_color_rgb(index, rgb);
    } else if (gradient) {
        float first[3], second[3];
        get_color_rgb(customs.gradient_colors_1[body], first);
        get_color_rgb(customs.gradient_colors_2[body], second);
        lerp_color(first, second, GRADIENT_MIX, rgb);
    } else {
        rgb[0] = rgb[1] = rgb[2] = 1;
    }
    // Comes last because the bruise colour replaces whatever was chosen above, on chest parts too.
    if (slot->bruise[body] > BRUISE_SHOWN) get_bodypart_rgb(fighter, body, rgb);
}

// The geom's class picks the macro, and only the size arguments differ: three sides, radius and
// length, or radius alone. The rest keeps one order: colour before the size, then nine rotation
// values, position, linear and angular velocity. An argument added here has to be added to the
// macro at the same place.
void write_body(FILE *out, int fighter, const player_slot *slot, int body) {
    dGeomID geom = slot->body_geoms[body];
    if (!geom) return;
    float c[3];
    body_color(fighter, slot, body, c);
    rotation9 r = rows_of(dGeomGetRotation(geom));
    const dReal *p = dGeomGetPosition(geom);
    velocities v = velocities_of(slot->bodies[body]);
    const char *name = body_name(body);
    switch (dGeomGetClass(geom)) {
    case dBoxClass: {
        dVector3 sides;
        dGeomBoxGetLengths(geom, sides);
        std::fprintf(out,
                     "Body (%f, %f, %f,  %f, %f, %f,    %f, %f, %f,   %f, %f, %f,   %f, %f, "
                     "%f,   %f,  %f,  %f, %f, %f, %f, %f, %f, %f) //%s sides, pos, rot, vel, "
                     "angvel\n",
                     c[0], c[1], c[2], sides[0], sides[1], sides[2], r.r[0], r.r[1], r.r[2], r.r[3],
                     r.r[4], r.r[5], r.r[6], r.r[7], r.r[8], p[0], p[1], p[2], v.linear[0],
                     v.linear[1], v.linear[2], v.angular[0], v.angular[1], v.angular[2], name);
        break;
    }
    case dCapsuleClass: {
        dReal radius, length;
        // ODE's capsule length is the straight part only; the whole capsule is length + 2 * radius
        // long.
        dGeomCapsuleGetParams(geom, &radius, &length);
        std::fprintf(out,
                     "BodyCapsule (%f, %f, %f,  %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f,  "
                     "%f, %f, %f,  %f, %f, %f, %f, %f, %f) //%s sides, pos, rot, vel, angvel\n",
                     c[0], c[1], c[2], radius, length, r.r[0], r.r[1], r.r[2], r.r[3], r.r[4],
                     r.r[5], r.r[6], r.r[7], r.r[8], p[0], p[1], p[2], v.linear[0], v.linear[1],
                     v.linear[2], v.angular[0], v.angular[1], v.angular[2], name);
        break;
    }
    case dSphereClass:
        std::fprintf(out,
                     "BodySphere (%f , %f , %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, "
                     "%f,  %f, %f, %f, %f, %f, %f, %f, %f, %f) //%s sides, pos, rot, "
                     "vel, angvel\n",
                     c[0], c[1], c[2], dGeomSphereGetRadius(geom), r.r[0], r.r[1], r.r[2], r.r[3],
                     r.r[4], r.r[5], r.r[6], r.r[7], r.r[8], p[0], p[1], p[2], v.linear[0],
                     v.linear[1], v.linear[2], v.angular[0], v.angular[1], v.angular[2], name);
        break;
    default: // other classes have no macro
        break;
    }
}

// The rotation and position that every environment line ends with, before its index.
void write_env_pose(FILE *out, const rotation9 &r, const dReal *p) {
    std::fprintf(out, "%f, %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f", r.r[0], r.r[1], r.r[2],
                 r.r[3], r.r[4], r.r[5], r.r[6], r.r[7], r.r[8], p[0], p[1], p[2]);
}

// Follows write_body's order, but with a transmit value after the colour and no velocities. The
// pose is read straight from the geom, so an object needs no body.
void write_env_object(FILE *out, int index, const env_object *object) {
    dGeomID geom = object->geom;
    const float *c = object->record.color;
    double clear = 1.0 - c[3]; // POV-Ray's transmit: how much light passes
    rotation9 r = rows_of(dGeomGetRotation(geom));
    const dReal *p = dGeomGetPosition(geom);
    switch (dGeomGetClass(geom)) {
    case dBoxClass: {
        dVector3 sides;
        dGeomBoxGetLengths(geom, sides);
        std::fprintf(out,
                     "EnvBox (%f, %f, %f, %f,  %f, %f, %f,    %f, %f, %f,   %f, %f, %f,   %f, "
                     "%f, %f,   %f,  %f,  %f) //env %i sides, pos, rot\n",
                     c[0], c[1], c[2], clear, sides[0], sides[1], sides[2], r.r[0], r.r[1], r.r[2],
                     r.r[3], r.r[4], r.r[5], r.r[6], r.r[7], r.r[8], p[0], p[1], p[2], index);
        break;
    }
    case dCapsuleClass: {
        dReal radius, length;
        dGeomCapsuleGetParams(geom, &radius, &length);
        std::fprintf(out, "EnvCapsule (%f, %f, %f, %f,  %f, %f,  ", c[0], c[1], c[2], clear, radius,
                     length);
        write_env_pose(out, r, p);
        std::fprintf(out, ") //env %i sides, pos, rot\n", index);
        break;
    }
    case dSphereClass:
        std::fprintf(out, "EnvSphere (%f, %f, %f, %f,  %f,  ", c[0], c[1], c[2], clear,
                     dGeomSphereGetRadius(geom));
        write_env_pose(out, r, p);
        std::fprintf(out, ") //env %i sides, pos, rot\n", index);
        break;
    default: // other classes have no macro
        break;
    }
}

void write_env_objects(FILE *out) {
    for (int i = 0; i < ENV_OBJECT_COUNT; i++) {
        const env_object *object = get_env_object(i);
        // The printed index is the slot number, so skipped slots leave gaps in the numbering.
        if (object && object->geom) write_env_object(out, i, object);
    }
}

// A countdown of exactly 100 marks a ring for one frame, shown only if the impact's frame is the
// one being written. Other positive countdowns show; zero or less hides the ring.
bool impact_shown(const ground_impact *impact, int frame) {
    if (impact->countdown == IMPACT_THIS_FRAME) return impact->frame == frame;
    return impact->countdown > 0;
}

void write_impacts(FILE *out, int players, int frame) {
    for (int i = 0; i < players; i++) {
        const ground_impact *impact = get_ground_impact(i);
        if (!impact || !impact_shown(impact, frame)) continue;
        // The countdown drives both size and alpha. At 100 the radius is 0 and alpha 1; at 50 the
        // radius is 50 * 0.2 = 10 and alpha 0.5 cubed = 0.125.
        double t = impact->countdown;
        double alpha = 0.01 * t;
        float rgb[3];
        get_color_rgb(impact->color, rgb);
        std::fprintf(out,
                     "Impact (%f, %f, %f, %f, %f, %f, %f, %f, %f) // DQ impact, pos3, radius, "
                     "time, r, g, b, a\n",
                     impact->position[0], impact->position[1], IMPACT_HEIGHT,
                     (IMPACT_THIS_FRAME - t) * IMPACT_GROWTH, t, rgb[0], rgb[1], rgb[2],
                     alpha * alpha * alpha);
    }
}

} // namespace

void pov_write_frame(FILE *out) {
    const game_state *game = get_game_state();
    int players = game->players;
    // The joint, body and impact loops below share this cap, which keeps their index within the
    // fighter slots when the game counts more players.
    if (players > FIGHTER_COUNT) players = FIGHTER_COUNT;
    write_camera(out);
    write_blood(out);
    const replay_mode_id replay_mode = get_play_context()->replay_mode;
    for (int f = 0; f < players; f++) write_joints(out, get_player(f), replay_mode);
    for (int f = 0; f < players; f++)
        for (int b = 0; b < BODY_COUNT; b++) write_body(out, f, get_player(f), b);
    write_env_objects(out);
    write_impacts(out, players, game->frame_counter);
}

int pov_write_scene(const char *path) {
    if (!camera_has_view()) {
        std::fprintf(stderr, "Unable to write %s: the camera's eye is its target\n", path);
        return 1;
    }
    return write_file_atomic(path, [](FILE *out) {
        std::fputs(SCENE_HEAD, out);
        pov_write_frame(out);
        // The writers ignore what fprintf returns. The stream's error flag stays set after a
        // failed write, so this one test covers the whole scene.
        return !std::ferror(out);
    });
}

// There is one replacement object, so an animation still open has to be ended before it is used
// again. The result of that ending is not passed on; a failure shows only as a message on the
// error stream.
int pov_begin_animation(const char *path) {
    if (animation.file) pov_end_animation();
    if (open_replacement(path, &animation) != ATOMIC_WRITTEN) {
        std::fprintf(stderr, "Unable to open %s\n", animation.path.c_str());
        return 1;
    }
    std::fputs(SCENE_HEAD, animation.file);
    // frame_number is POV-Ray's own counter of the frame being rendered, so frame 12 takes what
    // was written by pov_write_frame_case(12).
    std::fputs("#switch (frame_number)\n", animation.file);
    return 0;
}

void pov_write_frame_case(int frame) {
    if (!animation.file) return;
    std::fprintf(animation.file, "#case (%i)\n", frame);
    pov_write_frame(animation.file);
    // Without the break POV-Ray would go on into the next case and draw several frames on top of
    // each other.
    std::fputs("#break\n\n", animation.file);
}

int pov_end_animation() {
    if (!animation.file) return 1;
    // Closes the #switch, so it has to come after the last case and before the file is put in
    // place.
    std::fputs("#end\n", animation.file);
    if (finish_replacement(&animation, true) == ATOMIC_WRITTEN) return 0;
    std::fprintf(stderr, "Unable to write %s\n", animation.path.c_str());
    return 1;
}
