/*
 * Writes rules and mod data as indented statements, one per line, in the form parse_mod_cmd takes.
 * Both entry points hand write_file_atomic a function that fills the stream and reports whether it
 * is still free of errors. The output turns stored values back into what the reader expects:
 * radians become degrees, and object and hinge indexes count from 1. Order matters, because the
 * reader applies a statement to the block opened last and refuses a hinge whose objects it has not
 * met yet.
 */
#include "core/content/mod_export.h"

#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// The format attribute lets the compiler check the arguments against the format string. It needs
// this separate declaration because GCC does not accept it at that place on a definition.
void put_line(FILE *file, const char *format, ...) __attribute__((format(printf, 2, 3)));
void put_line(FILE *file, const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputs("\r\n", file);
}

// Divides by the same constant that handle_rot multiplies by, so the two conversions undo each
// other up to rounding.
double degrees(double radians) {
    return radians / MOD_DEGREES_TO_RADIANS;
}

// The words must stay those handle_shape compares with. A value that is neither sphere nor box
// comes out as "cylinder".
const char *shape_name(int shape) {
    switch (shape) {
    case SHAPE_SPHERE:
        return "sphere";
    case SHAPE_BOX:
        return "box";
    default:
        return "cylinder";
    }
}

void write_fighter(FILE *file, int fighter, const body_def *bodies, const joint_def *joints) {
    // Fighters are written from 0, as handle_player expects, while objects and hinges are written
    // from 1.
    put_line(file, "player %d", fighter);
    for (int b = 0; b < BODY_COUNT; ++b) {
        const body_def &row = bodies[b];
        put_line(file, "   body %s", row.name);
        put_line(file, "      sides %f %f %f", row.sides[0], row.sides[1], row.sides[2]);
        put_line(file, "      pos %f %f %f", row.pos[0], row.pos[1], row.pos[2]);
        put_line(file, "      rot %f %f %f", degrees(row.rot[0]), degrees(row.rot[1]),
                 degrees(row.rot[2]));
        put_line(file, "      density %f", row.density);
        put_line(file, "      force %f %f %f", row.force[0], row.force[1], row.force[2]);
        // A frame count of 0 stands for no thrust. The line is left out then, as handle_thrust
        // refuses a count that is not positive.
        if (row.thrust_frames != 0)
            put_line(file, "      thrust %i %f %f %f", row.thrust_frames, row.thrust[0],
                     row.thrust[1], row.thrust[2]);
    }
    for (int j = 0; j < JOINT_COUNT; ++j) {
        const joint_def &row = joints[j];
        put_line(file, "   joint %s", row.name);
        put_line(file, "      radius %f", row.radius);
        put_line(file, "      pos %f %f %f", row.pos[0], row.pos[1], row.pos[2]);
        put_line(file, "      axis %f %f %f", row.axis[0], row.axis[1], row.axis[2]);
        put_line(file, "      range %f %f", row.range[0], row.range[1]);
        put_line(file, "      strength %f", row.strength);
        put_line(file, "      velocity %f", row.velocity);
        put_line(file, "      dm_threshold %i", row.dm_threshold);
    }
}

void write_object(FILE *file, int number, const env_object_def &object, bool contact_set) {
    put_line(file, "env_obj %d", number);
    put_line(file, "   shape %s", shape_name(object.shape));
    put_line(file, "   pos %f %f %f", object.pos[0], object.pos[1], object.pos[2]);
    put_line(file, "   mass %f", object.mass);
    put_line(file, "   color %f %f %f", object.color[0], object.color[1], object.color[2]);
    put_line(file, "   visible %i", object.visible);
    put_line(file, "   rot %f %f %f", degrees(object.rot[0]), degrees(object.rot[1]),
             degrees(object.rot[2]));
    put_line(file, "   sides %f %f %f", object.sides[0], object.sides[1], object.sides[2]);
    put_line(file, "   force %f %f %f", object.force[0], object.force[1], object.force[2]);
    if (object.thrust_frames != 0)
        put_line(file, "   thrust %i %f %f %f", object.thrust_frames, object.thrust[0],
                 object.thrust[1], object.thrust[2]);
    put_line(file, "   material %s", object.material == MATERIAL_FLESH ? "flesh" : "steel");
    put_line(file, "   flag %d", object.flag);
    // Reading either of these lines back sets env_contact_set, so they are written only when it
    // was set before.
    if (contact_set) {
        put_line(file, "      bounce %f", object.bounce);
        put_line(file, "      friction %.2f", object.friction);
    }
}

void write_hinge(FILE *file, int number, const env_joint_def &hinge) {
    // Stored object indexes start at 0: hinge number 1 between stored objects 2 and 5 is written
    // as "env_obj_joint 1 3 6".
    put_line(file, "env_obj_joint %i %i %i", number, hinge.object_a + 1, hinge.object_b + 1);
    put_line(file, "   pos %f %f %f", hinge.pos[0], hinge.pos[1], hinge.pos[2]);
    put_line(file, "   axis %f %f %f", hinge.axis[0], hinge.axis[1], hinge.axis[2]);
    put_line(file, "   range %f %f", hinge.range[0], hinge.range[1]);
    put_line(file, "   strength %f", hinge.strength);
    put_line(file, "   velocity %f", hinge.velocity);
    put_line(file, "   visible %i", hinge.visible);
}

} // namespace

int export_game_rules(const char *path) {
    const game_rules *rules = get_live_rules();
    int mode = get_play_context()->multiplayer;
    return write_file_atomic(path, [&](FILE *file) {
        put_line(file, "gamerule");
        // The rule ids serve as indexes of rule_key_table, so the ids from RULE_MATCHFRAMES to
        // RULE_RPG must stay consecutive and in table order.
        for (int id = RULE_MATCHFRAMES; id <= RULE_RPG; ++id) {
            const char *key = rule_key_table[id].key;
            put_line(file, "   %s %s", key, rule_text_by_name(key, mode, rules));
        }
        // Single writes are not checked. The stream's error flag stays set once raised, so this
        // one test covers all that came before.
        return std::ferror(file) == 0;
    });
}

int export_world_info(const mod_definition *definition, const char *path) {
    if (!definition) return 1;
    // The reader has tables for two players, so a game of four still exports only fighters 0 and
    // 1.
    int fighters = std::clamp<int>(get_game_state()->players, 0, 2);
    return write_file_atomic(path, [&](FILE *file) {
        // This has to precede the objects: after an env_obj line the reader would take friction as
        // that object's. The default needs no line, since open_mod starts from it.
        if (definition->friction != MOD_WORLD_FRICTION)
            put_line(file, "friction %f", definition->friction);
        for (int i = 0; i < fighters; ++i)
            if (definition->body_defs[i] && definition->joint_defs[i])
                write_fighter(file, i, definition->body_defs[i], definition->joint_defs[i]);
        for (int o = 0; o < ENV_OBJECT_COUNT; ++o)
            if (definition->env_objects[o].defined)
                write_object(file, o + 1, definition->env_objects[o],
                             definition->env_contact_set == 1);
        for (int j = 0; j < ENV_JOINT_COUNT; ++j)
            if (definition->env_joints[j].defined)
                write_hinge(file, j + 1, definition->env_joints[j]);
        return std::ferror(file) == 0;
    });
}
