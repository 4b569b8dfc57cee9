/*
 * Puts recorders behind the seams of the match flow, so a test can read from the shared flow
 * record which calls ran, in what order and with what arguments. The fixture builds the replay
 * store first, then installs the seams, resets the state and starts a headless match. The helpers
 * then play local turns to their end or arrange the state just before an online commit. Fields
 * such as send_fails and incoming work the other way: a test sets them and the recorders read them
 * at each call.
 */
#include "flow_test_support.h"

#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/match/turn_commit.h"
#include "core/match/turns.h"
#include "core/record/replay_store.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "headless_match.h"

#include "platform/options.h"

#include <cstring>

flow_recorder flow;

// Compares the whole text, arguments included: "room_close 1" is counted only when asked for in
// full, and "room_close" alone does not match it.
int count_calls(const std::string &call) {
    int n = 0;
    for (const std::string &c : flow.calls) n += c == call;
    return n;
}

namespace {

void note(const std::string &call) {
    flow.calls.push_back(call);
}

// Building a std::string from a null pointer is undefined, so a null argument is recorded as a
// visible marker instead.
std::string text(const char *t) {
    return t ? t : "(null)";
}

// The HUD and the console.
void record_centerprint(int font, int color, int seconds, const char *l1, const char *l2,
                        const char *l3, int, int) {
    // The contents go to prints, while the bare name goes to calls, which keeps the print's place
    // in the order of the other seam calls.
    flow.prints.push_back({font, color, seconds, text(l1), text(l2), text(l3)});
    note("centerprint");
}
// Console lines do not enter calls, so count_calls cannot find them.
void record_message(const char *message, int kind) {
    flow.messages.push_back(std::to_string(kind) + " " + text(message));
}

// The game server and the room watch connections.
int record_send(const char *line) {
    // The line is recorded before the result is chosen, so a failed send still shows up in sent.
    flow.sent.push_back(text(line));
    return flow.send_fails ? -1 : 0;
}
int record_recv(char *buffer, int size, int *length, int *block_start) {
    // 1 means no data and leaves the output arguments untouched; 0 means one line was delivered.
    if (flow.incoming.empty()) return 1;
    std::string line = flow.incoming.front();
    flow.incoming.erase(flow.incoming.begin());
    // The copy is cut to the buffer and gets no terminator, so length marks its end. With size 4,
    // "HELLO" arrives as "HELL" and the rest is gone, since the entry was already removed.
    int n = static_cast<int>(line.size()) < size ? static_cast<int>(line.size()) : size;
    std::memcpy(buffer, line.data(), n);
    *length = n;
    *block_start = -1;
    return 0;
}

} // namespace

