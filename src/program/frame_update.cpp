/*
 * Runs one frame of the game and starts the first match. frame_update builds a fresh view and
 * passes it with the time to frame_update_at, which does the work in a fixed order: notices and
 * menu input, server lines, turn checks, one step, the restart that is due, then drawing and the
 * camera key. Timers and call counters live in file-level variables, so they carry over from call
 * to call and across matches.
 */
#include "program/frame_update.h"

#include "core/content/game_rules.h"
#include "core/lines/server_poll.h"
#include "core/match/game_step.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_flow.h"
#include "core/match/match_result.h"
#include "core/match/online_flow.h"
#include "core/match/shop_scene.h"
#include "core/match/turn_commit.h"
#include "core/record/world_snapshots.h"
#include "core/replay/replay_file.h"
#include "core/replay/replay_list.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/hud/hud_backdrops.h"
#include "gui/hud/hud_scene.h"
#include "gui/menus/menu_states.h"
#include "gui/widgets/menu_list.h"
#include "online/customs/custom_loading.h"
#include "online/customs/customs_files.h"
#include "online/downloads.h"
#include "online/room_watch.h"
#include "platform/window/turn_alert.h"
#include "program/account_wiring.h"
#include "program/command_line.h"
#include "program/program_objects.h"
#include "render/camera/camera.h"
#include "render/camera/camera_path.h"
#include "sound/sound_effects.h"

#include <SDL.h>

#include <cstdio>

namespace {

constexpr uint32_t FLASH_INTERVAL_MS = 3000;
// Polling and scrolling are paced in calls, not milliseconds, so their speed follows the frame
// rate.
constexpr uint32_t ROOM_POLL_CALLS = 5;
constexpr uint32_t SCROLL_STEP_CALLS = 10;
constexpr int CAMERA_KEY_FRAMES = 10;

enum scroll_direction { SCROLL_UP, SCROLL_DOWN };

int32_t next_flash_time = 0;
uint32_t poll_counter = 0;
// Shared by both directions and not reset when a request begins or ends.
uint32_t scroll_counter = 0;

void poll_room_slots(const frame_view &view) {
    // Tested before the increment, so the very first call polls, then those at counts 5, 10 and so
    // on.
    if (poll_counter % ROOM_POLL_CALLS == 0)
        for (int i = 0; i < ROOM_SLOT_COUNT; ++i) view.poll_room(i);
    ++poll_counter;
}

// The download thread sets the flags; they are read and cleared here as whole words.
void take_download_notices(const frame_view &view) {
    show_download_notices();
    if (view.customs_flag() > 0) {
        // Cleared before the reload: a download that finishes meanwhile raises the flag again and
        // is handled on the next call.
        view.clear_customs_flag();
        view.reload_all_customs();
        view.reload_custom_textures();
    }
    if (view.flames_flag()) {
        print_ingame_message("download of flames cache complete");
        view.apply_flames();
        view.clear_flames_flag();
    }
}

// Returns a reference, so the caller can both test the request and clear it.
bool &scroll_request(menu_list &list, scroll_direction direction) {
    return direction == SCROLL_UP ? list.scroll_up_hint : list.scroll_down_hint;
}

void scroll_one_way(menu_list &list, scroll_direction direction) {
    if (!scroll_request(list, direction)) return;
    int count = list.count;
    // As the counter runs on between requests, the first step comes after one to ten calls: from
    // 17, the third call reaches 20 and moves. An empty list does not advance it.
    if (count > 0 && ++scroll_counter % SCROLL_STEP_CALLS == 0) {
        if (direction == SCROLL_UP)
            menu_list_up_nowrap(list);
        else
            menu_list_down_nowrap(list);
    }
    // Read after the move, so the request ends in the same call that reaches the end: with five
    // entries, at index 4 going down or 0 going up.
    int selected = menu_list_selected(list);
    bool at_end = count <= 0 || (direction == SCROLL_UP ? selected <= 0 : selected >= count - 1);
    if (at_end) scroll_request(list, direction) = false;
}

void step_match(int arg) {
    // Snapshot playback comes before the ghost mode, so a ghost does not advance while it is on.
    if (snapshot_playback_on())
        advance_replay();
    else if (get_game_state()->ghost_mode == GHOST_OFF)
        game_step(arg);
    else if (ghost_playback_on())
        ghost_playback_step();
    else
        ghost_step();
}

// What is marked due (by the step, or by the shop's start) starts now, right after the step,
// and the mark is cleared.
void start_due_restart() {
    game_state *game = get_game_state();
    restart_kind due = game->restart_due;
    // Cleared before the restart runs, so a mark set by the restart itself is kept for the next
    // call.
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
    // While the frame counter rests on a multiple of ten, each call stores that frame's key again.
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
    // The replay mode is changed only after a successful load, so a failure leaves it untouched
    // for the next way of starting.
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
    // The cycling mode is in force during the load and is put back if it fails, so that the
    // free-play start does not inherit it.
    replay_mode_id earlier_mode = context->replay_mode;
    context->replay_mode = REPLAY_CYCLING;
    if (load_next_replay(0) == 0) return 1;
    context->replay_mode = earlier_mode;
    return 0;
}

} // namespace

