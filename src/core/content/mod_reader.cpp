/*
 * Turns mod text into a mod_definition, one statement at a time. open_mod resets the tables and
 * reads the mod, load_rpg_mod may then read a player's own file on top, and hookup_mod_tables
 * checks the result and hands it over. In between, parse_mod_cmd splits each line into keyword and
 * argument, finds the row in mod_keywords and calls its handler. Statements that open a block
 * record it in the shared parser state, and later handlers use that to pick the row they change.
 * Tables and state are single file-level objects, so only one mod can be read at a time.
 */
#include "core/content/mod_reader.h"

#include "core/content/default_fighter.h"
#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "platform/paths.h"
#include "platform/string_util.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The block a statement belongs to.
enum mod_context {
    // No block is open: the state before the first block statement and after a refused
    // env_obj_joint.
    CONTEXT_NONE,
    CONTEXT_WORLD,
    CONTEXT_BODY,
    CONTEXT_JOINT,
    CONTEXT_BLOOD,
    CONTEXT_HOLD,
    CONTEXT_HOLD_ACTIVE,
    CONTEXT_RELAX,
    CONTEXT_RELAX_ACTIVE,
    CONTEXT_ENV_OBJ,
    CONTEXT_ENV_OBJ_JOINT,
    CONTEXT_GAMERULE,
    // New blocks go before this entry, because ANYWHERE is computed from it.
    CONTEXT_COUNT
};

// One bit per block, so a set of blocks is an OR of bits: CONTEXT_BODY is 2 and gives 4,
// CONTEXT_JOINT is 3 and gives 8, both together 12. A uint32_t has room for 32 blocks.
constexpr uint32_t in(int context) {
    return 1u << context;
}
// With 12 contexts this is 0xFFF, a mask that includes CONTEXT_NONE.
constexpr uint32_t ANYWHERE = (1u << CONTEXT_COUNT) - 1;
constexpr uint32_t COLOR_BLOCKS = in(CONTEXT_BODY) | in(CONTEXT_JOINT) | in(CONTEXT_ENV_OBJ) |
                                  in(CONTEXT_WORLD) | in(CONTEXT_BLOOD) | in(CONTEXT_HOLD) |
                                  in(CONTEXT_HOLD_ACTIVE) | in(CONTEXT_RELAX) |
                                  in(CONTEXT_RELAX_ACTIVE);

struct mod_keyword;
typedef void (*mod_handler)(const mod_keyword *row, const char *argument);

// One statement: its keyword, its handler, the blocks that accept it and whether it takes an
// argument (the handler is then never given an empty one).
struct mod_keyword {
    const char *keyword;
    mod_handler handler;
    // parse_mod_cmd does not look at this mask. A handler with a restricted row must call
    // in_context or context_allows itself, before it touches the current row.
    uint32_t contexts;
    int needs_argument;
};

// Where the reader stands in the file. The indexes keep their values when another block opens, so
// the context decides which of them counts.
struct parser_state {
    int context;
    int player;               // the tables statements change: 0 or 1
    int per_player;           // 0 until a player statement: every slot uses player 0's tables
    int body, joint;          // -1 none
    int object, object_joint; // -1 none
    int32_t version;
    char message[MOD_MESSAGE_SIZE];
};

enum { PARSER_PLAYERS = 2, LEFT_AXILLA_JOINT = 7 };

// Each table has one row more than its count, and reset_tables fills that one too. The loops over
// bodies and joints in this code stop before it.
body_def body_tables[PARSER_PLAYERS][BODY_COUNT + 1];
joint_def joint_tables[PARSER_PLAYERS][JOINT_COUNT + 1];
// hookup_mod_tables returns the address of this object, so the next reset or statement changes
// what its callers see.
mod_definition parser_mod;
parser_state state;

// The colour block: the triple of each group and how many rows it has.
struct color_group {
    int count;
    float rgb[3];
};
// Each count is the start of the next group minus the start of this one, so the groups must stay
// in the order of the WORLD_COLOR constants and leave no gap between them.
const color_group default_colors[] = {
    {WORLD_COLOR_BLOOD - WORLD_COLOR_WORLD, {1, 1, 1}},
    {WORLD_COLOR_HOLD - WORLD_COLOR_BLOOD, {0.65f, 0.02f, 0.14f}},
    {WORLD_COLOR_HOLD_ACTIVE - WORLD_COLOR_HOLD, {0.85f, 0.28f, 0}},
    {WORLD_COLOR_RELAX - WORLD_COLOR_HOLD_ACTIVE, {0.93f, 0.75f, 0.65f}},
    {WORLD_COLOR_RELAX_ACTIVE - WORLD_COLOR_RELAX, {0.88f, 0.52f, 0.32f}},
    {WORLD_COLOR_REST - WORLD_COLOR_RELAX_ACTIVE, {0.96f, 0.89f, 0.97f}},
    {WORLD_COLOR_COUNT - WORLD_COLOR_REST, {1, 1, 1}},
};

