#include "program/frame_update.h"

#include "core/content/game_rules.h"
#include "core/lines/server_poll.h"
#include "core/match/game_step.h"
#include "core/match/match_flow.h"
#include "core/match/match_result.h"
#include "core/match/online_flow.h"
#include "core/match/shop_scene.h"
#include "core/match/turns.h"
#include "core/record/world_snapshots.h"
#include "core/replay/replay_file.h"
#include "core/replay/replay_list.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/menu_states.h"
#include "platform/window/turn_alert.h"
#include "platform/window/window_hooks.h"
#include "program/account_wiring.h"
#include "program/command_line.h"
#include "program/game_main.h"
#include "program/program_seams.h"
#include "render/camera/camera.h"
#include "render/camera/camera_path.h"

#include <SDL.h>

#include <cstdio>

namespace {

constexpr uint32_t FLASH_INTERVAL_MS = 3000;
constexpr uint32_t ROOM_POLL_CALLS = 5;
constexpr uint32_t SCROLL_STEP_CALLS = 10;
constexpr int ROOM_SLOT_COUNT = 4;
constexpr int CAMERA_KEY_FRAMES = 10;

int32_t next_flash_time = 0;
uint32_t poll_counter = 0;
uint32_t scroll_counter = 0;

void poll_room_slots() {
    room_slot *slots = get_room_slots();
    if (poll_counter % ROOM_POLL_CALLS == 0 && slots)
        for (int i = 0; i < ROOM_SLOT_COUNT; ++i) core_net.room_slot_poll(slots, i);
    ++poll_counter;
}

// The download thread sets the flags; they are read and cleared here as whole words.
void take_download_notices() {
    show_download_notices();
    if (core_customs.customs_flag() > 0) {
        core_customs.clear_customs_flag();
        window_import.reload_all_customs();
        core_customs.reload_custom_textures();
    }
    if (core_customs.flames_flag()) {
        print_ingame_message("download of flames cache complete");
        core_customs.apply_flames();
        core_customs.clear_flames_flag();
    }
}

void scroll_direction(int direction) {
    if (!program_gui.scroll_request(direction)) return;
    int count = program_gui.menu_item_count();
    if (count > 0 && ++scroll_counter % SCROLL_STEP_CALLS == 0) {
        if (direction == SCROLL_UP)
            program_gui.menu_list_up_nowrap();
        else
            program_gui.menu_list_down_nowrap();
    }
    int selected = program_gui.menu_selected_index();
    bool at_end = count <= 0 || (direction == SCROLL_UP ? selected <= 0 : selected >= count - 1);
    if (at_end) program_gui.clear_scroll_request(direction);
}

void step_match(int arg) {
    if (snapshot_playback_on())
        advance_replay();
    else if (get_game_state()->ghost_mode == GHOST_OFF)
        game_step(arg);
    else if (core_ghost.playback_on())
        core_ghost.playback_step();
    else
        core_ghost.ghost_step();
}

// What is marked due (by the step, or by the shop's start) starts now, right after the step,
// and the mark is cleared.
void start_due_restart() {
    game_state *game = get_game_state();
    restart_kind due = game->restart_due;
    game->restart_due = RESTART_NONE;
    switch (due) {
    case RESTART_MATCH:
        restart_match(0);
        break;
    case RESTART_NEXT_REPLAY:
        play_next_replay();
        break;
    case RESTART_SHOP_SCENE:
        load_shop_replay();
        open_vamushop();
        break;
    case RESTART_NONE:
        break;
    }
}

void store_camera_key() {
    if (get_camera_recording_state() != CAMERA_REC_RECORDING) return;
    int frame = get_game_state()->frame_counter;
    if (frame % CAMERA_KEY_FRAMES != 0) return; // frame 0 included
    double target[3];
    double eye[3];
    get_camera(target, eye);
    set_camera_key(frame, target, eye);
}

// The command-line replay: 1 when it was given and loaded.
int start_command_line_replay() {
    const char *path = command_line_replay();
    if (!path || load_replay(path) != 0) return 0;
    get_play_context()->replay_mode = REPLAY_PLAYING;
    list_replays();
    restart_match(0);
    return 1;
}

// The first replay of "replay/": 1 when there was one and it loaded.
int start_replay_list() {
    if (list_replays() <= 0) {
        std::fputs("No replays found in replay/\n", stderr);
        return 0;
    }
    play_context *context = get_play_context();
    replay_mode_id earlier_mode = context->replay_mode;
    context->replay_mode = REPLAY_CYCLING;
    if (load_next_replay(0) == 0) return 1;
    context->replay_mode = earlier_mode;
    return 0;
}

} // namespace

void frame_update(int arg) {
    frame_update_at(static_cast<int32_t>(SDL_GetTicks()), arg);
}

void frame_update_at(int32_t now, int arg) {
    get_play_context()->current_time = now;
    if (now > next_flash_time) {
        flash_turn_alert();
        // Ticks wrap after 49 days: the sum wraps with them instead of overflowing.
        next_flash_time = static_cast<int32_t>(static_cast<uint32_t>(now) + FLASH_INTERVAL_MS);
    }
    poll_room_slots();
    take_download_notices();
    if (get_menu_state() != MENU_STATE_GAME) scroll_keyboard_menu();
    if (game_server_connected()) {
        net_poll();
    } else if (!program_gui.menu_shows_scene()) {
        program_gui.draw_menu_backdrop();
        return;
    }
    check_turn_ready();
    check_turn_timeout();
    step_match(arg);
    start_due_restart();
    program_gui.draw_hud(get_live_rules(), get_match_result());
    store_camera_key();
}

void scroll_keyboard_menu() {
    scroll_direction(SCROLL_UP);
    scroll_direction(SCROLL_DOWN);
}

void game_init() {
    if (!start_command_line_replay() && !start_replay_list()) ready_or_free_play();
    reset_auto_camera_default(get_game_state(), 0);
    core_sound.sound_enable();
}
