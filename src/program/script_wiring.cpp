#include "program/script_wiring.h"

#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "gui/chat_log.h"
#include "gui/console/console.h"
#include "gui/console/console_commands.h"
#include "online/customs/custom_loading.h"
#include "online/downloads.h"
#include "platform/sound/sound_effects.h"
#include "platform/window/screenshot.h"
#include "platform/window/window_hooks.h"
#include "program/game_main.h"
#include "program/player_controls.h"
#include "render/camera/camera.h"
#include "render/fighter_texture_loaders.h"
#include "render/render_seam.h"
#include "render/views.h"
#include "script/script_host.h"
#include "script/script_import.h"

#include <SDL.h>

namespace {

void install_core_table() {
    core_script_seam script = core_script;
    script.enter_frame = [] { hook_enter_frame(get_scripting()); };
    script.end_game = [](int result_kind) { hook_end_game(get_scripting(), result_kind); };
    script.new_game = [] { hook_new_game(get_scripting()); };
    script.new_mp_game = [] { hook_new_mp_game(get_scripting()); };
    script.leave_game = [] { hook_leave_game(get_scripting()); };
    script.enter_freeze = [] { hook_enter_freeze(get_scripting()); };
    script.exit_freeze = [] { hook_exit_freeze(get_scripting()); };
    script.play = [] { hook_play(get_scripting()); };
    script.load_script = [](const char *text) { return load_script(get_scripting(), text); };
    script.announce = [](int number, const char *payload) {
        announce_to_script(get_scripting(), number, payload);
    };
    script.hook_mouse_move = [](int x, int y) { hook_mouse_move(get_scripting(), x, y); };
    script.hook_console = [](const char16_t *text, int kind) {
        return hook_console(get_scripting(), text, kind);
    };
    script.create_script_host = create_script_host;
    script.free_script_host = free_script_host;
    set_core_script(&script);
}

// A fighter's looks: its customisation's textures and the renderer's texture objects. The
// trails keep their defaults until the renderer's trails exist.
void install_looks(script_import_seam &table) {
    table.rebuild_body_textures = load_player_body_textures;
    table.make_part_gradient = make_part_colour_texture;
    table.tint_part = tint_part_texture;
    table.load_part_image = load_part_image;
    table.load_part_texture = load_part_texture;
}

// What the script functions reach beside the host.
void install_import_table() {
    script_import_seam table = {};
    table.run_command = [](const char *text) { run_command(text, ORIGIN_SCRIPT); };
    table.echo = [](const char *text) { console_print_ex(text, MSG_INGAME, 1); };
    table.open_menu_state = [](int state) { window_import.open_menu_state(state); };
    table.export_mod = command_exportworld;
    table.load_player = [](int fighter, const char *nick) { load_player_custom(fighter, nick); };
    table.set_pick_disabled_fighter = set_pick_disabled_fighter;
    table.set_camera_movement_disabled = set_camera_movement_disabled;
    table.modifier_state = [] { return static_cast<int>(SDL_GetModState()); };
    table.save_frame = save_frame;
    table.set_perspective = set_perspective;
    table.sound_enable = sound_enable;
    table.sound_disable = sound_disable;
    table.spectator_name = [](int index) -> const char * {
        spec_list *list = get_room_specs(0);
        return list && index >= 0 && index < SPEC_NAMES ? list->names[index] : nullptr;
    };
    table.download_jobs = copy_download_jobs;
    install_looks(table);
    set_script_import(&table);
}

} // namespace

void install_scripting() {
    install_core_table();
    install_import_table();

    camera_import_seam camera = camera_import;
    camera.camera_hook = [] { return hook_camera(get_scripting()); };
    set_camera_import(&camera);

    render_import_seam render = render_import;
    render.run_draw2d_hooks = [] { hook_draw2d(get_scripting()); };
    render.run_draw3d_hooks = [] { hook_draw3d(get_scripting()); };
    set_render_import(&render);
}
