// The script functions that draw and that read and write the chat, on a real Lua state over
// the built world with recorders in the drawing and chat slots: every usage text for a short
// or mistyped call, the index messages, the shapes' argument forms and rotations, the text
// fonts, the texture names a script may load, the screen projections, the ground-impact
// marker and the chat's lines and input line.
#include "core/content/players.h"
#include "core/sim/damage.h"
#include "core/state/game_state.h"
#include "core/state/player_slot.h"
#include "platform/options.h"
#include "script/script_import.h"
#include "script_world_fixture.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <ode/ode.h>
#include <string>
#include <vector>

namespace {

// What the drawing and chat slots were handed, one line each.
std::vector<std::string> calls;
float last_rotation[12];

std::string numbers(std::initializer_list<double> values) {
    std::string text;
    for (double v : values) {
        char piece[32];
        std::snprintf(piece, sizeof piece, "%s%g", text.empty() ? "" : " ", v);
        text += piece;
    }
    return text;
}

void record(const std::string &name, const std::string &arguments) {
    calls.push_back(name + " " + arguments);
}

// The recorders: a chat tab of 7 stored lines, each of kind 10 + its index, 5 rows shown,
// and a projection that answers fixed window points.
void install_recorders() {
    calls.clear();
    script_import_seam t = {};
    t.set_color = [](const float c[4]) { record("color", numbers({c[0], c[1], c[2], c[3]})); };
    t.load_texture = [](const char *path) {
        record("load", path);
        return 3;
    };
    t.unload_texture = [](int slot) { record("unload", numbers({double(slot)})); };
    t.draw_rect = [](float x1, float y1, float x2, float y2) {
        record("rect", numbers({x1, y1, x2, y2}));
    };
    t.draw_texture_rect = [](int slot, float x, float y, float w, float h) {
        record("texture", numbers({double(slot), x, y, w, h}));
    };
    t.draw_ring = [](float x, float y, float inner, float outer, int slices, int loops, float start,
                     float sweep, int additive) {
        record("ring", numbers({x, y, inner, outer, double(slices), double(loops), start, sweep,
                                double(additive)}));
    };
    t.draw_text = [](int alignment, int font, float x, float y, const char *text) {
        record("text", numbers({double(alignment), double(font), x, y}) + " " + text);
    };
    t.draw_boxed_text = [](const char *text, int font, float x, float y, float w, float h,
                           float line) {
        record("boxed", numbers({double(font), x, y, w, h, line}) + " " + text);
    };
    t.draw_body_preview = [](float a, float b, float c) { record("vamu", numbers({a, b, c})); };
    t.draw_sphere = [](const float p[3], const float r[12], float radius) {
        std::copy(r, r + 12, last_rotation);
        record("sphere", numbers({p[0], p[1], p[2], radius}));
    };
    t.draw_box = [](const float p[3], const float r[12], const float s[3]) {
        std::copy(r, r + 12, last_rotation);
        record("box", numbers({p[0], p[1], p[2], s[0], s[1], s[2]}));
    };
    t.draw_capsule = [](const float p[3], const float r[12], float length, float radius) {
        std::copy(r, r + 12, last_rotation);
        record("capsule", numbers({p[0], p[1], p[2], length, radius}));
    };
    t.draw_flat_ring = [](const float c[3], float inner, float outer, int slices, int loops,
                          float start, float sweep, int additive) {
        record("flat", numbers({c[0], c[1], c[2], inner, outer, double(slices), double(loops),
                                start, sweep, double(additive)}));
    };
    t.project_to_screen = [](double x, double y, double, double out[3]) {
        out[0] = x * 100 + 0.75;
        out[1] = y * 100 + 0.25;
        out[2] = 0.5;
        return 1;
    };
    t.chat_line_count = [] { return 7; };
    t.chat_view_lines = [] { return 5; };
    t.chat_lines_compact = [] { return 4; };
    t.chat_lines_full = [] { return 10; };
    t.chat_line_kind = [](int n) { return 10 + n; };
    t.draw_chat_line = [](int n, float x, float y) {
        record("chat_line", numbers({double(n), x, y}));
    };
    t.set_chat_geometry = [](int x, int top, int row) {
        record("geometry", numbers({double(x), double(top), double(row)}));
    };
    t.draw_chat_lines = [](float x, float y) { record("chat_lines", numbers({x, y})); };
    t.chat_input_activate = [] { record("input", "on"); };
    t.chat_input_deactivate = [] { record("input", "off"); };
    t.chat_input_is_active = [] { return 1; };
    t.chat_input_clear = [] { record("input", "clear"); };
    set_script_import(&t);
}

class api_draw_test : public script_world_test {
  protected:
    void SetUp() override {
        install_recorders();
        script_world_test::SetUp();
    }
    // The calls code makes, joined by "; ".
    std::string calls_of(const std::string &code) {
        calls.clear();
        run(code);
        std::string text;
        for (const std::string &c : calls) text += (text.empty() ? "" : "; ") + c;
        return text;
    }
};

TEST_F(api_draw_test, EveryShortOrMistypedCallRaisesExactlyItsUsageText) {
    struct row {
        const char *call;
        const char *error;
    };
    const row rows[] = {
        {"set_color(1, 1, 1)",
         "Usage: set_color(number red, number green, number blue, number alpha)\n"},
        {"set_color(1, 1, 1, 'opaque')",
         "Usage: set_color(number red, number green, number blue, number alpha)\n"},
        {"load_texture()", "Usage: texid = load_texture(string texture_name)\n"},
        {"load_texture({})", "Usage: texid = load_texture(string texture_name)\n"},
        {"unload_texture()", "Usage: unload_texture(texture id)\n"},
        {"draw_quad(1, 2, 3)", "Usage: draw_quad(number pos_x, number pos_y, number width, "
                               "number height [, integer texture_id])\n"},
        {"draw_quad(1, 2, 3, 4, 'tex')", "Usage: draw_quad(number pos_x, number pos_y, number "
                                         "width, number height [, integer texture_id])\n"},
        {"draw_disk(1, 2, 3, 4, 5, 6, 7, 8)",
         "Usage: draw_disk(number pos_x, number pos_y, number inner, number outer, integer "
         "slices, integer loops, number start, number sweep, integer blend)\n"},
        {"draw_text('a', 1)",
         "Usage: draw_text(string text, number pos_x, number pos_y [, integer font_type])\n"},
        {"draw_text('a', 1, 2, 'big')",
         "Usage: draw_text(string text, number pos_x, number pos_y [, integer font_type])\n"},
        {"draw_right_text({}, 1, 2)", "Usage: draw_right_text(string text, number pos_x, number "
                                      "pos_y [, integer font_type])\n"},
        {"draw_centered_text('a')",
         "Usage: draw_centered_text(string text, number pos_y [, integer font_type])\n"},
        {"draw_boxed_text('a', 1, 2, 3, 4)",
         "Usage: draw_boxed_text(string text, number pos_x, number pos_y, number box_width, "
         "number box_height, number line_height, [, integer font_type])\n"},
        {"draw_sphere(1, 2, 3)", "Usage: draw_sphere( number pos_x, number pos_y, number pos_z, "
                                 "number radius)\n"},
        {"draw_sphere_m(1, 2, 3)", "Usage: draw_sphere_m( number pos_x, number pos_y, number "
                                   "pos_z, number radius, table matrix_rot)\n"},
        {"draw_sphere_m(1, 2, 3, 4, {}, 6)", "Usage: draw_sphere_m( number pos_x, number pos_y, "
                                             "number pos_z, number radius, table matrix_rot)\n"},
        {"draw_box(1, 2, 3, 4, 5, 6, 7)",
         "Usage: draw_box( number pos_x, number pos_y, number pos_z, number size_x, number "
         "size_y, number size_z, number rotation_x, rotation_y, rotation_z)\n"},
        {"draw_box(1, 2, 3, 4, 5, 6, 7, 8)",
         "Usage: draw_box( number pos_x, number pos_y, number pos_z, number size_x, number "
         "size_y, number size_z, number rotation_x, rotation_y, rotation_z)\n"},
        {"draw_box(1, 2, 3, 4, 5, 6, 7, 8, 'x')",
         "Usage: draw_box( number pos_x, number pos_y, number pos_z, number size_x, number "
         "size_y, number size_z, number rotation_x, rotation_y, rotation_z)\n"},
        {"draw_box_m(1, 2, 3, 4, 5)",
         "Usage: draw_box_m( number pos_x, number pos_y, number pos_z, number size_x, number "
         "size_y, number size_z, table matrix_rot)\n"},
        {"draw_capsule(1, 2, 3, 4, 5, 6)",
         "Usage: draw_capsule( number pos_x, number pos_y, number pos_z, number height, number "
         "radius, number rotation_x, rotation_y, rotation_z)\n"},
        {"draw_capsule_m(1, 2, 3, 4)",
         "Usage: draw_capsule_m( number pos_x, number pos_y, number pos_z, number height, number "
         "radius, table matrix_rot)\n"},
        {"draw_disk_3d(1, 2, 3, 4, 5, 6, 7, 8, 9)",
         "Usage: draw_disk_3d(number pos_x, number pos_y, number pos_z, number inner, number "
         "outer, integer slices, integer loops, number start, number sweep, integer blend)\n"},
        {"draw_ground_impact()", "Usage: draw_ground_impact(integer player_index)\n"},
        {"get_screen_pos(1, 2)", "Usage: x,y,z = get_screen_pos(number x, number y, number z)\n"},
        {"get_joint_screen_pos(0)", "Usage: x, y, z = get_joint_screen_pos(integer "
                                    "player_index, integer joint_index)\n"},
        {"get_body_screen_pos(0, 'head')", "Usage: x, y, z = get_body_screen_pos(integer "
                                           "player_index, integer body_index)\n"},
        {"get_chat_type()", "Usage: get_chat_type(integer index)\n"},
        {"draw_chat_message(1, 2)",
         "Usage: draw_chat_message(integer index, number pos_x, number pos_y)\n"},
        {"draw_chat_messages(1)", "Usage: draw_chat_messages(number pos_x, number pos_y)\n"},
    };
    for (const row &r : rows) EXPECT_EQ(error_of(r.call), r.error) << r.call;
    // The preview has no usage text: each of its three arguments must be a number.
    EXPECT_NE(error_of("draw_vamu(1, 2)").find("bad argument #3"), std::string::npos);
    EXPECT_NE(error_of("draw_vamu('wide', 2, 3)").find("bad argument #1"), std::string::npos);
    // Nothing was drawn by a refused call.
    EXPECT_TRUE(calls.empty()) << calls.front();
}

TEST_F(api_draw_test, IndicesOutsideTheirTablesRaiseTheirMessages) {
    struct row {
        const char *call;
        const char *error;
    };
    const row rows[] = {
        {"get_joint_screen_pos(0, 20)", "joint index out of range"},
        {"get_joint_screen_pos(0, -1)", "joint index out of range"},
        {"get_body_screen_pos(0, 21)", "body index out of range"},
        {"get_body_screen_pos(2, 0)", "player index out of range"},
        {"get_joint_screen_pos(-1, 0)", "player index out of range"},
        {"draw_ground_impact(2)", "player index out of range"},
        {"get_chat_type(7)", "message index out of range"},
        {"get_chat_type(-1)", "message index out of range"},
        {"draw_chat_message(7, 1, 2)", "message index out of range"},
        // Accepted: the last body, joint and line.
        {"get_body_screen_pos(0, 20)", "no error"},
        {"get_joint_screen_pos(1, 19)", "no error"},
        {"get_chat_type(6)", "no error"},
    };
    for (const row &r : rows) EXPECT_EQ(error_of(r.call), r.error) << r.call;
}

// Every count and size a script hands on to C: at its bound it reaches the drawer (or the
// option) as given; beyond it the call raises the error that names it and draws nothing.
TEST_F(api_draw_test, EveryBoundedArgumentIsTakenAtItsBoundAndRefusedBeyondIt) {
    run("AT = string.rep('a', 2048) BEYOND = AT .. 'a'");
    const std::string at(2048, 'a');
    struct row {
        const char *at_bound;
        std::string reaches; // the drawer's record, or the option's value
        const char *beyond;
        const char *error;
        const char *option = nullptr; // the option set, whose value is read back
    };
    const row rows[] = {
        {"draw_disk(1, 2, 3, 4, 1024, 1, 0, 360, 0)", "ring 1 2 3 4 1024 1 0 360 0",
         "draw_disk(1, 2, 3, 4, 1025, 1, 0, 360, 0)", "slices out of range: at most 1024"},
        {"draw_disk(1, 2, 3, 4, 16, 64, 0, 360, 0)", "ring 1 2 3 4 16 64 0 360 0",
         "draw_disk(1, 2, 3, 4, 16, 65, 0, 360, 0)", "loops out of range: at most 64"},
        {"draw_disk(1, 2, 3, 4, 1024, 64, 0, 360, 0)", "ring 1 2 3 4 1024 64 0 360 0",
         "draw_disk(1, 2, 3, 4, 1e9, 1e9, 0, 360, 0)", "slices out of range: at most 1024"},
        {"draw_disk_3d(1, 2, 3, 4, 5, 1024, 1, 0, 360, 1)", "flat 1 2 3 4 5 1024 1 0 360 1",
         "draw_disk_3d(1, 2, 3, 4, 5, 2^31, 1, 0, 360, 1)", "slices out of range: at most 1024"},
        {"draw_disk_3d(1, 2, 3, 4, 5, 16, 64, 0, 360, 1)", "flat 1 2 3 4 5 16 64 0 360 1",
         "draw_disk_3d(1, 2, 3, 4, 5, 16, 1e9, 0, 360, 1)", "loops out of range: at most 64"},
        {"draw_text(AT, 5, 6)", "text 0 1 5 6 " + at, "draw_text(BEYOND, 5, 6)",
         "text out of range: at most 2048 bytes"},
        {"draw_right_text(AT, 7, 8, 2)", "text 1 2 7 8 " + at, "draw_right_text(BEYOND, 7, 8, 2)",
         "text out of range: at most 2048 bytes"},
        {"draw_centered_text(AT, 9)", "text 2 1 0 9 " + at, "draw_centered_text(BEYOND, 9)",
         "text out of range: at most 2048 bytes"},
        {"draw_boxed_text(AT, 1, 2, 100, 50, 18)", "boxed 1 1 2 100 50 18 " + at,
         "draw_boxed_text(BEYOND, 1, 2, 100, 50, 18)", "text out of range: at most 2048 bytes"},
        {"set_option('width', 2047)", "2047", "set_option('width', 2048)",
         "width out of range: 321..2047", "width"},
        {"set_option('width', 321)", "321", "set_option('width', 320)",
         "width out of range: 321..2047", "width"},
        {"set_option('height', 2047)", "2047", "set_option('height', 99999)",
         "height out of range: 241..2047", "height"},
        {"set_option('height', 241)", "241", "set_option('height', -1)",
         "height out of range: 241..2047", "height"},
    };
    for (const row &r : rows) {
        const std::string option = r.option ? std::string("get_option('") + r.option + "')" : "";
        EXPECT_EQ(calls_of(r.at_bound), r.option ? "" : r.reaches) << r.at_bound;
        const std::string taken = r.option ? value_of(option) : r.reaches;
        EXPECT_EQ(taken, r.reaches) << r.at_bound;
        calls.clear();
        EXPECT_EQ(error_of(r.beyond), r.error) << r.beyond;
        EXPECT_TRUE(calls.empty()) << r.beyond;
        const std::string kept = r.option ? value_of(option) : r.reaches;
        EXPECT_EQ(kept, r.reaches) << r.beyond; // the option keeps the value at its bound
    }
    // Below a disk's least counts the drawer takes them and draws nothing, as before.
    EXPECT_EQ(calls_of("draw_disk(1, 2, 3, 4, -5, 0, 0, 360, 0)"), "ring 1 2 3 4 -5 0 0 360 0");
}

// A call the game makes spends its budget on what it draws too: long texts and disks of many
// quads end it after a few draws, quads that fill the window after some 120, small quads
// after some 2,000 calls.
TEST_F(api_draw_test, DrawingSpendsTheBudgetOfTheCallByWhatItDraws) {
    struct row {
        const char *loop;
        size_t least, most; // draws before the budget is spent
    } rows[] = {
        {"local t = string.rep('a', 2048) for i = 1, 10000 do draw_text(t, 0, 0) end", 3, 3},
        {"for i = 1, 10000 do draw_disk(0, 0, 1, 2, 1024, 64, 0, 360, 0) end", 2, 2},
        {"for i = 1, 10000 do draw_quad(0, 0, 10, 10) end", 1900, 2000},
        // A quad over the 960 x 540 window fills 5184 hundreds of pixels; so does a larger
        // one, or a disk as wide.
        {"for i = 1, 10000 do draw_quad(0, 0, 960, 540, 1) end", 115, 125},
        {"for i = 1, 10000 do draw_quad(-1e9, -1e9, 2e9, 0/0) end", 115, 125},
        {"for i = 1, 10000 do draw_disk(0, 0, 1, 1e9, 16, 1, 0, 360, 0) end", 115, 125},
    };
    option_table[OPT_WIDTH].value = 960;
    option_table[OPT_HEIGHT].value = 540;
    for (const row &r : rows) {
        calls.clear();
        ASSERT_EQ(luaL_loadstring(host->lua, r.loop), 0);
        testing::internal::CaptureStderr();
        EXPECT_NE(call_script_function(host, 0, 0), 0) << r.loop;
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("script ran past its budget"), std::string::npos) << errors;
        EXPECT_GE(calls.size(), r.least) << r.loop;
        EXPECT_LE(calls.size(), r.most) << r.loop;
    }
}

