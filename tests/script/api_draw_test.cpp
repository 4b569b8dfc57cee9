// The script functions that draw and that read and write the chat, on a real Lua state over
// the built world in a window with the renderer's resources: every usage text for a short or
// mistyped call (which draws nothing), the index messages, the bounds of the counts and texts
// handed on, the budget the drawing spends, the shapes' argument forms and rotations as the
// shader path's draw list holds them, the 2D drawings as the pixels the renderer's drawers
// give for the arguments expected, the texture slots a script's names take, the screen
// projections, the ground-impact marker and the chat's lines and input line. The chat and the
// HUD's boxed text lie above the script library: recorders stand in for them.
#include "core/content/players.h"
#include "core/sim/damage.h"
#include "core/state/game_state.h"
#include "core/state/player_slot.h"
#include "platform/options.h"
#include "platform/window/projection.h"
#include "render/current_color.h"
#include "render/draw2d.h"
#include "render/fighter_passes.h"
#include "render/fonts.h"
#include "render/markers.h"
#include "render/object_drawers.h"
#include "render/shader/draw_list.h"
#include "render/text_draw.h"
#include "render/texture.h"
#include "render/texture_slots.h"
#include "script/script_import.h"
#include "script_render_fixture.h"
#include "test_env.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <lua.hpp>
#include <ode/ode.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// What the boxed-text and chat slots were handed, one line each.
std::vector<std::string> calls;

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

