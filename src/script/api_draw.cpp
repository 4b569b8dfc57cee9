#include "script/api_draw.h"

#include "core/sim/damage.h"
#include "core/state/game_state.h"
#include "core/state/player_slot.h"
#include "platform/options.h"
#include "platform/paths.h"
#include "platform/window/projection.h"
#include "render/current_color.h"
#include "render/draw2d.h"
#include "render/fighter_passes.h"
#include "render/fonts.h"
#include "render/markers.h"
#include "render/object_drawers.h"
#include "render/text_draw.h"
#include "render/texture.h"
#include "render/texture_slots.h"
#include "script/script_args.h"
#include "script/script_host.h"
#include "script/script_import.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <lua.hpp>
#include <ode/ode.h>

namespace {

// ---- colour and textures ----

int set_color(lua_State *lua) {
    check_arguments(lua, "Usage: set_color(number red, number green, number blue, number alpha)\n",
                    "nnnn");
    const float rgba[4] = {arg_float(lua, 1), arg_float(lua, 2), arg_float(lua, 3),
                           arg_float(lua, 4)};
    set_color_rgba(rgba);
    return 0;
}

constexpr int TEXTURE_PATH_SIZE = 128;
constexpr int TEXTURE_REFUSED = -1;

int load_texture(lua_State *lua) {
    check_arguments(lua, "Usage: texid = load_texture(string texture_name)\n", "s");
    const char *name = lua_tostring(lua, 1);
    int slot = TEXTURE_REFUSED;
    if (check_plain_path(name, MK_FILE_NAME_MAX, "texture name")) {
        char path[TEXTURE_PATH_SIZE];
        std::snprintf(path, sizeof path, "%s/%s", SCRIPT_DIR, name);
        slot = load_texture_slot(path);
    }
    lua_pushinteger(lua, slot);
    return 1;
}

int unload_texture(lua_State *lua) {
    check_arguments(lua, "Usage: unload_texture(texture id)\n", "n");
    const int slot = arg_int(lua, 1);
    if (slot >= 0) free_texture_slot(static_cast<unsigned>(slot)); // past the table: nothing
    return 0;
}

// ---- 2D drawing ----

// What a script's 2D drawing does before it draws: it follows whatever the drawer before it
// left. The renderer's drawers end with face culling on, which in the 2D pass's downward y
// would cull every quad and glyph, and some leave a texture bound or enabled, which an
// untextured drawing must not take; a textured one (a slot's image, text) binds its own.
enum drawing_2d { OWN_TEXTURE_2D, UNTEXTURED_2D };

void begin_script_2d(drawing_2d drawing) {
    glDisable(GL_CULL_FACE);
    if (drawing == UNTEXTURED_2D) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
}

// A slot's texture stretched over the rectangle; nothing for an empty slot or one outside the
// table.
void draw_slot_texture(int slot, float x, float y, float width, float height) {
    texture *image = slot >= 0 ? get_texture_slot(static_cast<unsigned>(slot)) : nullptr;
    if (!texture_is_loaded(image)) return;
    begin_script_2d(OWN_TEXTURE_2D);
    glPushMatrix(); // the drawer moves the modelview to the rectangle and leaves it there
    texture_draw_rect(image, x, y, width, height);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
}

// The pixels of the window a rectangle of width by height may cover (a side that is no
// number counts as the window's).
long window_pixels(double width, double height) {
    const auto side = [](double length, int window) {
        const long most = std::max(window, 0);
        return std::fabs(length) < most ? long(std::fabs(length)) : most;
    };
    return side(width, option_table[OPT_WIDTH].value) *
           side(height, option_table[OPT_HEIGHT].value);
}

// The fill of a width by height rectangle, spent from the budget before it is drawn.
void spend_fill(lua_State *lua, double width, double height) {
    spend_script_budget(lua, window_pixels(width, height) / 100 * HUNDRED_PIXELS_COST);
}

int draw_quad(lua_State *lua) {
    const char *usage = "Usage: draw_quad(number pos_x, number pos_y, number width, number "
                        "height [, integer texture_id])\n";
    const bool textured = lua_gettop(lua) >= 5;
    check_arguments(lua, usage, textured ? "nnnnn" : "nnnn");
    const float x = arg_float(lua, 1), y = arg_float(lua, 2);
    const float width = arg_float(lua, 3), height = arg_float(lua, 4);
    spend_fill(lua, width, height);
    if (textured) {
        draw_slot_texture(arg_int(lua, 5), x, y, width, height);
    } else {
        begin_script_2d(UNTEXTURED_2D);
        draw_rect_2d(x, y, x + width, y + height);
    }
    return 0;
}

// A disk's slices and loops from argument first on, within their bounds; its quads are
// spent from the budget.
struct disk_counts {
    int slices, loops;
};

disk_counts arg_disk(lua_State *lua, int first) {
    const disk_counts disk = {arg_bounded(lua, first, BOUND_SLICES),
                              arg_bounded(lua, first + 1, BOUND_LOOPS)};
    // Fewer than 2 slices or 1 loop draw nothing.
    spend_script_budget(lua,
                        long(std::max(disk.slices, 0)) * std::max(disk.loops, 0) * DISK_QUAD_COST);
    return disk;
}

int draw_disk(lua_State *lua) {
    check_arguments(lua,
                    "Usage: draw_disk(number pos_x, number pos_y, number inner, number outer, "
                    "integer slices, integer loops, number start, number sweep, integer blend)\n",
                    "nnnnnnnnn");
    const disk_counts disk = arg_disk(lua, 5);
    const double outer = arg_float(lua, 4);
    spend_fill(lua, 2 * outer, 2 * outer);
    begin_script_2d(UNTEXTURED_2D);
    draw_ring(arg_float(lua, 1), arg_float(lua, 2), arg_float(lua, 3), arg_float(lua, 4),
              disk.slices, disk.loops, arg_float(lua, 7), arg_float(lua, 8), arg_int(lua, 9));
    return 0;
}

// The text of argument 1, within its bound; its glyphs are spent from the budget.
const char *arg_drawn_text(lua_State *lua) {
    size_t length = 0;
    const char *text = arg_bounded_text(lua, 1, BOUND_TEXT, &length);
    spend_script_budget(lua, long(length) * GLYPH_COST);
    return text;
}

// The font of argument index when the call passes one (its kinds then one longer), else
// SMALL; -1 for a font outside the table, which draws nothing.
int arg_font(lua_State *lua, int index, const char *usage, const char *kinds_with_font) {
    if (lua_gettop(lua) < index) return FONT_SMALL;
    check_arguments(lua, usage, kinds_with_font);
    const int font = arg_int(lua, index);
    return font >= 0 && font < FONT_COUNT ? font : -1;
}

// draw_text and draw_right_text: text, x, y [, font], placed by the drawer (text with colour
// codes from x, or ending x pixels from the window's right edge).
int draw_placed_text(lua_State *lua, const char *usage,
                     void (*drawer)(int font, float x, float y, const char *text)) {
    check_arguments(lua, usage, "snn");
    const int font = arg_font(lua, 4, usage, "snnn");
    const char *text = arg_drawn_text(lua);
    if (font < 0) return 0;
    begin_script_2d(OWN_TEXTURE_2D);
    drawer(font, arg_float(lua, 2), arg_float(lua, 3), text);
    return 0;
}

int draw_text(lua_State *lua) {
    return draw_placed_text(
        lua, "Usage: draw_text(string text, number pos_x, number pos_y [, integer font_type])\n",
        draw_text_left);
}

int draw_right_text(lua_State *lua) {
    return draw_placed_text(lua,
                            "Usage: draw_right_text(string text, number pos_x, number pos_y [, "
                            "integer font_type])\n",
                            draw_text_right);
}

int draw_centered_text(lua_State *lua) {
    const char *usage =
        "Usage: draw_centered_text(string text, number pos_y [, integer font_type])\n";
    check_arguments(lua, usage, "sn");
    const int font = arg_font(lua, 3, usage, "snn");
    const char *text = arg_drawn_text(lua);
    if (font < 0) return 0;
    begin_script_2d(OWN_TEXTURE_2D);
    draw_text_centered(text, arg_float(lua, 2), font);
    return 0;
}

int draw_boxed_text(lua_State *lua) {
    const char *usage = "Usage: draw_boxed_text(string text, number pos_x, number pos_y, number "
                        "box_width, number box_height, number line_height, [, integer "
                        "font_type])\n";
    check_arguments(lua, usage, "snnnnn");
    const int font = arg_font(lua, 7, usage, "snnnnnn");
    const char *text = arg_drawn_text(lua);
    if (font < 0) return 0;
    begin_script_2d(OWN_TEXTURE_2D);
    script_import.draw_boxed_text(text, font, arg_int(lua, 2), arg_int(lua, 3), arg_int(lua, 4),
                                  arg_int(lua, 5), arg_int(lua, 6));
    return 0;
}

int draw_vamu(lua_State *lua) {
    const float a = static_cast<float>(luaL_checknumber(lua, 1));
    const float b = static_cast<float>(luaL_checknumber(lua, 2));
    const float c = static_cast<float>(luaL_checknumber(lua, 3));
    draw_body_preview(a, b, c);
    return 0;
}

// ---- 3D drawing ----

constexpr float IDENTITY_ROTATION[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;

// A script's shapes are drawn at rest (no velocity, no spin), plain and lit, without textures
// or sheen.
constexpr float AT_REST[3] = {0, 0, 0};

void draw_plain_sphere(const float position[3], const float rotation[12], float radius) {
    draw_sphere_shape(position, AT_REST, AT_REST, rotation, radius, DRAW_PLAIN, nullptr, nullptr,
                      0);
}

void read_point(lua_State *lua, int first, float point[3]) {
    for (int i = 0; i < 3; ++i) point[i] = arg_float(lua, first + i);
}

// The rotation of argument index: the table's r0 to r11 when it is a table (a missing key
// reads 0), else the identity.
void arg_rotation_table(lua_State *lua, int index, float rotation[12]) {
    std::copy(IDENTITY_ROTATION, IDENTITY_ROTATION + 12, rotation);
    if (!lua_istable(lua, index)) return;
    lua_pushvalue(lua, index);
    char key[4];
    for (int i = 0; i < 12; ++i) {
        std::snprintf(key, sizeof key, "r%d", i);
        rotation[i] = get_table_number(lua, key);
    }
    lua_pop(lua, 1);
}

// The rotation of three Euler angles in degrees from argument first on.
void arg_euler_rotation(lua_State *lua, int first, float rotation[12]) {
    dMatrix3 turned;
    dRFromEulerAngles(turned, arg_float(lua, first) * RADIANS_PER_DEGREE,
                      arg_float(lua, first + 1) * RADIANS_PER_DEGREE,
                      arg_float(lua, first + 2) * RADIANS_PER_DEGREE);
    for (int i = 0; i < 12; ++i) rotation[i] = static_cast<float>(turned[i]);
}

// The rotation forms of a shape: three Euler angles after its numbers, or a rotation table.
enum rotation_form {
    EULER_ANGLES,
    ROTATION_TABLE,
};

// Checks a shape's call of `plain` numbers, or one longer by its rotation (three numbers, or
// a table read when it is one), and reads the rotation into rotation (identity without one).
void arg_shape(lua_State *lua, const char *usage, int plain, rotation_form form,
               float rotation[12]) {
    const int count = lua_gettop(lua);
    const int rotated = plain + (form == EULER_ANGLES ? 3 : 1);
    if (count != plain && count != rotated) raise_error(lua, usage);
    const char numbers[] = "nnnnnnnnn";
    const int checked = form == EULER_ANGLES ? count : plain;
    check_arguments(lua, usage, numbers + sizeof numbers - 1 - checked);
    if (form == ROTATION_TABLE)
        arg_rotation_table(lua, plain + 1, rotation);
    else if (count == rotated)
        arg_euler_rotation(lua, plain + 1, rotation);
    else
        std::copy(IDENTITY_ROTATION, IDENTITY_ROTATION + 12, rotation);
}

int draw_sphere(lua_State *lua) {
    check_arguments(lua,
                    "Usage: draw_sphere( number pos_x, number pos_y, number pos_z, number "
                    "radius)\n",
                    "nnnn");
    float position[3];
    read_point(lua, 1, position);
    draw_plain_sphere(position, IDENTITY_ROTATION, arg_float(lua, 4));
    return 0;
}

constexpr int SPHERE_NUMBERS = 4, BOX_NUMBERS = 6, CAPSULE_NUMBERS = 5;

int draw_sphere_m(lua_State *lua) {
    float position[3], rotation[12];
    arg_shape(lua,
              "Usage: draw_sphere_m( number pos_x, number pos_y, number pos_z, number radius, "
              "table matrix_rot)\n",
              SPHERE_NUMBERS, ROTATION_TABLE, rotation);
    read_point(lua, 1, position);
    draw_plain_sphere(position, rotation, arg_float(lua, 4));
    return 0;
}

// A box: position and sides, then its rotation in the form.
int draw_box_in(lua_State *lua, const char *usage, rotation_form form) {
    float position[3], sides[3], rotation[12];
    arg_shape(lua, usage, BOX_NUMBERS, form, rotation);
    read_point(lua, 1, position);
    read_point(lua, 4, sides);
    draw_box_shape(position, AT_REST, AT_REST, rotation, sides, DRAW_PLAIN, nullptr, nullptr, 0);
    return 0;
}

int draw_box(lua_State *lua) {
    return draw_box_in(lua,
                       "Usage: draw_box( number pos_x, number pos_y, number pos_z, number "
                       "size_x, number size_y, number size_z, number rotation_x, rotation_y, "
                       "rotation_z)\n",
                       EULER_ANGLES);
}

int draw_box_m(lua_State *lua) {
    return draw_box_in(lua,
                       "Usage: draw_box_m( number pos_x, number pos_y, number pos_z, number "
                       "size_x, number size_y, number size_z, table matrix_rot)\n",
                       ROTATION_TABLE);
}

// A capsule: position, length and radius, then its rotation in the form.
int draw_capsule_in(lua_State *lua, const char *usage, rotation_form form) {
    float position[3], rotation[12];
    arg_shape(lua, usage, CAPSULE_NUMBERS, form, rotation);
    read_point(lua, 1, position);
    draw_capsule_shape(position, AT_REST, AT_REST, rotation, arg_float(lua, 4), arg_float(lua, 5),
                       DRAW_PLAIN, nullptr, nullptr, 0);
    return 0;
}

int draw_capsule(lua_State *lua) {
    return draw_capsule_in(lua,
                           "Usage: draw_capsule( number pos_x, number pos_y, number pos_z, "
                           "number height, number radius, number rotation_x, rotation_y, "
                           "rotation_z)\n",
                           EULER_ANGLES);
}

int draw_capsule_m(lua_State *lua) {
    return draw_capsule_in(lua,
                           "Usage: draw_capsule_m( number pos_x, number pos_y, number pos_z, "
                           "number height, number radius, table matrix_rot)\n",
                           ROTATION_TABLE);
}

int draw_disk_3d(lua_State *lua) {
    check_arguments(lua,
                    "Usage: draw_disk_3d(number pos_x, number pos_y, number pos_z, number inner, "
                    "number outer, integer slices, integer loops, number start, number sweep, "
                    "integer blend)\n",
                    "nnnnnnnnnn");
    float centre[3];
    read_point(lua, 1, centre);
    const disk_counts disk = arg_disk(lua, 6);
    draw_flat_ring(centre, arg_float(lua, 4), arg_float(lua, 5), disk.slices, disk.loops,
                   arg_float(lua, 8), arg_float(lua, 9), arg_int(lua, 10));
    return 0;
}

// The body whose place marks a fighter's ground impact.
constexpr int IMPACT_BODY = 2;

int draw_ground_impact(lua_State *lua) {
    check_arguments(lua, "Usage: draw_ground_impact(integer player_index)\n", "n");
    const player_slot *slot = arg_fighter(lua);
    const int player = arg_int(lua, 1);
    game_state *game = get_game_state();
    clear_ground_impacts();
    const dReal *place = dBodyGetPosition(slot->bodies[IMPACT_BODY]);
    double *impact = game->disqualification_positions[player];
    impact[0] = place[0];
    impact[1] = place[1];
    impact[2] = 0;
    store_ground_impact(game, player, player);
    return 0;
}

// ---- screen projection ----

// The window point of (x, y, z) and its depth; zeros when it does not project (whatever the
// projection left in out then).
void project(double x, double y, double z, double out[3]) {
    if (!project_to_screen(x, y, z, out)) out[0] = out[1] = out[2] = 0;
}

// The point's window pixel and depth as integers: a point far off the window (or one whose
// projection is no number) gives the int range's end (or 0), never a conversion out of range.
int get_screen_pos(lua_State *lua) {
    check_arguments(lua, "Usage: x,y,z = get_screen_pos(number x, number y, number z)\n", "nnn");
    double out[3];
    project(arg_float(lua, 1), arg_float(lua, 2), arg_float(lua, 3), out);
    for (double value : out) lua_pushinteger(lua, saturated_int(value));
    return 3;
}

int push_projection(lua_State *lua, const dReal *point) {
    double out[3];
    project(point[0], point[1], point[2], out);
    for (double value : out) lua_pushnumber(lua, value);
    return 3;
}

int get_joint_screen_pos(lua_State *lua) {
    check_arguments(
        lua, "Usage: x, y, z = get_joint_screen_pos(integer player_index, integer joint_index)\n",
        "nn");
    const player_slot *slot = arg_fighter(lua);
    const int joint = arg_joint(lua, 2);
    dVector3 anchor = {0, 0, 0, 0};
    if (slot->hinges[joint]) dJointGetHingeAnchor(slot->hinges[joint], anchor);
    return push_projection(lua, anchor);
}

int get_body_screen_pos(lua_State *lua) {
    check_arguments(
        lua, "Usage: x, y, z = get_body_screen_pos(integer player_index, integer body_index)\n",
        "nn");
    const player_slot *slot = arg_fighter(lua);
    const int body = arg_body(lua, 2);
    return push_projection(lua, dBodyGetPosition(slot->bodies[body]));
}

// ---- chat ----

int push_count(lua_State *lua, int count) {
    lua_pushinteger(lua, count);
    return 1;
}

int get_total_chat_lines(lua_State *lua) {
    return push_count(lua, script_import.chat_line_count());
}

int get_cur_chat_lines(lua_State *lua) {
    return push_count(lua, script_import.chat_view_lines());
}

int get_compact_chat_lines(lua_State *lua) {
    return push_count(lua, script_import.chat_lines_compact());
}

int get_full_mode_chat_lines(lua_State *lua) {
    return push_count(lua, script_import.chat_lines_full());
}

// Argument 1 as a line of the current tab.
int arg_chat_line(lua_State *lua) {
    const int line = arg_int(lua, 1);
    check_index(lua, line, script_import.chat_line_count(), "message index out of range");
    return line;
}

int get_chat_type(lua_State *lua) {
    check_arguments(lua, "Usage: get_chat_type(integer index)\n", "n");
    return push_count(lua, script_import.chat_line_kind(arg_chat_line(lua)));
}

int draw_chat_message(lua_State *lua) {
    check_arguments(lua, "Usage: draw_chat_message(integer index, number pos_x, number pos_y)\n",
                    "nnn");
    const int line = arg_chat_line(lua);
    begin_script_2d(OWN_TEXTURE_2D);
    script_import.draw_chat_line(line, arg_int(lua, 2), arg_int(lua, 3));
    return 0;
}

// The height of a chat row in pixels.
constexpr int CHAT_ROW_PIXELS = 18;

int draw_chat_messages(lua_State *lua) {
    check_arguments(lua, "Usage: draw_chat_messages(number pos_x, number pos_y)\n", "nn");
    const float x = arg_float(lua, 1), y = arg_float(lua, 2);
    const int rows = std::min(script_import.chat_line_count(), script_import.chat_view_lines());
    const float top =
        static_cast<float>(option_table[OPT_HEIGHT].value - CHAT_ROW_PIXELS * rows) - y;
    script_import.set_chat_geometry(saturated_int(x), saturated_int(top), CHAT_ROW_PIXELS);
    begin_script_2d(OWN_TEXTURE_2D);
    script_import.draw_chat_lines(x, y);
    return 0;
}

int draw_chat_input(lua_State *) {
    return 0;
}

int chat_input_activate(lua_State *) {
    script_import.chat_input_activate();
    return 0;
}

int chat_input_deactivate(lua_State *) {
    script_import.chat_input_deactivate();
    return 0;
}

int chat_input_is_active(lua_State *lua) {
    lua_pushboolean(lua, script_import.chat_input_is_active());
    return 1;
}

int chat_input_clear(lua_State *) {
    script_import.chat_input_clear();
    return 0;
}

} // namespace

const script_function draw_functions[] = {
    {"set_color", set_color},
    {"load_texture", load_texture},
    {"unload_texture", unload_texture},
    {"draw_quad", draw_quad},
    {"draw_disk", draw_disk},
    {"draw_text", draw_text},
    {"draw_right_text", draw_right_text},
    {"draw_centered_text", draw_centered_text},
    {"draw_boxed_text", draw_boxed_text},
    {"draw_vamu", draw_vamu},
    {"draw_sphere", draw_sphere},
    {"draw_sphere_m", draw_sphere_m},
    {"draw_box", draw_box},
    {"draw_box_m", draw_box_m},
    {"draw_capsule", draw_capsule},
    {"draw_capsule_m", draw_capsule_m},
    {"draw_disk_3d", draw_disk_3d},
    {"draw_ground_impact", draw_ground_impact},
    {"get_screen_pos", get_screen_pos},
    {"get_joint_screen_pos", get_joint_screen_pos},
    {"get_body_screen_pos", get_body_screen_pos},
    {"get_total_chat_lines", get_total_chat_lines},
    {"get_cur_chat_lines", get_cur_chat_lines},
    {"get_compact_chat_lines", get_compact_chat_lines},
    {"get_full_mode_chat_lines", get_full_mode_chat_lines},
    {"get_chat_type", get_chat_type},
    {"draw_chat_message", draw_chat_message},
    {"draw_chat_messages", draw_chat_messages},
    {"draw_chat_input", draw_chat_input},
    {"chat_input_activate", chat_input_activate},
    {"chat_input_deactivate", chat_input_deactivate},
    {"chat_input_is_active", chat_input_is_active},
    {"chat_input_clear", chat_input_clear},
    {nullptr, nullptr},
};