frame_view game_frame_view() {
    frame_view view = {};
    view.poll_room = [](int index) {
        room_slot *slots = get_room_slots();
        // A poll is ignored when the connections were never made or the index is out of range.
        if (slots && index >= 0 && index < ROOM_SLOT_COUNT) room_slot_poll(&slots[index]);
    };
    view.customs_flag = downloads_finished_flag;
    view.clear_customs_flag = clear_downloads_finished_flag;
    view.flames_flag = flame_cache_flag;
    view.clear_flames_flag = clear_flame_cache_flag;
    view.reload_all_customs = reload_all_customs;
    view.reload_custom_textures = reload_custom_textures;
    view.apply_flames = apply_flames;
    view.keyboard_menu = get_menu_list();
    view.menu_shows_scene = [] { return menu_state_scene(get_current_menu_state()); };
    view.draw_menu_backdrop = draw_menu_backdrop;
    view.draw_hud = draw_hud;
    return view;
}

void frame_update(int arg) {
    frame_update_at(static_cast<int32_t>(SDL_GetTicks()), arg, game_frame_view());
}

void frame_update_at(int32_t now, int arg, const frame_view &view) {
    get_play_context()->current_time = now;
    // A flash at 5000 sets the next time to 8000, and the strict comparison lets it flash again
    // from 8001.
    if (now > next_flash_time) {
        flash_turn_alert();
        // Ticks wrap after 49 days: the sum wraps with them instead of overflowing.
        next_flash_time = static_cast<int32_t>(static_cast<uint32_t>(now) + FLASH_INTERVAL_MS);
    }
    poll_room_slots(view);
    take_download_notices(view);
    if (get_menu_state() != MENU_STATE_GAME && view.keyboard_menu)
        scroll_keyboard_menu(*view.keyboard_menu);
    // While connected, the match goes on even behind a menu without a scene.
    if (game_server_connected()) {
        net_poll();
    } else if (!view.menu_shows_scene()) {
        view.draw_menu_backdrop();
        // Leaving here skips the turn checks, the step, the HUD and the camera key, and a restart
        // marked due stays pending.
        return;
    }
    check_turn_ready();
    check_turn_timeout();
    step_match(arg);
    start_due_restart();
    // Rules and result are fetched after any restart, so the HUD shows the match as it now stands.
    view.draw_hud(get_live_rules(), get_match_result());
    store_camera_key();
}

void scroll_keyboard_menu(menu_list &list) {
    scroll_one_way(list, SCROLL_UP);
    scroll_one_way(list, SCROLL_DOWN);
}

void game_init() {
    // Each start returns 1 when it succeeds, so the next is tried only after the one before it
    // failed.
    if (!start_command_line_replay() && !start_replay_list()) ready_or_free_play();
    reset_auto_camera_default(get_game_state(), 0);
    sound_enable();
}