void FlowTest::SetUp() {
    // The record is global, so it is replaced before each test to drop the calls and switches of
    // the last one.
    flow = flow_recorder{};
    ASSERT_EQ(alloc_replay_store(), 0);

    core_hud_seam hud{};
    hud.centerprint = record_centerprint;
    hud.print_message = record_message;
    hud.clear_speed_records = [] { note("clear_speed_records"); };
    set_core_hud(&hud);

    core_net_seam net{};
    // The flag is read at call time, so a test can connect or disconnect in the middle of a match.
    net.server_connected = [] { return flow.server_connected; };
    net.send_line = record_send;
    net.recv_line = record_recv;
    net.disconnect_server = [] { note("disconnect_server"); };
    net.room_send = [](int slot, const char *line) {
        note("room_send " + std::to_string(slot) + " " + text(line));
        return 0;
    };
    net.room_connect = [](int slot, const char *address, const char *user, const char *password) {
        note("room_connect " + std::to_string(slot) + " " + text(address) + " " + text(user) + " " +
             text(password));
        // room_connects starts at 0, so connections fail until a test sets it; the attempt is
        // noted either way.
        return flow.room_connects ? 0 : 1;
    };
    net.room_close = [](int slot) { note("room_close " + std::to_string(slot)); };
    set_core_net(&net);

    core_script_seam hooks{};
    hooks.leave_game = [] { note("leave_game"); };
    hooks.new_game = [] { note("new_game"); };
    hooks.new_mp_game = [] { note("new_mp_game"); };
    hooks.enter_freeze = [] { note("enter_freeze"); };
    hooks.exit_freeze = [] { note("exit_freeze"); };
    hooks.play = [] { note("play"); };
    hooks.load_script = [](const char *path) {
        note("load_script " + text(path));
        return 0;
    };
    set_core_script(&hooks);

    core_camera_seam camera{};
    camera.clear_camera_keys = [] { note("clear_camera_keys"); };
    camera.step_recorder = [] { note("step_recorder"); };
    camera.reset_auto_camera_default = [](int angle) {
        note("camera_default " + std::to_string(angle));
    };
    set_core_camera(&camera);

    core_window_seam window{};
    window.has_input_focus = [] { return flow.focused; };
    window.start_turn_alert = [] { note("start_turn_alert"); };
    window.clear_turn_alert = [] { note("clear_turn_alert"); };
    set_core_window(&window);

    core_gui_seam gui{};
    gui.hide_display = [](int display) { note("hide_display " + std::to_string(display)); };
    set_core_gui(&gui);

    core_sound_seam sound{};
    sound.play_fight_alert = [] { note("fight_alert"); };
    set_core_sound(&sound);

    core_chat_seam chat{};
    chat.chat_tab_type = [](int tab) {
        // The range check protects the eight-entry array; other tab numbers read as plain.
        return tab >= 0 && tab < 8 ? flow.chat_tab_types[tab] : CHAT_TAB_PLAIN;
    };
    chat.current_chat_tab = [] { return flow.chat_tab; };
    chat.set_chat_tab_name = [](int tab, const char *name) {
        note("tab_name " + std::to_string(tab) + " " + text(name));
    };
    // Only notes the request: chat_tab_types stays as the test set it, so a later chat_tab_type
    // call does not see the change.
    chat.set_chat_tab_type = [](int tab, chat_tab_type_id type) {
        note("tab_type " + std::to_string(tab) + " " + std::to_string(type));
    };
    chat.redraw_chat = [] { note("redraw_chat"); };
    chat.chat_clear_all = [] { note("chat_clear_all"); };
    set_core_chat(&chat);

    core_account_seam account{};
    account.nickname = [] { return flow.nickname.c_str(); };
    account.set_nickname = [](const char *name) { flow.nickname = text(name); };
    account.login_password = [] { return "0123456789abcdef0123456789abcdef"; };
    set_core_account(&account);

    reset_game_state();
    std::memset(get_play_context(), 0, sizeof(play_context));
    // Zero is a fighter's slot, so the cleared context needs -1 to say that no slot is owned.
    get_play_context()->own_slot = -1;
    clear_bout_list();
    init_world();
    // The defaults write both the turn list and the match length, so they must come before the
    // overrides. Turns of 20 frames in a match of 100 leave room for five.
    rules_set_defaults(0, &rules);
    parse_turnframes("20", &rules);
    rules.matchframes = 100;
    ASSERT_EQ(headless_start(&rules), 0);
    set_player_name(0, "vamu");
    set_player_name(1, "uke");
    // Drops the calls made while starting the match, so a test counts only its own. The other
    // lists are not cleared here.
    flow.calls.clear();
}

void FlowTest::TearDown() {
    destroy_world();
    free_replay_store();
    clear_bout_list();
    // Keeps multiplayer or replay mode set by one test from reaching the next.
    std::memset(get_play_context(), 0, sizeof(play_context));
}

// The turn in which the match ends is counted too, because the inner break still reaches the outer
// increment.
int FlowTest::play_committed_turns(int count) {
    game_state *game = get_game_state();
    int played = 0;
    for (; played < count && !game->game_over; ++played) {
        // The player swings fighter 0's joints one way, then the other.
        set_all_joint_states(0, played % 2 ? MOTOR_BACK : MOTOR_FWD);
        EXPECT_EQ(commit_turn(0), 0);
        for (;;) {
            // Runs before each frame; once it leaves no frames to play, the turn is over. After a
            // step that ends the match, the loop leaves without calling it again.
            check_turn_ready();
            if (game->frames_left == 0) break;
            game_step(0);
            if (game->game_over) break;
        }
    }
    return played;
}

// Writes the state directly instead of going through the server's messages, so it can be called on
// a match that has already been played.
void FlowTest::prepare_online_turn(int own) {
    play_context *play = get_play_context();
    play->multiplayer = 1;
    play->replay_mode = REPLAY_OFF;
    play->own_slot = own;
    play->committed_fighter_count = 2;
    // Two different ids let a test tell the fighters' clients apart.
    get_bout(0)->client_id = 5;
    get_bout(1)->client_id = 7;
    game_state *game = get_game_state();
    game->waiting_for_input = 1;
    game->game_over = 0;
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        player_slot *player = get_player(i);
        // Clears what an earlier turn may have left, so that readiness, sent moves, grips and
        // queued joints seen afterwards come from the commit under test.
        player->ready = 0;
        player->moves_sent = 0;
        player->grip_request_left = player->grip_request_right = GRIP_NONE;
        std::memset(player->queued_states, 0, sizeof player->queued_states);
    }
}