// Valid only once a body statement has set state.body, which is -1 before that. The other three
// accessors depend on their index in the same way, hence the context test at the start of the
// handlers that use them.
body_def &current_body() {
    return body_tables[state.player][state.body];
}
joint_def &current_joint() {
    return joint_tables[state.player][state.joint];
}
env_object_def &current_object() {
    return parser_mod.env_objects[state.object];
}
env_joint_def &current_hinge() {
    return parser_mod.env_joints[state.object_joint];
}

// The cast narrows the parsed doubles where the field holds floats and changes nothing where it
// holds doubles.
template <class T, class U> void copy3(T *out, const U *in) {
    for (int i = 0; i < 3; ++i) out[i] = static_cast<T>(in[i]);
}

// The objects and hinges to their reset values, then both players' tables to the built-in
// fighter (whose joints all take the rules' dismember threshold, -1).
void reset_tables(double object_friction) {
    // World colours, world friction, version and message are not reset here; copy_default_tables
    // and begin_reading look after those.
    parser_mod.env_contact_set = 0;
    // Zeroing also clears defined, so the values set below count only for objects that an env_obj
    // statement names later.
    std::memset(parser_mod.env_objects, 0, sizeof parser_mod.env_objects);
    for (env_object_def &object : parser_mod.env_objects) {
        object.pos[2] = ENV_OBJECT_HEIGHT;
        object.received_pos[2] = ENV_OBJECT_HEIGHT;
        object.shape = SHAPE_BOX;
        object.sides[0] = object.sides[1] = object.sides[2] = ENV_OBJECT_SIDE;
        object.mass = ENV_OBJECT_MASS;
        object.color[1] = object.color[3] = 1;
        object.visible = 1;
        object.material = MATERIAL_STEEL;
        object.bounce = 0.1;
        object.friction = object_friction;
    }
    // The axis becomes 0 0 0, which is how fit_shapes recognises a hinge that was never given one.
    std::memset(parser_mod.env_joints, 0, sizeof parser_mod.env_joints);
    for (int p = 0; p < PARSER_PLAYERS; ++p) {
        // The size is that of the destination with its extra row, so the built-in tables must have
        // at least BODY_COUNT + 1 and JOINT_COUNT + 1 rows.
        std::memcpy(body_tables[p], default_body_table, sizeof body_tables[p]);
        std::memcpy(joint_tables[p], default_joint_table, sizeof joint_tables[p]);
    }
}

// Resets only the position in the file, not the tables, so a second file can build on the first.
// Version and message start afresh too: hookup_mod_tables hands over those of the last file begun.
void begin_reading(int player, int per_player) {
    state.context = CONTEXT_NONE;
    state.player = player;
    state.per_player = per_player;
    state.body = state.joint = state.object = state.object_joint = -1;
    state.version = 0;
    state.message[0] = 0;
}

// Gives every statement of the file to parse_mod_cmd, in pieces of at most 2047 characters.
// False when the file cannot be opened.
bool read_mod_file(const char *path) {
    // Binary mode leaves the bytes untranslated, so the CR of a CR LF line end is still in the
    // line when parse_mod_cmd trims it.
    FILE *file = std::fopen(data_path(path), "rb");
    if (!file) return false;
    // A line that does not fit is split by fgets, and its remainder is then parsed as a statement
    // of its own.
    char line[MOD_LINE_SIZE];
    while (std::fgets(line, sizeof line, file)) parse_mod_cmd(line);
    std::fclose(file);
    return true;
}

// Rows whose sides do not fit their shape take the built-in shape and sides; a hinge that
// never got an axis is left out (the engine cannot make a hinge about a zero axis).
void fit_shapes() {
    for (int p = 0; p < PARSER_PLAYERS; ++p) {
        for (int b = 0; b < BODY_COUNT; ++b) {
            body_def &row = body_tables[p][b];
            if (shape_sides_fit(row.shape, row.sides[0], row.sides[1], row.sides[2])) continue;
            log_message("sides of body %s do not fit its shape\n", row.name);
            row.shape = default_body_table[b].shape;
            std::memcpy(row.sides, default_body_table[b].sides, sizeof row.sides);
        }
    }
    for (int o = 0; o < ENV_OBJECT_COUNT; ++o) {
        env_object_def &object = parser_mod.env_objects[o];
        if (!object.defined ||
            shape_sides_fit(object.shape, object.sides[0], object.sides[1], object.sides[2]))
            continue;
        log_message("sides of environment object %d do not fit its shape\n", o + 1);
        object.shape = SHAPE_BOX;
        object.sides[0] = object.sides[1] = object.sides[2] = ENV_OBJECT_SIDE;
    }
    for (int j = 0; j < ENV_JOINT_COUNT; ++j) {
        env_joint_def &hinge = parser_mod.env_joints[j];
        const float *axis = hinge.axis;
        // The test sees the axis as stored. It therefore also catches one such as 1e-60 0 0, which
        // is not zero as doubles in handle_axis but becomes 0 in the float field.
        if (!hinge.defined || axis[0] != 0 || axis[1] != 0 || axis[2] != 0) continue;
        log_message("Environment object joint %d has no axis and is left out\n", j + 1);
        hinge.defined = 0;
    }
}