TEST_F(api_draw_test, ShapesTakeTheirRotationFromEulerAnglesOrATable) {
    // Six numbers: a box at rest in the identity rotation; nine: turned by the angles.
    EXPECT_EQ(calls_of("draw_box(1, 2, 3, 0.5, 0.25, 2)"), "box 1 2 3 0.5 0.25 2");
    EXPECT_EQ(last_rotation[0], 1);
    EXPECT_EQ(last_rotation[5], 1);
    EXPECT_EQ(last_rotation[1], 0);
    EXPECT_EQ(calls_of("draw_box(1, 2, 3, 0.5, 0.25, 2, 90, 30, 45)"), "box 1 2 3 0.5 0.25 2");
    dMatrix3 expected;
    dRFromEulerAngles(expected, 90 * M_PI / 180, 30 * M_PI / 180, 45 * M_PI / 180);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(last_rotation[i], expected[i], 1e-6) << i;
    EXPECT_EQ(calls_of("draw_capsule(1, 2, 3, 0.4, 0.1, 0, 0, 90)"), "capsule 1 2 3 0.4 0.1");
    dRFromEulerAngles(expected, 0, 0, M_PI / 2);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(last_rotation[i], expected[i], 1e-6) << i;

    // A rotation table: r0 to r11 by name in row order, a missing key 0; no table: identity.
    EXPECT_EQ(calls_of("draw_sphere_m(0, 0, 1, 0.3, {r0 = 0, r1 = -1, r4 = 1, r5 = 0, r10 = "
                       "1, r3 = 9})"),
              "sphere 0 0 1 0.3");
    const float turned[12] = {0, -1, 0, 9, 1, 0, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(last_rotation[i], turned[i]) << i;
    EXPECT_EQ(calls_of("draw_box_m(1, 1, 1, 2, 2, 2)"), "box 1 1 1 2 2 2");
    EXPECT_EQ(last_rotation[0], 1);
    EXPECT_EQ(last_rotation[10], 1);
    EXPECT_EQ(calls_of("draw_capsule_m(1, 1, 1, 2, 0.5, {r2 = 0.5})"), "capsule 1 1 1 2 0.5");
    EXPECT_EQ(last_rotation[2], 0.5f);
    EXPECT_EQ(last_rotation[0], 0);
    EXPECT_EQ(calls_of("draw_sphere(1, 2, 3, 0.5)"), "sphere 1 2 3 0.5");
    EXPECT_EQ(last_rotation[0], 1);
    EXPECT_EQ(calls_of("draw_disk_3d(1, 2, 0, 0.5, 1, 16, 2, 0, 360, 1)"),
              "flat 1 2 0 0.5 1 16 2 0 360 1");
}

TEST_F(api_draw_test, TwoDimensionalDrawingReachesItsDrawers) {
    struct row {
        const char *code;
        const char *calls;
    };
    const row rows[] = {
        {"set_color(1, 0.5, 0.25, 0.75)", "color 1 0.5 0.25 0.75"},
        // Without an id a rectangle of the current colour, from (x, y) to (x + w, y + h); with
        // one, that slot's texture over the same place.
        {"draw_quad(10, 20, 30, 40)", "rect 10 20 40 60"},
        {"draw_quad(10, 20, 30, 40, 5.9)", "texture 5 10 20 30 40"},
        {"draw_disk(50, 60, 5, 10, 16, 2, 0, 180, 1)", "ring 50 60 5 10 16 2 0 180 1"},
        // The three placements, font SMALL unless given; a font outside the four draws
        // nothing.
        {"draw_text('^02red', 5, 6)", "text 0 1 5 6 ^02red"},
        {"draw_text('big', 5, 6, 0)", "text 0 0 5 6 big"},
        {"draw_right_text('right', 7, 8, 2)", "text 1 2 7 8 right"},
        {"draw_centered_text('middle', 9)", "text 2 1 0 9 middle"},
        {"draw_text('none', 5, 6, 4) draw_text('none', 5, 6, -1)", ""},
        // The box's numbers are truncated.
        {"draw_boxed_text('wrapped', 1.9, 2.5, 100.7, 50.2, 18.6)",
         "boxed 1 1 2 100 50 18 wrapped"},
        {"draw_boxed_text('wrapped', 1, 2, 100, 50, 18, 3)", "boxed 3 1 2 100 50 18 wrapped"},
        {"draw_vamu(1, 1.5, 0.5)", "vamu 1 1.5 0.5"},
        {"unload_texture(3.7)", "unload 3"},
    };
    for (const row &r : rows) EXPECT_EQ(calls_of(r.code), r.calls) << r.code;
}

TEST_F(api_draw_test, ATextureNameIsLoadedFromTheScriptDirectoryOnlyWhenPlain) {
    EXPECT_EQ(value_of("load_texture('stripes.tga')"), "3");
    EXPECT_EQ(calls.back(), "load data/script/stripes.tga");
    EXPECT_EQ(value_of("load_texture('tutorial/arrow.tga')"), "3");
    EXPECT_EQ(calls.back(), "load data/script/tutorial/arrow.tga");
    calls.clear();
    for (const char *name : {"../../mk_login.dat", "/etc/passwd", ".hidden.tga", "a//b.tga", ""})
        EXPECT_EQ(value_of(std::string("load_texture('") + name + "')"), "-1") << name;
    EXPECT_TRUE(calls.empty()) << calls.front();
}

TEST_F(api_draw_test, ProjectionsGiveIntegersForPointsAndNumbersForParts) {
    run("X, Y, Z = get_screen_pos(1.5, 2, 3)");
    EXPECT_EQ(value_of("X .. ' ' .. Y .. ' ' .. Z"), "150 200 0");
    player_slot *slot = get_player(0);
    ASSERT_NE(slot, nullptr);
    const dReal *head = dBodyGetPosition(slot->bodies[0]);
    run("X, Y, Z = get_body_screen_pos(0, 0)");
    EXPECT_NEAR(std::stod(value_of("X")), head[0] * 100 + 0.75, 1e-3);
    EXPECT_NEAR(std::stod(value_of("Y")), head[1] * 100 + 0.25, 1e-3);
    EXPECT_EQ(value_of("Z"), "0.5");
    dVector3 anchor;
    dJointGetHingeAnchor(slot->hinges[3], anchor);
    run("X, Y = get_joint_screen_pos(0, 3)");
    EXPECT_NEAR(std::stod(value_of("X")), anchor[0] * 100 + 0.75, 1e-3);
    EXPECT_NEAR(std::stod(value_of("Y")), anchor[1] * 100 + 0.25, 1e-3);
}

// A point that does not project gives zeros, whatever the projection left; one that projects
// far off the window gives the int range's end, and one whose projection is no number 0.
TEST_F(api_draw_test, AProjectionOffTheWindowOrOfNoPointStaysInRange) {
    script_import_seam table = script_import;
    table.project_to_screen = [](double x, double, double, double out[3]) {
        out[0] = x * 100;
        out[1] = 539 - x; // the window's y from the top, also when the point does not project
        out[2] = 0.5;
        return x == 7 ? 0 : 1;
    };
    set_script_import(&table);
    run("X, Y, Z = get_screen_pos(7, 0, 0)");
    EXPECT_EQ(value_of("X .. ' ' .. Y .. ' ' .. Z"), "0 0 0");
    run("X, Y = get_body_screen_pos(0, 0)");
    EXPECT_NE(value_of("X"), "0") << "a body's point projects";
    run("X, Y, Z = get_screen_pos(1e30, 0, 0)");
    EXPECT_EQ(value_of("X .. ' ' .. Y"), "2147483647 -2147483648");
    run("X, Y, Z = get_screen_pos(0/0, 0, 0)");
    EXPECT_EQ(value_of("X .. ' ' .. Y"), "0 0");
}

TEST_F(api_draw_test, AGroundImpactMarksTheFightersBodyOnTheFloor) {
    run("draw_ground_impact(0)");
    run("draw_ground_impact(1)");
    const dReal *chest = dBodyGetPosition(get_player(1)->bodies[2]);
    const ground_impact *impact = get_ground_impact(1);
    EXPECT_EQ(impact->frame, get_game_state()->frame_counter);
    EXPECT_EQ(impact->countdown, 99);
    EXPECT_EQ(impact->position[0], chest[0]);
    EXPECT_EQ(impact->position[1], chest[1]);
    EXPECT_EQ(impact->position[2], 0);
    // Each call clears the other markers first.
    EXPECT_EQ(get_ground_impact(0)->frame, -1);
}

TEST_F(api_draw_test, TheChatIsReadAndDrawnThroughItsLines) {
    EXPECT_EQ(value_of("get_total_chat_lines()"), "7");
    EXPECT_EQ(value_of("get_cur_chat_lines()"), "5");
    EXPECT_EQ(value_of("get_compact_chat_lines()"), "4");
    EXPECT_EQ(value_of("get_full_mode_chat_lines()"), "10");
    EXPECT_EQ(value_of("get_chat_type(6)"), "16");
    EXPECT_EQ(calls_of("draw_chat_message(2, 10.8, 20.3)"), "chat_line 2 10 20");
    // The smaller of 7 stored and 5 shown rows, 18 pixels each, above y from the bottom.
    option_table[OPT_HEIGHT].value = 540;
    EXPECT_EQ(calls_of("draw_chat_messages(8, 80)"), "geometry 8 370 18; chat_lines 8 80");
    EXPECT_EQ(calls_of("draw_chat_input('anything') chat_input_activate() chat_input_deactivate() "
                       "chat_input_clear()"),
              "input on; input off; input clear");
    EXPECT_EQ(value_of("chat_input_is_active()"), "true");
}

} // namespace