// The recorders: a chat tab of 7 stored lines, each of kind 10 + its index, 5 rows shown.
void install_recorders() {
    calls.clear();
    script_import_seam t = {};
    t.draw_boxed_text = [](const char *text, int font, float x, float y, float w, float h,
                           float line) {
        record("boxed", numbers({double(font), x, y, w, h, line}) + " " + text);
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

rgb pixel_of(const std::vector<unsigned char> &frame, int x, int y) {
    const size_t at = (static_cast<size_t>(TEST_HEIGHT - 1 - y) * TEST_WIDTH + x) * 4;
    return {frame[at], frame[at + 1], frame[at + 2]};
}

std::string text_of(rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// A draw-list entry as a line: shape, place, rotation (rows of three, the columns scaled by
// the size), sizes, colour and mode.
std::string entry_text(const draw_list_entry &e) {
    std::string text = std::to_string(e.shape) + " at " +
                       numbers({e.position[0], e.position[1], e.position[2]}) + " turned";
    for (float v : e.rotation) text += " " + numbers({v});
    return text + " sizes " + numbers({e.outer_size, e.inner_size, e.konstant}) + " colour " +
           numbers({e.color[0], e.color[1], e.color[2], e.color[3]}) + " mode " +
           std::to_string(e.mode);
}

std::vector<std::string> entry_texts(const std::vector<draw_list_entry> &entries) {
    std::vector<std::string> texts;
    for (const draw_list_entry &e : entries) texts.push_back(entry_text(e));
    return texts;
}

constexpr float WHITE[4] = {1, 1, 1, 1};

class api_draw_test : public script_render_test {
  protected:
    void SetUp() override {
        install_recorders();
        script_render_test::SetUp();
    }
    // The calls code makes of the recorded slots, joined by "; ".
    std::string calls_of(const std::string &code) {
        calls.clear();
        run(code);
        std::string text;
        for (const std::string &c : calls) text += (text.empty() ? "" : "; ") + c;
        return text;
    }
    // The 2D frame of code, or of a drawing, each from white as the current colour.
    std::vector<unsigned char> white_frame(const std::string &code) {
        return frame_2d([&] {
            set_color_rgba(WHITE);
            run(code);
        });
    }
    std::vector<unsigned char> white_frame(const std::function<void()> &draw) {
        return frame_2d([&] {
            set_color_rgba(WHITE);
            draw();
        });
    }
};

TEST_F(api_draw_test, EveryShortOrMistypedCallRaisesExactlyItsUsageTextAndDrawsNothing) {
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
    run("KEPT = load_texture('kept.tga')");
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1};
    set_color_rgba(colour);
    calls.clear();
    for (const row &r : rows) {
        std::string error;
        EXPECT_EQ(primitives_of([&] { error = error_of(r.call); }), 0u) << r.call;
        EXPECT_EQ(error, r.error) << r.call;
    }
    // The preview has no usage text: each of its three arguments must be a number.
    std::string errors;
    EXPECT_EQ(primitives_of([&] {
                  errors = error_of("draw_vamu(1, 2)") + error_of("draw_vamu('wide', 2, 3)");
              }),
              0u);
    EXPECT_NE(errors.find("bad argument #3"), std::string::npos) << errors;
    EXPECT_NE(errors.find("bad argument #1"), std::string::npos) << errors;
    // Nothing was coloured, loaded or released by a refused call either.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(get_current_color()[i], colour[i]) << i;
    EXPECT_NE(get_texture_slot(0), nullptr) << "the kept slot";
    EXPECT_EQ(get_texture_slot(1), nullptr);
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

// Every count and size a script hands on to C: at its bound it reaches the drawer (the script's
// disk or text sends OpenGL the primitives the renderer's drawer sends for those counts and
// that text) or the option as given; beyond it the call raises the error that names it and
// draws nothing.
TEST_F(api_draw_test, EveryBoundedArgumentIsTakenAtItsBoundAndRefusedBeyondIt) {
    run("AT = string.rep('a', 2048) BEYOND = AT .. 'a'");
    static const std::string at(2048, 'a');
    static const float corner[3] = {1, 2, 3};
    struct row {
        const char *at_bound;
        std::function<void()> drawer; // what it draws at its bound, or null
        std::string reaches;          // else: the slot's record or the option's value
        const char *beyond;
        const char *error;
        const char *option = nullptr; // the option set, whose value is read back
    };
    const row rows[] = {
        {"draw_disk(1, 2, 3, 4, 1024, 1, 0, 360, 0)",
         [] { draw_ring(1, 2, 3, 4, 1024, 1, 0, 360, 0); }, "",
         "draw_disk(1, 2, 3, 4, 1025, 1, 0, 360, 0)", "slices out of range: at most 1024"},
        {"draw_disk(1, 2, 3, 4, 16, 64, 0, 360, 0)",
         [] { draw_ring(1, 2, 3, 4, 16, 64, 0, 360, 0); }, "",
         "draw_disk(1, 2, 3, 4, 16, 65, 0, 360, 0)", "loops out of range: at most 64"},
        {"draw_disk(1, 2, 3, 4, 1024, 64, 0, 360, 0)",
         [] { draw_ring(1, 2, 3, 4, 1024, 64, 0, 360, 0); }, "",
         "draw_disk(1, 2, 3, 4, 1e9, 1e9, 0, 360, 0)", "slices out of range: at most 1024"},
        {"draw_disk_3d(1, 2, 3, 4, 5, 1024, 1, 0, 360, 1)",
         [] { draw_flat_ring(corner, 4, 5, 1024, 1, 0, 360, 1); }, "",
         "draw_disk_3d(1, 2, 3, 4, 5, 2^31, 1, 0, 360, 1)", "slices out of range: at most 1024"},
        {"draw_disk_3d(1, 2, 3, 4, 5, 16, 64, 0, 360, 1)",
         [] { draw_flat_ring(corner, 4, 5, 16, 64, 0, 360, 1); }, "",
         "draw_disk_3d(1, 2, 3, 4, 5, 16, 1e9, 0, 360, 1)", "loops out of range: at most 64"},
        {"draw_text(AT, 5, 6)", [] { draw_text_left(FONT_SMALL, 5, 6, at.c_str()); }, "",
         "draw_text(BEYOND, 5, 6)", "text out of range: at most 2048 bytes"},
        {"draw_right_text(AT, 7, 8, 2)", [] { draw_text_right(FONT_MEDIUM, 7, 8, at.c_str()); }, "",
         "draw_right_text(BEYOND, 7, 8, 2)", "text out of range: at most 2048 bytes"},
        {"draw_centered_text(AT, 9)", [] { draw_text_centered(at.c_str(), 9, FONT_SMALL); }, "",
         "draw_centered_text(BEYOND, 9)", "text out of range: at most 2048 bytes"},
        {"draw_boxed_text(AT, 1, 2, 100, 50, 18)", nullptr, "boxed 1 1 2 100 50 18 " + at,
         "draw_boxed_text(BEYOND, 1, 2, 100, 50, 18)", "text out of range: at most 2048 bytes"},
        {"set_option('width', 2047)", nullptr, "2047", "set_option('width', 2048)",
         "width out of range: 321..2047", "width"},
        {"set_option('width', 321)", nullptr, "321", "set_option('width', 320)",
         "width out of range: 321..2047", "width"},
        {"set_option('height', 2047)", nullptr, "2047", "set_option('height', 99999)",
         "height out of range: 241..2047", "height"},
        {"set_option('height', 241)", nullptr, "241", "set_option('height', -1)",
         "height out of range: 241..2047", "height"},
    };
    for (const row &r : rows) {
        const std::string option = r.option ? std::string("get_option('") + r.option + "')" : "";
        calls.clear();
        const unsigned drawn = primitives_of(r.at_bound);
        if (r.drawer) {
            EXPECT_EQ(drawn, primitives_of(r.drawer)) << r.at_bound;
            EXPECT_GT(drawn, 0u) << r.at_bound;
        } else {
            EXPECT_EQ(r.option        ? value_of(option)
                      : calls.empty() ? ""
                                      : calls.front(),
                      r.reaches)
                << r.at_bound;
        }
        std::string error;
        calls.clear();
        EXPECT_EQ(primitives_of([&] { error = error_of(r.beyond); }), 0u) << r.beyond;
        EXPECT_EQ(error, r.error) << r.beyond;
        EXPECT_TRUE(calls.empty()) << r.beyond;
        if (r.option) {
            EXPECT_EQ(value_of(option), r.reaches) << r.beyond; // kept at its bound
        }
    }
    // Below a disk's least counts the drawer takes them and draws nothing.
    std::string error;
    EXPECT_EQ(primitives_of([&] { error = error_of("draw_disk(1, 2, 3, 4, -5, 0, 0, 360, 0)"); }),
              0u);
    EXPECT_EQ(error, "no error");
}

// A call the game makes spends its budget on what it draws too: long texts and disks of many
// quads end it after a few draws, quads that fill the window after some 120, small quads
// after some 2,000 calls.
TEST_F(api_draw_test, DrawingSpendsTheBudgetOfTheCallByWhatItDraws) {
    struct row {
        const char *loop; // DRAWN counts the draws made
        int least, most;  // draws before the budget is spent
    } rows[] = {
        {"local t = string.rep('a', 2048) for i = 1, 10000 do draw_text(t, 0, 0) DRAWN = i end", 3,
         3},
        {"for i = 1, 10000 do draw_disk(0, 0, 1, 2, 1024, 64, 0, 360, 0) DRAWN = i end", 2, 2},
        {"for i = 1, 10000 do draw_quad(0, 0, 10, 10) DRAWN = i end", 1900, 2000},
        // A quad over the 960 x 540 window fills 5184 hundreds of pixels; so does a larger
        // one, or a disk as wide.
        {"for i = 1, 10000 do draw_quad(0, 0, 960, 540, 1) DRAWN = i end", 115, 125},
        {"for i = 1, 10000 do draw_quad(-1e9, -1e9, 2e9, 0/0) DRAWN = i end", 115, 125},
        {"for i = 1, 10000 do draw_disk(0, 0, 1, 1e9, 16, 1, 0, 360, 0) DRAWN = i end", 115, 125},
    };
    option_table[OPT_WIDTH].value = 960;
    option_table[OPT_HEIGHT].value = 540;
    for (const row &r : rows) {
        run("DRAWN = 0");
        ASSERT_EQ(luaL_loadstring(host->lua, r.loop), 0);
        testing::internal::CaptureStderr();
        EXPECT_NE(call_script_function(host, 0, 0), 0) << r.loop;
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find("script ran past its budget"), std::string::npos) << errors;
        const int drawn = std::stoi(value_of("DRAWN"));
        EXPECT_GE(drawn, r.least) << r.loop;
        EXPECT_LE(drawn, r.most) << r.loop;
    }
}

// The shapes reach the shader path's draw list at rest, plain, in the current colour, turned
// by their Euler angles or their rotation table (each column scaled by the shape's size: a
// box's half sides, a sphere's or capsule's radius).
TEST_F(api_draw_test, ShapesTakeTheirRotationFromEulerAnglesOrATable) {
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const auto euler = [](double x, double y, double z, float rotation[12]) {
        dMatrix3 turned;
        dRFromEulerAngles(turned, x * M_PI / 180, y * M_PI / 180, z * M_PI / 180);
        for (int i = 0; i < 12; ++i) rotation[i] = static_cast<float>(turned[i]);
    };
    float box_turned[12], capsule_turned[12];
    euler(90, 30, 45, box_turned);
    euler(0, 0, 90, capsule_turned);
    const float table_turned[12] = {0, -1, 0, 9, 1, 0, 0, 0, 0, 0, 1, 0};
    const float capsule_table[12] = {0, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const float at_123[3] = {1, 2, 3}, at_001[3] = {0, 0, 1}, at_111[3] = {1, 1, 1};
    const float r1[3] = {0.1f, 0.1f, 0.1f}, r3[3] = {0.3f, 0.3f, 0.3f};
    const float r5[3] = {0.5f, 0.5f, 0.5f}, box[3] = {0.25f, 0.125f, 1}, cube[3] = {1, 1, 1};
    struct row {
        const char *code;
        draw_list_shape shape;
        const float *position, *rotation, *scale;
        float konstant = 0; // a capsule's length / (2 radius) - 1
    };
    const row rows[] = {
        // Six numbers: a box at rest in the identity rotation; nine: turned by the angles.
        {"draw_box(1, 2, 3, 0.5, 0.25, 2)", ENTRY_BOX, at_123, identity, box},
        {"draw_box(1, 2, 3, 0.5, 0.25, 2, 90, 30, 45)", ENTRY_BOX, at_123, box_turned, box},
        {"draw_capsule(1, 2, 3, 0.4, 0.1, 0, 0, 90)", ENTRY_CAPSULE, at_123, capsule_turned, r1, 1},
        // A rotation table: r0 to r11 by name in row order, a missing key 0 (the fourth column
        // unused); no table: identity.
        {"draw_sphere_m(0, 0, 1, 0.3, {r0 = 0, r1 = -1, r4 = 1, r5 = 0, r10 = 1, r3 = 9})",
         ENTRY_SPHERE, at_001, table_turned, r3},
        {"draw_box_m(1, 1, 1, 2, 2, 2)", ENTRY_BOX, at_111, identity, cube},
        {"draw_capsule_m(1, 1, 1, 2, 0.5, {r2 = 0.5})", ENTRY_CAPSULE, at_111, capsule_table, r5,
         1},
        {"draw_sphere(1, 2, 3, 0.5)", ENTRY_SPHERE, at_123, identity, r5},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.code);
        const std::vector<draw_list_entry> entries =
            queued(std::string("set_color(0.5, 0.25, 1, 1) ") + r.code);
        ASSERT_EQ(entries.size(), 1u);
        const draw_list_entry &e = entries[0];
        EXPECT_EQ(e.shape, r.shape);
        EXPECT_EQ(e.mode, DRAW_PLAIN);
        EXPECT_EQ(e.image, nullptr);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(e.position[i], r.position[i]) << i;
            EXPECT_EQ(e.spin[i], 0) << i;
            EXPECT_EQ(e.velocity[i], 0) << i;
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(e.rotation[i * 3 + j], r.rotation[i * 4 + j] * r.scale[j], 1e-6)
                    << i << "," << j;
        }
        EXPECT_NEAR(e.konstant, r.konstant, 1e-6);
        const float colour[4] = {0.5f, 0.25f, 1, 1};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(e.color[i], colour[i]) << i;
    }

    // The shop's preview: the built-in figure scaled by the three factors.
    const std::vector<std::string> preview = entry_texts(queued("draw_vamu(1, 1.5, 0.5)"));
    EXPECT_EQ(preview.size(), size_t{BODY_COUNT + JOINT_COUNT});
    EXPECT_EQ(preview, entry_texts(queued([] { draw_body_preview(1, 1.5f, 0.5f); })));
    EXPECT_NE(preview, entry_texts(queued([] { draw_body_preview(1, 1, 1); })));

    // The flat ring draws at once, as the renderer's ring around the centre (additive).
    place_test_camera();
    const auto ring_frame = [&](const std::function<void()> &draw) {
        glClearColor(CLEAR_COLOR[0], CLEAR_COLOR[1], CLEAR_COLOR[2], CLEAR_COLOR[3]);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_BLEND); // as the scene has it
        const float half[4] = {0.5f, 0, 0, 0.5f};
        set_color_rgba(half);
        draw();
        return read_frame_rgba();
    };
    const float centre[3] = {1, 2, 0};
    const std::vector<unsigned char> ring =
        ring_frame([&] { run("draw_disk_3d(1, 2, 0, 0.5, 1, 16, 2, 0, 360, 1)"); });
    EXPECT_EQ(ring, ring_frame([&] { draw_flat_ring(centre, 0.5f, 1, 16, 2, 0, 360, 1); }));
    EXPECT_NE(ring, ring_frame([&] { draw_flat_ring(centre, 0.5f, 1, 16, 2, 0, 360, 0); }));
    EXPECT_NE(ring, ring_frame([] {}));
}