// atoi with the result clamped to the int32 range.
int32_t read_integer(const char *text) {
    // Text that does not start with a number gives 0, and anything after the digits is ignored.
    // Where long has 64 bits, 3000000000 is clamped to 2147483647; where it has 32, strtol has
    // already limited it.
    long value = std::strtol(text, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// Numbers are kept only when they are finite and fit a float (most fields are floats).
bool representable(double value) {
    // 1e39 is finite as a double but above FLT_MAX, about 3.4e38, so it is refused.
    return std::isfinite(value) && std::fabs(value) <= FLT_MAX;
}

// Up to count (at most 4) numbers read with "%lf" into out; a number that is not
// representable ends the list. Returns how many were stored. (Doubles, so that a rotation in
// degrees turns into the same radians each time its exported text is read.)
int read_numbers(const char *argument, int count, double *out) {
    double read[4];
    // Up to four numbers are scanned whatever the count, and the surplus is dropped here. Empty
    // text makes sscanf return -1, so the loop below does not run and the result is 0.
    int n = std::min(
        std::sscanf(argument, "%lf %lf %lf %lf", &read[0], &read[1], &read[2], &read[3]), count);
    int stored = 0;
    // Entries of out past the returned number are left alone. Callers rely on this to preset
    // defaults: "0.5" read for three sides leaves the other two at 0.
    while (stored < n && representable(read[stored])) {
        out[stored] = read[stored];
        ++stored;
    }
    return stored;
}

// A single number (atof). Infinities, NaN and numbers beyond a float's range are refused.
bool read_real(const char *argument, double *value) {
    // atof gives 0 for text that is no number, so such an argument is accepted as 0. On refusal
    // *value stays unset and the caller must return.
    double read = std::atof(argument);
    if (!representable(read)) {
        log_message("arguments must be finite\n");
        return false;
    }
    *value = read;
    return true;
}

// How a field keeps a number: the fighters' rows hold floats, the objects' doubles.
enum stored_type { STORED_FLOAT, STORED_DOUBLE };

// A size is checked as its field will keep it: one given above 0 that rounds to 0 there, or
// one beyond the bound, is refused with a message naming it. 0 passes (a side the shape does
// not use); the caller refuses it where a size is required.
bool size_kept(double value, stored_type type, double bound) {
    // The cast is the same narrowing that the later store does. 1e-50 becomes 0 as a float and is
    // refused, while as a double it is kept.
    double stored = type == STORED_FLOAT ? static_cast<float>(value) : value;
    if (value != 0 && stored == 0) {
        log_message("argument %g rounds to 0\n", value);
        return false;
    }
    // Compares the rounded value, since narrowing to a float can round upwards past the bound.
    // Negative values are not caught here; the callers refuse them first.
    if (stored > bound) {
        log_message("argument %g beyond the bound %g\n", value, bound);
        return false;
    }
    return true;
}

// A size: a single number above 0 and within the bound once kept in a field of the type (a
// mass, a density, a radius).
bool read_size(const char *argument, stored_type type, double bound, double *value) {
    double read = std::atof(argument);
    // The 0 that atof returns for text without a number ends up here as well, so a word in place
    // of a size is refused.
    if (!representable(read) || read <= 0) {
        log_message("arguments must be positive\n");
        return false;
    }
    if (!size_kept(read, type, bound)) return false;
    *value = read;
    return true;
}

// Every side within the size bound as the current block keeps it.
bool sides_kept(const double *v, int count) {
    // Sides of an object are stored as doubles and those of a body as floats. The two statements
    // that call this are accepted in no other block.
    stored_type type = state.context == CONTEXT_ENV_OBJ ? STORED_DOUBLE : STORED_FLOAT;
    for (int i = 0; i < count; ++i)
        if (!size_kept(v[i], type, MOD_SIZE_LIMIT)) return false;
    return true;
}

// Tests without a message, for the handlers that word their own.
bool context_allows(const mod_keyword *row) {
    return (row->contexts & in(state.context)) != 0;
}

bool in_context(const mod_keyword *row) {
    if (context_allows(row)) return true;
    log_message("%s statement out of context\n", row->keyword);
    return false;
}

// Returns void, as log_message does, so a handler can report and leave in one return statement.
void not_enough(const mod_keyword *row) {
    log_message("not enough arguments to %s\n", row->keyword);
}

// Numbers in the text start at 1. Subtract 1 for the index only after this test has passed.
bool object_number_valid(int number) {
    return number >= 1 && number <= ENV_OBJECT_COUNT;
}

// Serves the blocks that have no row to select. The context is a template argument because each
// table entry needs a plain function pointer of the mod_handler type.
template <int Context> void open_block(const mod_keyword *, const char *) {
    state.context = Context;
}

void handle_player(const mod_keyword *, const char *argument) {
    int32_t index = read_integer(argument);
    if (index < 0 || index >= PARSER_PLAYERS) {
        log_message("Invalid player index: %s\n", shown(argument).text);
        return;
    }
    // The open block and its row stay as they are: after "body" and then "player 1", the next
    // statements change the same body in player 1's table.
    state.player = index;
    state.per_player = 1;
}

void handle_body(const mod_keyword *, const char *argument) {
    for (int b = 0; b < BODY_COUNT; ++b) {
        // Names are compared with the built-in table, whole and case-sensitive. An unknown name
        // leaves the current block and row unchanged.
        if (std::strcmp(default_body_table[b].name, argument) != 0) continue;
        state.body = b;
        state.context = CONTEXT_BODY;
        return;
    }
    log_message("no such body %s\n", shown(argument).text);
}

void handle_joint(const mod_keyword *, const char *argument) {
    for (int j = 0; j < JOINT_COUNT; ++j) {
        if (std::strcmp(default_joint_table[j].name, argument) != 0) continue;
        state.joint = j;
        state.context = CONTEXT_JOINT;
        return;
    }
    // A second spelling for joint row 7, tried once no built-in name has matched.
    if (std::strcmp(argument, "l_axilla") == 0) {
        state.joint = LEFT_AXILLA_JOINT;
        state.context = CONTEXT_JOINT;
        return;
    }
    log_message("no such joint %s\n", shown(argument).text);
}

void handle_env_obj(const mod_keyword *, const char *argument) {
    int32_t number = read_integer(argument);
    if (!object_number_valid(number)) {
        log_message("Environment object out of range (%s)\n", shown(argument).text);
        return;
    }
    state.object = number - 1;
    // Naming an object is enough to define it; fields without a statement keep their reset values.
    // Naming it again reopens the same row without resetting it.
    current_object().defined = 1;
    state.context = CONTEXT_ENV_OBJ;
}

void handle_env_obj_joint(const mod_keyword *, const char *argument) {
    int hinge = 0, a = 0, b = 0;
    // "2 1 3" makes hinge index 1 join object indexes 0 and 2. Unlike read_integer, %i also takes
    // octal and hexadecimal, so 010 means 8. The range tests must come before the defined test
    // below, which uses a and b as indexes.
    if (std::sscanf(argument, "%i %i %i", &hinge, &a, &b) < 3 || hinge < 1 ||
        hinge > ENV_JOINT_COUNT || !object_number_valid(a) || !object_number_valid(b) || a == b) {
        log_message("Environment object joint parameter(s) invalid (env_obj_joint %s)\n",
                    shown(argument).text);
        // Closes the block so that the pos, axis or range lines meant for this hinge are refused
        // as out of context and do not change the row opened before.
        state.context = CONTEXT_NONE;
        return;
    }
    // Objects must come before the hinges that join them, which is also the order
    // export_world_info writes.
    if (!parser_mod.env_objects[a - 1].defined || !parser_mod.env_objects[b - 1].defined) {
        log_message("Environment object joint refers to a non defined obj (env_obj_joint %s)\n",
                    shown(argument).text);
        state.context = CONTEXT_NONE;
        return;
    }
    // Must be set before current_hinge is called, which reads it.
    state.object_joint = hinge - 1;
    env_joint_def &row = current_hinge();
    row.defined = 1;
    row.object_a = a - 1;
    row.object_b = b - 1;
    state.context = CONTEXT_ENV_OBJ_JOINT;
}

void handle_gravity(const mod_keyword *, const char *argument) {
    // Goes to the rules of the next game and not into the mod definition, whichever block is open.
    set_rule_both("gravity", argument, get_newgame_rules());
}

void handle_version(const mod_keyword *, const char *argument) {
    // Version and message wait in the state until hookup_mod_tables copies them.
    state.version = read_integer(argument);
}

void handle_message(const mod_keyword *, const char *argument) {
    n_strncpyz(state.message, argument, sizeof state.message);
}

void handle_friction(const mod_keyword *, const char *argument) {
    double value;
    if (!read_real(argument, &value)) return;
    // One keyword with two targets: inside an env_obj block it sets that object's friction,
    // anywhere else the friction of the world.
    if (state.context == CONTEXT_ENV_OBJ) {
        current_object().friction = value;
        // The flag belongs to the whole mod. Once one object sets bounce or friction, the exporter
        // writes both values for each defined object.
        parser_mod.env_contact_set = 1;
    } else {
        parser_mod.friction = static_cast<float>(value);
    }
}

void handle_bounce(const mod_keyword *row, const char *argument) {
    double value;
    // The context test comes first because outside an env_obj block state.object may still be -1.
    if (!in_context(row) || !read_real(argument, &value)) return;
    current_object().bounce = value;
    parser_mod.env_contact_set = 1;
}

void handle_pos(const mod_keyword *row, const char *argument) {
    double v[3];
    if (!in_context(row)) return;
    // With fewer than three usable numbers nothing is stored, so a row never ends up with half a
    // position.
    if (read_numbers(argument, 3, v) < 3) return not_enough(row);
    if (state.context == CONTEXT_BODY) copy3(current_body().pos, v);
    if (state.context == CONTEXT_JOINT) copy3(current_joint().pos, v);
    if (state.context == CONTEXT_ENV_OBJ) copy3(current_object().pos, v);
    if (state.context == CONTEXT_ENV_OBJ_JOINT) copy3(current_hinge().pos, v);
}

void handle_rot(const mod_keyword *row, const char *argument) {
    double v[3];
    if (!context_allows(row)) return log_message("rotate statement out of context\n");
    if (read_numbers(argument, 3, v) < 3) return not_enough(row);
    for (int i = 0; i < 3; ++i) {
        // The product is formed as a double; bodies narrow it to a float afterwards, objects keep
        // it whole.
        double radians = v[i] * MOD_DEGREES_TO_RADIANS;
        if (state.context == CONTEXT_BODY) current_body().rot[i] = static_cast<float>(radians);
        if (state.context == CONTEXT_ENV_OBJ) current_object().rot[i] = radians;
    }
}

// Sides that no shape could use are refused here; whether the rest fit the row's shape is
// settled when the tables are handed over (a shape statement may still follow).
void handle_sides(const mod_keyword *row, const char *argument) {
    double v[3] = {0, 0, 0};
    if (!in_context(row)) return;
    // One number is enough, as a sphere needs no more: "sides 0.5" gives 0.5 0 0.
    if (read_numbers(argument, 3, v) < 1) return not_enough(row);
    if (v[0] < 0 || v[1] < 0 || v[2] < 0) return log_message("arguments negative\n");
    // Negative values have already left with their own message, so this catches a first side of
    // exactly 0.
    if (v[0] <= 0) return log_message("arguments must be positive\n");
    if (!sides_kept(v, 3)) return;
    if (state.context == CONTEXT_BODY) copy3(current_body().sides, v);
    if (state.context == CONTEXT_ENV_OBJ) copy3(current_object().sides, v);
}

void handle_alt_sides(const mod_keyword *row, const char *argument) {
    double v[3] = {0, 0, 0};
    if (!in_context(row)) return;
    // At least two numbers are needed here, and unlike in handle_sides the first may be 0.
    if (read_numbers(argument, 3, v) < 2) return not_enough(row);
    if (v[0] < 0 || v[1] < 0 || v[2] < 0) return log_message("arguments negative\n");
    if (!sides_kept(v, 3)) return;
    copy3(current_body().alt_sides, v);
}

void handle_radius(const mod_keyword *row, const char *argument) {
    double value;
    if (!context_allows(row)) return log_message("Unexpected radius command\n");
    if (!read_size(argument, STORED_FLOAT, MOD_SIZE_LIMIT, &value)) return;
    // For a body the radius is another way to set the first side; the other two keep their values.
    if (state.context == CONTEXT_BODY) current_body().sides[0] = static_cast<float>(value);
    if (state.context == CONTEXT_JOINT) current_joint().radius = static_cast<float>(value);
}

void handle_shape(const mod_keyword *row, const char *argument) {
    // The position in this list is the number stored, so the order must match SHAPE_SPHERE,
    // SHAPE_BOX and SHAPE_CYLINDER.
    static const char *const names[] = {"sphere", "box", "cylinder"};
    if (!in_context(row)) return;
    int shape = 0;
    while (shape < 3 && std::strcmp(names[shape], argument) != 0) ++shape;
    if (shape == 3) return log_message("No such shape (%s)\n", shown(argument).text);
    if (state.context == CONTEXT_BODY) current_body().shape = shape;
    if (state.context == CONTEXT_ENV_OBJ) current_object().shape = static_cast<body_shape>(shape);
}

void handle_material(const mod_keyword *row, const char *argument) {
    int material;
    // The word is checked before the block, so an unknown material gets this message even where
    // the statement is not accepted.
    if (std::strcmp(argument, "flesh") == 0)
        material = MATERIAL_FLESH;
    else if (std::strcmp(argument, "steel") == 0)
        material = MATERIAL_STEEL;
    else
        return log_message("Unknown material (%s)\n", shown(argument).text);
    if (!in_context(row)) return;
    if (state.context == CONTEXT_BODY) current_body().material = material;
    if (state.context == CONTEXT_JOINT) current_joint().material = material;
    if (state.context == CONTEXT_ENV_OBJ) current_object().material = material;
}

void handle_flag(const mod_keyword *row, const char *argument) {
    if (!in_context(row)) return;
    int32_t flag = read_integer(argument);
    if (state.context == CONTEXT_BODY) current_body().flag = flag;
    if (state.context == CONTEXT_JOINT) current_joint().flag = flag;
    if (state.context == CONTEXT_ENV_OBJ) current_object().flag = flag;
}

// The hold and relax blocks and blood accept a colour and keep their built-in ones.
void handle_color(const mod_keyword *row, const char *argument) {
    // The fourth component is optional and starts at 1; only objects store it. "1 0 0" gives an
    // object 1 0 0 1.
    double v[4] = {0, 0, 0, 1};
    if (!in_context(row)) return;
    if (read_numbers(argument, 4, v) < 3) return not_enough(row);
    if (state.context == CONTEXT_BODY) copy3(current_body().color, v);
    if (state.context == CONTEXT_JOINT) copy3(current_joint().color, v);
    if (state.context == CONTEXT_ENV_OBJ)
        for (int i = 0; i < 4; ++i) current_object().color[i] = static_cast<float>(v[i]);
    // One world colour fills every row of the first group, from WORLD_COLOR_WORLD up to but not
    // including WORLD_COLOR_BLOOD.
    if (state.context == CONTEXT_WORLD)
        for (int i = WORLD_COLOR_WORLD; i < WORLD_COLOR_BLOOD; ++i)
            copy3(parser_mod.world_colors[i], v);
}

void handle_visible(const mod_keyword *row, const char *argument) {
    int visible;
    if (!in_context(row)) return;
    // A word such as "yes" converts nothing and is reported as a missing argument.
    if (std::sscanf(argument, "%i", &visible) < 1) return not_enough(row);
    if (visible != 0 && visible != 1) return log_message("visible can only be set to 1 or 0\n");
    if (state.context == CONTEXT_ENV_OBJ) current_object().visible = visible;
    if (state.context == CONTEXT_ENV_OBJ_JOINT) current_hinge().visible = visible;
}

void handle_force(const mod_keyword *row, const char *argument) {
    double v[3];
    if (!in_context(row)) return;
    if (read_numbers(argument, 3, v) < 3) return not_enough(row);
    if (state.context == CONTEXT_BODY) copy3(current_body().force, v);
    if (state.context == CONTEXT_ENV_OBJ) copy3(current_object().force, v);
}

void handle_thrust(const mod_keyword *row, const char *argument) {
    int frames;
    double v[3];
    if (!in_context(row)) return;
    // The count is tested first because v is only set as far as sscanf got. A number no float can
    // hold is reported as a missing argument too.
    if (std::sscanf(argument, "%i %lf %lf %lf", &frames, &v[0], &v[1], &v[2]) < 4 ||
        !representable(v[0]) || !representable(v[1]) || !representable(v[2]))
        return not_enough(row);
    // 0 frames is how the tables mark a row without thrust, so a statement cannot ask for it.
    if (frames <= 0) return log_message("invalid frames input to thrust\n");
    if (state.context == CONTEXT_BODY) {
        current_body().thrust_frames = frames;
        copy3(current_body().thrust, v);
    }
    if (state.context == CONTEXT_ENV_OBJ) {
        current_object().thrust_frames = frames;
        copy3(current_object().thrust, v);
    }
}

// A hinge needs a direction: the engine stops the program on a zero axis.
void handle_axis(const mod_keyword *row, const char *argument) {
    double v[3];
    if (!in_context(row)) return;
    if (read_numbers(argument, 3, v) < 3) return not_enough(row);
    if (v[0] == 0 && v[1] == 0 && v[2] == 0) return log_message("axis must not be zero\n");
    if (state.context == CONTEXT_JOINT) copy3(current_joint().axis, v);
    if (state.context == CONTEXT_ENV_OBJ_JOINT) copy3(current_hinge().axis, v);
}

void handle_range(const mod_keyword *row, const char *argument) {
    double v[2];
    if (!in_context(row)) return;
    if (read_numbers(argument, 2, v) < 2) return not_enough(row);
    // The high stop comes first: "range 1.5 -0.5" is accepted, "range -0.5 1.5" is refused, and
    // equal stops pass.
    if (v[0] < v[1]) return log_message("high stop < low stop (\"%s\")\n", shown(argument).text);
    // The context mask admits only joints and hinges, so what is not a joint is a hinge.
    float *range = state.context == CONTEXT_JOINT ? current_joint().range : current_hinge().range;
    range[0] = static_cast<float>(v[0]);
    range[1] = static_cast<float>(v[1]);
}

void handle_strength(const mod_keyword *row, const char *argument) {
    double value;
    // Takes any finite number, negative ones included, and text without a number counts as 0; the
    // same goes for velocity.
    if (!in_context(row) || !read_real(argument, &value)) return;
    if (state.context == CONTEXT_JOINT) current_joint().strength = static_cast<float>(value);
    if (state.context == CONTEXT_ENV_OBJ_JOINT)
        current_hinge().strength = static_cast<float>(value);
}

void handle_velocity(const mod_keyword *row, const char *argument) {
    double value;
    if (!in_context(row) || !read_real(argument, &value)) return;
    if (state.context == CONTEXT_JOINT) current_joint().velocity = static_cast<float>(value);
    if (state.context == CONTEXT_ENV_OBJ_JOINT)
        current_hinge().velocity = static_cast<float>(value);
}

void handle_mass(const mod_keyword *row, const char *argument) {
    double value;
    // Mass is checked as a double and density as a float, each matching its field, so a tiny value
    // may pass here and be refused there.
    if (!in_context(row) || !read_size(argument, STORED_DOUBLE, MOD_MASS_LIMIT, &value)) return;
    current_object().mass = value;
}

void handle_density(const mod_keyword *row, const char *argument) {
    double value;
    if (!in_context(row) || !read_size(argument, STORED_FLOAT, MOD_DENSITY_LIMIT, &value)) return;
    current_body().density = static_cast<float>(value);
}

// -1 keeps the rules' threshold; any other negative value means 0.
void handle_dm_threshold(const mod_keyword *row, const char *argument) {
    if (!in_context(row)) return;
    int32_t value = read_integer(argument);
    current_joint().dm_threshold = value == -1 ? -1 : std::max(value, 0);
}

// Must equal the number of rows without the terminator. A lower number does not compile; a higher
// one leaves zeroed rows, at whose null keyword the search stops all the same.
enum { MOD_KEYWORD_COUNT = 36 };

// Searched in order; the first exact, case-sensitive match wins.
const mod_keyword mod_keywords[MOD_KEYWORD_COUNT + 1] = {
    {"world", open_block<CONTEXT_WORLD>, ANYWHERE, 0},
    {"player", handle_player, ANYWHERE, 1},
    {"body", handle_body, ANYWHERE, 1},
    {"joint", handle_joint, ANYWHERE, 1},
    {"env_obj", handle_env_obj, ANYWHERE, 1},
    {"env_obj_joint", handle_env_obj_joint, ANYWHERE, 1},
    {"gamerule", open_block<CONTEXT_GAMERULE>, ANYWHERE, 0},
    {"blood", open_block<CONTEXT_BLOOD>, ANYWHERE, 0},
    {"hold", open_block<CONTEXT_HOLD>, ANYWHERE, 0},
    {"hold_active", open_block<CONTEXT_HOLD_ACTIVE>, ANYWHERE, 0},
    {"relax", open_block<CONTEXT_RELAX>, ANYWHERE, 0},
    {"relax_active", open_block<CONTEXT_RELAX_ACTIVE>, ANYWHERE, 0},
    {"gravity", handle_gravity, ANYWHERE, 1},
    {"version", handle_version, ANYWHERE, 1},
    {"message", handle_message, ANYWHERE, 1},
    {"friction", handle_friction, ANYWHERE, 1},
    {"bounce", handle_bounce, in(CONTEXT_ENV_OBJ), 1},
    {"pos", handle_pos,
     in(CONTEXT_BODY) | in(CONTEXT_JOINT) | in(CONTEXT_ENV_OBJ) | in(CONTEXT_ENV_OBJ_JOINT), 1},
    {"rot", handle_rot, in(CONTEXT_BODY) | in(CONTEXT_ENV_OBJ), 1},
    {"sides", handle_sides, in(CONTEXT_BODY) | in(CONTEXT_ENV_OBJ), 1},
    {"alt_sides", handle_alt_sides, in(CONTEXT_BODY), 1},
    {"radius", handle_radius, in(CONTEXT_BODY) | in(CONTEXT_JOINT), 1},
    {"shape", handle_shape, in(CONTEXT_BODY) | in(CONTEXT_ENV_OBJ), 1},
    {"material", handle_material, in(CONTEXT_BODY) | in(CONTEXT_JOINT) | in(CONTEXT_ENV_OBJ), 1},
    {"flag", handle_flag, in(CONTEXT_BODY) | in(CONTEXT_JOINT) | in(CONTEXT_ENV_OBJ), 1},
    {"color", handle_color, COLOR_BLOCKS, 1},
    {"visible", handle_visible, in(CONTEXT_ENV_OBJ) | in(CONTEXT_ENV_OBJ_JOINT), 1},
    {"force", handle_force, in(CONTEXT_BODY) | in(CONTEXT_ENV_OBJ), 1},
    {"thrust", handle_thrust, in(CONTEXT_BODY) | in(CONTEXT_ENV_OBJ), 1},
    {"axis", handle_axis, in(CONTEXT_JOINT) | in(CONTEXT_ENV_OBJ_JOINT), 1},
    {"range", handle_range, in(CONTEXT_JOINT) | in(CONTEXT_ENV_OBJ_JOINT), 1},
    {"strength", handle_strength, in(CONTEXT_JOINT) | in(CONTEXT_ENV_OBJ_JOINT), 1},
    {"velocity", handle_velocity, in(CONTEXT_JOINT) | in(CONTEXT_ENV_OBJ_JOINT), 1},
    {"mass", handle_mass, in(CONTEXT_ENV_OBJ), 1},
    {"density", handle_density, in(CONTEXT_BODY), 1},
    {"dm_threshold", handle_dm_threshold, in(CONTEXT_JOINT), 1},
    {nullptr, nullptr, 0, 0},
};

// The text is not cut at length, so both lengths are compared as well. Otherwise "env_obj" would
// match the start of "env_obj_joint".
const mod_keyword *find_keyword(const char *text, size_t length) {
    for (const mod_keyword *row = mod_keywords; row->keyword; ++row)
        if (std::strlen(row->keyword) == length && std::strncmp(row->keyword, text, length) == 0)
            return row;
    return nullptr;
}

// In a gamerule block a line is a rule key and its value; true when the rules took the key.
bool take_rule_line(const char *text) {
    // The scan widths below write up to 255 characters and a terminator, so RULE_TEXT_SIZE must be
    // at least 256. The value starts empty for a line that holds only a key.
    char key[RULE_TEXT_SIZE], value[RULE_TEXT_SIZE] = "";
    if (std::sscanf(text, "%255s %255[^\n]", key, value) < 1) return false;
    // A key the rules refuse gives false, and parse_mod_cmd then tries the line as an ordinary
    // statement. That is how a "body" or "world" line ends the gamerule block.
    return set_rule_both(key, value, get_newgame_rules()) == 0;
}

} // namespace

void log_message(const char *format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

void copy_default_tables(mod_definition *definition) {
    // Runs on across the groups, so it ends at the sum of their counts, which must not exceed the
    // length of world_colors.
    int row = 0;
    for (const color_group &group : default_colors)
        for (int i = 0; i < group.count; ++i) copy3(definition->world_colors[row++], group.rgb);
    definition->friction = MOD_WORLD_FRICTION;
}

void reset_mod_tables() {
    // Objects get friction 0 here, while open_mod gives them MOD_WORLD_FRICTION. The parser state,
    // colours and world friction are left as they are.
    reset_tables(0);
}

int open_mod(const char *name) {
    char mod_name[RULE_TEXT_SIZE];
    // The name is copied before the rules are reset, so a caller may pass the mod field of those
    // same rules. A null name becomes an empty one.
    n_strncpyz(mod_name, name ? name : "", sizeof mod_name);
    game_rules *rules = get_newgame_rules();
    rules_set_defaults(0, rules);
    // The defaults go in before anything can fail, so after a return of 1 the tables hold the
    // built-in fighter and hookup_mod_tables can still be called.
    reset_tables(MOD_WORLD_FRICTION);
    begin_reading(0, 0);
    copy_default_tables(&parser_mod);

    // A refused name is not kept: the rules go on naming "classic".
    if (!check_plain_name(mod_name, MK_FILE_NAME_MAX, "mod name")) return 1;
    n_strncpyz(rules->mod, mod_name, sizeof rules->mod);
    char path[RULE_TEXT_SIZE];
    if (resolve_data_file("data/mod", mod_name, path, sizeof path) != 0 || !read_mod_file(path)) {
        log_message("Unable to open mod data/mod/%s\n", mod_name);
        return 1;
    }
    return 0;
}

int load_rpg_mod(int player, const char *name) {
    if (player < 0 || player >= PARSER_PLAYERS) {
        log_message("Invalid player index: %d\n", player);
        return 1;
    }
    // The tables are not reset: the file changes what open_mod left, starting with this player's
    // rows. per_player is set even when the name is refused or the file cannot be opened.
    begin_reading(player, 1);
    if (!check_plain_name(name, MK_PLAIN_NAME_MAX, "player name")) return 1;
    char path[RULE_TEXT_SIZE];
    std::snprintf(path, sizeof path, "custom/%s/rpg.mkm", name);
    if (!read_mod_file(path)) {
        std::printf("Unable to open mod %s\n", path);
        std::fflush(stdout);
        return 1;
    }
    return 0;
}

mod_definition *hookup_mod_tables() {
    // Must run before the tables are handed out, and only after the last file has been read.
    fit_shapes();
    // The lower limit of 1 also keeps the modulo below from dividing by 0 when the game has no
    // players yet.
    int fighters = std::clamp<int>(get_game_state()->players, 1, PARSER_PLAYERS);
    for (int slot = 0; slot < PLAYER_SLOT_COUNT; ++slot) {
        // With two fighters and per-player tables, slots 0, 1, 2, 3 use tables 0, 1, 0, 1; with
        // one fighter they all use table 0.
        int player = state.per_player ? slot % fighters : 0;
        // Slots get pointers and not copies, so slots that share a player share rows, and
        // statements parsed later show through.
        parser_mod.body_defs[slot] = body_tables[player];
        parser_mod.joint_defs[slot] = joint_tables[player];
    }
    parser_mod.version = state.version;
    n_strncpyz(parser_mod.message, state.message, sizeof parser_mod.message);
    return &parser_mod;
}

void parse_mod_cmd(const char *line) {
    if (!line) return;
    char buffer[MOD_LINE_SIZE];
    // Works on a copy because trimming changes the text and the caller's line is const. The buffer
    // is as large as the one in read_mod_file, so its lines fit whole.
    n_strncpyz(buffer, line, sizeof buffer);
    char *text = str_trim(buffer);
    if (!*text || *text == '#') return;
    // The rules come before the keywords, so in a gamerule block a word known to both, if the
    // rules accept it, goes to the rules.
    if (state.context == CONTEXT_GAMERULE && take_rule_line(text)) return;

    // Only a blank ends the keyword; a tab would become part of it and the lookup would fail. "pos
    // 1 2 3" gives length 3 and the argument "1 2 3".
    size_t length = std::strcspn(text, " ");
    const mod_keyword *row = find_keyword(text, length);
    if (!row) return log_message("parse_mod_cmd no op found %s\n", shown(text).text);
    // Stays null for the statements that open a block without an argument; open_block ignores it.
    const char *argument = nullptr;
    if (row->needs_argument) {
        if (!text[length]) return log_message("%s needs a parameter\n", row->keyword);
        // The line's own trim leaves something after the blank.
        argument = str_trim(text + length + 1);
    }
    row->handler(row, argument);
}
