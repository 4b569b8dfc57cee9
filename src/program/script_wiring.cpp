#include "program/script_wiring.h"

#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "gui/chat_log.h"
#include "gui/chat_render.h"
#include "gui/console/console.h"
#include "gui/console/console_commands.h"
#include "gui/hud_text.h"
#include "gui/menu_states.h"
#include "online/customs/custom_loading.h"
#include "online/downloads.h"
#include "platform/input_lines.h"
#include "platform/window/projection.h"
#include "platform/window/screenshot.h"
#include "platform/window/window_hooks.h"
#include "program/player_controls.h"
#include "program/program_objects.h"
#include "render/camera/camera.h"
#include "render/current_color.h"
#include "render/draw2d.h"
#include "render/fighter_passes.h"
#include "render/fighter_texture_loaders.h"
#include "render/markers.h"
#include "render/object_drawers.h"
#include "render/text_draw.h"
#include "render/texture.h"
#include "render/texture_slots.h"
#include "render/trails.h"
#include "render/views.h"
#include "script/script_host.h"
#include "script/script_import.h"
#include "sound/sound_effects.h"

#include <GL/gl.h>
#include <SDL.h>

namespace {

// The program's record: its script host, menu lines and spectators (install_scripting's).
const program_objects *objects = nullptr;

script_host *host() {
    return objects->scripting;
}

void install_core_table() {
    core_script_seam script = {};
    script.enter_frame = [] { hook_enter_frame(host()); };
    script.end_game = [](int result_kind) { hook_end_game(host(), result_kind); };
    script.new_game = [] { hook_new_game(host()); };
    script.new_mp_game = [] { hook_new_mp_game(host()); };
    script.leave_game = [] { hook_leave_game(host()); };
    script.enter_freeze = [] { hook_enter_freeze(host()); };
    script.exit_freeze = [] { hook_exit_freeze(host()); };
    script.play = [] { hook_play(host()); };
    script.load_script = [](const char *text) { return load_script(host(), text); };
    script.announce = [](int number, const char *payload) {
        announce_to_script(host(), number, payload);
    };
    set_core_script(&script);
}

// A fighter's looks: its customisation's textures, the renderer's texture objects and the
// limb trails (a fighter or limb without a trail is ignored).
void install_looks(script_import_seam &table) {
    table.rebuild_body_textures = load_player_body_textures;
    table.make_part_gradient = make_part_colour_texture;
    table.tint_part = tint_part_texture;
    table.load_part_image = load_part_image;
    table.load_part_texture = load_part_texture;
    table.show_trail = [](int fighter, int limb, int shown) {
        if (trail *t = get_trail(fighter, limb)) t->shown = shown;
    };
    table.recolour_trail = [](int fighter, int limb, const float rgb[3]) {
        if (trail *t = get_trail(fighter, limb)) trail_recolour_vertices(t, rgb);
    };
    table.trail_colour = [](int fighter, int limb, float rgba[4]) {
        const trail *t = get_trail(fighter, limb);
        if (!t || !t->customised) return 0;
        float second[4];
        trail_get_colours(t, rgba, second);
        return 1;
    };
    table.add_trail_segment = [](int fighter, int limb, const double a[3], const double b[3],
                                 float width) {
        trail *t = get_trail(fighter, limb);
        const float first[3] = {float(a[0]), float(a[1]), float(a[2])};
        const float second[3] = {float(b[0]), float(b[1]), float(b[2])};
        if (t) trail_add_segment(t, first, second, width);
    };
}

// A script's 2D drawing follows whatever the drawer before it left: the renderer's drawers end
// with face culling on, which in the 2D pass's downward y would cull every quad and glyph,
// and some leave a texture bound or enabled.
void begin_script_2d(bool untextured) {
    glDisable(GL_CULL_FACE);
    if (untextured) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
}

// The scripts' drawing: the renderer's drawers and the HUD's boxed text. Shapes are drawn at
// rest, plain and lit, without textures.
void install_drawing(script_import_seam &table) {
    table.set_color = set_color_rgba;
    table.load_texture = load_texture_slot;
    table.unload_texture = [](int slot) {
        if (slot >= 0) free_texture_slot(static_cast<unsigned>(slot));
    };
    table.draw_rect = [](float x1, float y1, float x2, float y2) {
        begin_script_2d(true);
        draw_rect_2d(x1, y1, x2, y2);
    };
    table.draw_texture_rect = [](int slot, float x, float y, float width, float height) {
        texture *image = slot >= 0 ? get_texture_slot(static_cast<unsigned>(slot)) : nullptr;
        if (!image || !texture_is_loaded(image)) return;
        begin_script_2d(false);
        glPushMatrix(); // the drawer moves the modelview to the rectangle and leaves it there
        texture_draw_rect(image, x, y, width, height);
        glPopMatrix();
        glDisable(GL_TEXTURE_2D);
    };
    table.draw_ring = [](float x, float y, float inner, float outer, int slices, int loops,
                         float start, float sweep, int additive) {
        begin_script_2d(true);
        draw_ring(x, y, inner, outer, slices, loops, start, sweep, additive);
    };
    table.draw_text = [](int alignment, int font, float x, float y, const char *text) {
        begin_script_2d(false);
        switch (alignment) {
        case TEXT_RIGHT:
            draw_text_right(font, x, y, text);
            break;
        case TEXT_CENTERED:
            draw_text_centered(text, y, font);
            break;
        default:
            draw_text_left(font, x, y, text);
            break;
        }
    };
    table.draw_boxed_text = [](const char *text, int font, float x, float y, float width,
                               float height, float line_height) {
        begin_script_2d(false);
        draw_boxed_text_narrow(text, font, x, y, width, height, line_height);
    };
    table.draw_body_preview = draw_body_preview;
    static constexpr float AT_REST[3] = {0, 0, 0};
    table.draw_sphere = [](const float position[3], const float rotation[12], float radius) {
        draw_sphere_shape(position, AT_REST, AT_REST, rotation, radius, DRAW_PLAIN, nullptr,
                          nullptr, 0);
    };
    table.draw_box = [](const float position[3], const float rotation[12], const float sides[3]) {
        draw_box_shape(position, AT_REST, AT_REST, rotation, sides, DRAW_PLAIN, nullptr, nullptr,
                       0);
    };
    table.draw_capsule = [](const float position[3], const float rotation[12], float length,
                            float radius) {
        draw_capsule_shape(position, AT_REST, AT_REST, rotation, length, radius, DRAW_PLAIN,
                           nullptr, nullptr, 0);
    };
    table.draw_flat_ring = draw_flat_ring;
    table.project_to_screen = project_to_screen;
}

// The scripts' chat: the current tab's lines and the chat input line.
void install_chat(script_import_seam &table) {
    table.chat_line_count = get_chat_line_count;
    table.chat_view_lines = get_chat_view_lines;
    table.chat_lines_compact = get_chat_lines_compact;
    table.chat_lines_full = get_chat_lines_full;
    table.chat_line_kind = get_chat_line_kind;
    table.draw_chat_line = [](int n, float x, float y) {
        begin_script_2d(false);
        draw_chat_line(n, x, y);
    };
    table.set_chat_geometry = [](int x, int top, int row_height) {
        menu_list_set_geometry(*get_chat_tab_list(), x, top, row_height);
    };
    table.draw_chat_lines = [](float x, float y) {
        begin_script_2d(false);
        draw_chat_lines(x, y, 1);
    };
    table.chat_input_activate = [] {
        if (input_lines *lines = objects->menu_entries) input_lines_activate(lines);
    };
    table.chat_input_deactivate = [] {
        if (input_lines *lines = objects->menu_entries) input_lines_deactivate(lines);
    };
    table.chat_input_is_active = [] {
        const input_lines *lines = objects->menu_entries;
        return lines ? input_lines_is_active(lines) : 0;
    };
    table.chat_input_clear = [] {
        if (input_lines *lines = objects->menu_entries) input_lines_clear(lines);
    };
}

// What the script functions reach beside the host.
void install_import_table() {
    script_import_seam table = {};
    table.run_command = [](const char *text) { run_command(text, ORIGIN_SCRIPT); };
    table.echo = [](const char *text) { console_print_ex(text, MSG_INGAME, 1); };
    table.open_menu_state = [](int state) { window_import.open_menu_state(state); };
    table.run_menu_enter = run_menu_state_enter;
    table.export_mod = command_exportworld;
    table.load_player = [](int fighter, const char *nick) { load_player_custom(fighter, nick); };
    table.set_pick_disabled_fighter = set_pick_disabled_fighter;
    table.set_camera_movement_disabled = set_camera_movement_disabled;
    table.modifier_state = [] { return static_cast<int>(SDL_GetModState()); };
    table.save_frame = save_frame;
    table.set_perspective = set_perspective;
    table.sound_enable = sound_enable;
    table.sound_disable = sound_disable;
    table.spectator_name = [](int index) { return game_spectator(*objects, index); };
    table.download_jobs = copy_download_jobs;
    install_looks(table);
    install_drawing(table);
    install_chat(table);
    set_script_import(&table);
}

} // namespace

void install_scripting(const program_objects &record) {
    objects = &record;
    install_core_table();
    install_import_table();
}