TEST_F(api_draw_test, TwoDimensionalDrawingReachesItsDrawers) {
    run("set_color(1, 0.5, 0.25, 0.75)");
    const float set[4] = {1, 0.5f, 0.25f, 0.75f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(get_current_color()[i], set[i]) << i;

    // Without an id a rectangle of the current colour, from (x, y) to (x + w, y + h).
    const std::vector<unsigned char> rect = white_frame("draw_quad(10, 20, 30, 40)");
    EXPECT_EQ(rect, white_frame([] { draw_rect_2d(10, 20, 40, 60); }));
    EXPECT_EQ(text_of(pixel_of(rect, 11, 21)), "255,255,255");
    EXPECT_EQ(text_of(pixel_of(rect, 38, 58)), "255,255,255");
    EXPECT_EQ(text_of(pixel_of(rect, 41, 40)), "0,128,0");
    EXPECT_EQ(text_of(pixel_of(rect, 25, 61)), "0,128,0");

    // With one, that slot's texture over the same place; a free slot draws nothing.
    for (int slot = 0; slot < 6; ++slot) {
        const std::string name = "image" + std::to_string(slot) + ".tga";
        write_square_image("data/script/" + name, slot == 5 ? 255 : 0, 0, slot == 5 ? 0 : 255);
        ASSERT_EQ(value_of("load_texture('" + name + "')"), std::to_string(slot));
    }
    const std::vector<unsigned char> textured = white_frame("draw_quad(10, 20, 30, 40, 5.9)");
    EXPECT_EQ(text_of(pixel_of(textured, 25, 40)), "255,0,0");
    EXPECT_EQ(text_of(pixel_of(textured, 41, 40)), "0,128,0");
    EXPECT_EQ(primitives_of("draw_quad(10, 20, 30, 40, 7) draw_quad(10, 20, 30, 40, -1)"), 0u);

    // The disk, its blending as asked (additive here).
    const auto half_red = [&](const std::function<void()> &draw) {
        return white_frame([&] {
            const float colour[4] = {0.5f, 0, 0, 0.5f};
            set_color_rgba(colour);
            draw();
        });
    };
    const std::vector<unsigned char> disk =
        half_red([&] { run("draw_disk(50, 60, 5, 10, 16, 2, 0, 180, 1)"); });
    EXPECT_EQ(disk, half_red([] { draw_ring(50, 60, 5, 10, 16, 2, 0, 180, 1); }));
    EXPECT_NE(disk, half_red([] { draw_ring(50, 60, 5, 10, 16, 2, 0, 180, 0); }));
    EXPECT_NE(disk, half_red([] {}));

    // The three placements, font SMALL unless given; a font outside the four draws nothing.
    struct text_row {
        const char *code;
        std::function<void()> drawer;
    };
    const text_row texts[] = {
        {"draw_text('^02red', 5, 6)", [] { draw_text_left(FONT_SMALL, 5, 6, "^02red"); }},
        {"draw_text('big', 5, 6, 0)", [] { draw_text_left(FONT_BIG, 5, 6, "big"); }},
        {"draw_right_text('right', 7, 8, 2)", [] { draw_text_right(FONT_MEDIUM, 7, 8, "right"); }},
        {"draw_centered_text('middle', 9)", [] { draw_text_centered("middle", 9, FONT_SMALL); }},
    };
    const std::vector<unsigned char> cleared = white_frame([] {});
    for (const text_row &r : texts) {
        const std::vector<unsigned char> drawn = white_frame(r.code);
        EXPECT_EQ(drawn, white_frame(r.drawer)) << r.code;
        EXPECT_NE(drawn, cleared) << r.code;
    }
    EXPECT_EQ(primitives_of("draw_text('none', 5, 6, 4) draw_text('none', 5, 6, -1)"), 0u);

    // The box's numbers are truncated.
    EXPECT_EQ(calls_of("draw_boxed_text('wrapped', 1.9, 2.5, 100.7, 50.2, 18.6)"),
              "boxed 1 1 2 100 50 18 wrapped");
    EXPECT_EQ(calls_of("draw_boxed_text('wrapped', 1, 2, 100, 50, 18, 3)"),
              "boxed 3 1 2 100 50 18 wrapped");

    run("unload_texture(3.7)");
    EXPECT_EQ(get_texture_slot(3), nullptr);
    EXPECT_NE(get_texture_slot(2), nullptr);
}

// The drawer before a script's may leave face culling on (which in the 2D pass's downward y
// culls every quad and glyph) and a texture bound and enabled: the script's drawing is
// neither culled nor textured by them.
TEST_F(api_draw_test, TwoDimensionalDrawingFollowsWhateverTheDrawerBeforeItLeft) {
    write_square_image("data/script/red.tga", 255, 0, 0);
    ASSERT_EQ(value_of("load_texture('red.tga')"), "0");
    const auto after_culled_texture = [&](const std::string &code) {
        return white_frame([&] {
            glEnable(GL_CULL_FACE);
            glBindTexture(GL_TEXTURE_2D, texture_gl_name(get_texture_slot(0)));
            glEnable(GL_TEXTURE_2D);
            run(code);
        });
    };
    const std::vector<unsigned char> rect = after_culled_texture("draw_quad(10, 20, 30, 40)");
    EXPECT_EQ(text_of(pixel_of(rect, 25, 40)), "255,255,255");
    const std::vector<unsigned char> disk =
        after_culled_texture("draw_disk(50, 60, 0, 10, 16, 1, 0, 360, 0)");
    EXPECT_EQ(text_of(pixel_of(disk, 50, 60)), "255,255,255");
    EXPECT_EQ(after_culled_texture("draw_text('culled?', 5, 6)"),
              white_frame("draw_text('culled?', 5, 6)"));
}

TEST_F(api_draw_test, ATextureNameIsLoadedFromTheScriptDirectoryOnlyWhenPlain) {
    write_square_image("data/script/stripes.tga", 0, 0, 255);
    EXPECT_EQ(value_of("load_texture('stripes.tga')"), "0");
    EXPECT_STREQ(slots->names[0], "data/script/stripes.tga");
    EXPECT_TRUE(texture_is_loaded(get_texture_slot(0)));
    EXPECT_EQ(value_of("load_texture('tutorial/arrow.tga')"), "1");
    EXPECT_STREQ(slots->names[1], "data/script/tutorial/arrow.tga");
    EXPECT_FALSE(texture_is_loaded(get_texture_slot(1))) << "no such file";
    EXPECT_EQ(value_of("load_texture('stripes.tga')"), "0") << "a name held answers its slot";
    for (const char *name : {"../../mk_login.dat", "/etc/passwd", ".hidden.tga", "a//b.tga", ""})
        EXPECT_EQ(value_of(std::string("load_texture('") + name + "')"), "-1") << name;
    EXPECT_EQ(get_texture_slot(2), nullptr) << "a refused name took a slot";
}

TEST_F(api_draw_test, ProjectionsGiveIntegersForPointsAndNumbersForParts) {
    place_test_camera();
    double out[3];
    ASSERT_TRUE(project_to_screen(1.5, 2, 3, out));
    run("X, Y, Z = get_screen_pos(1.5, 2, 3)");
    EXPECT_EQ(value_of("X .. ' ' .. Y .. ' ' .. Z"),
              std::to_string(int(out[0])) + " " + std::to_string(int(out[1])) + " 0");
    player_slot *slot = get_player(0);
    ASSERT_NE(slot, nullptr);
    const dReal *head = dBodyGetPosition(slot->bodies[0]);
    ASSERT_TRUE(project_to_screen(head[0], head[1], head[2], out));
    run("X, Y, Z = get_body_screen_pos(0, 0)");
    EXPECT_NEAR(std::stod(value_of("X")), out[0], 1e-6);
    EXPECT_NEAR(std::stod(value_of("Y")), out[1], 1e-6);
    EXPECT_NEAR(std::stod(value_of("Z")), out[2], 1e-9);
    dVector3 anchor;
    dJointGetHingeAnchor(slot->hinges[3], anchor);
    ASSERT_TRUE(project_to_screen(anchor[0], anchor[1], anchor[2], out));
    run("X, Y = get_joint_screen_pos(0, 3)");
    EXPECT_NEAR(std::stod(value_of("X")), out[0], 1e-6);
    EXPECT_NEAR(std::stod(value_of("Y")), out[1], 1e-6);
}

// A point that does not project (the eye's own) gives zeros, whatever the projection left; one
// that projects far off the window gives the int range's end, and one whose projection is no
// number 0.
TEST_F(api_draw_test, AProjectionOffTheWindowOrOfNoPointStaysInRange) {
    place_test_camera();
    glLoadIdentity(); // the eye at the origin, looking down -z
    double out[3];
    ASSERT_FALSE(project_to_screen(0, 0, 0, out));
    run("X, Y, Z = get_screen_pos(0, 0, 0)");
    EXPECT_EQ(value_of("X .. ' ' .. Y .. ' ' .. Z"), "0 0 0");
    run("X, Y, Z = get_screen_pos(1e30, 0, -1)");
    EXPECT_EQ(value_of("X"), "2147483647");
    run("X, Y, Z = get_screen_pos(-1e30, 0, -1)");
    EXPECT_EQ(value_of("X"), "-2147483648");
    run("X, Y, Z = get_screen_pos(0/0, 0, 0)");
    EXPECT_EQ(value_of("X .. ' ' .. Y .. ' ' .. Z"), "0 0 0");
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
