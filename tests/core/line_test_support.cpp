/*
 * Stands in for the seams the line interpreter calls: small functions append one text per call to
 * a shared list and take most of their return values from a shared struct, so a test can compare
 * what happened as strings. Before each case SetUp clears the match state, empties the list,
 * restores the answers, and only then installs the functions and starts a line state. Tests feed
 * text lines or binary blocks through the fixture and get back what was written to standard error.
 * The Python helpers build the blocks, so the packing does not depend on the C++ code being
 * tested.
 */
#include "line_test_support.h"

#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/content/rpg_stats.h"
#include "core/match/match_result.h"
#include "core/match/received_values.h"
#include "core/record/replay_store.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "test_env.h"

#include <cstdio>
#include <cstring>

// One list serves all the seams, so the order of calls across them can be checked too.
// rec_whisper_partner and rec_server_address add nothing to it.
std::vector<std::string> calls;
// The recorders read this at the moment of the call, so a test can change an answer after SetUp
// and the next call sees it.
seam_answers answers;

namespace {

// Building a std::string from a null pointer is undefined, so null becomes a visible word and
// stays distinct from an empty text.
std::string text(const char *s) {
    return s ? s : "(null)";
}

void rec_chat_print(int tab, const char *t, int kind) {
    // The kind goes before the text, unlike the parameter order: tab 2, text hi, kind 5 is
    // recorded as "chat 2 5 hi".
    calls.push_back("chat " + std::to_string(tab) + " " + std::to_string(kind) + " " + text(t));
}
int rec_find_chat_tab(int client) {
    calls.push_back("find_chat_tab " + std::to_string(client));
    return answers.find_chat_tab;
}
int rec_chat_tab_for_player(int client, const char *name) {
    calls.push_back("chat_tab_for_player " + std::to_string(client) + " " + text(name));
    return answers.chat_tab_for_player;
}
void rec_set_chat_tab_type(int tab, chat_tab_type_id type) {
    calls.push_back("tab_type " + std::to_string(tab) + " " + std::to_string(type));
}
void rec_set_spectators(const char (*names)[32], int count) {
    // The count is recorded as passed even though empty names are skipped below: three names A,
    // empty and B give "spectators 3 [A] [B]".
    std::string line = "spectators " + std::to_string(count);
    for (int i = 0; i < count; ++i)
        if (names[i][0]) line += std::string(" [") + names[i] + "]";
    calls.push_back(line);
}
// The pointer belongs to answers.whisper_partner and must not be kept once that string changes,
// which rec_clear_whisper_partner does.
const char *rec_whisper_partner() {
    return answers.whisper_partner.c_str();
}
void rec_clear_whisper_partner() {
    calls.push_back("clear_whisper_partner");
    // Emptying the answer as well makes a later rec_whisper_partner report that there is no
    // partner, as a real clear would.
    answers.whisper_partner.clear();
}
int rec_run_remote(const char *t) {
    calls.push_back("run_remote " + text(t));
    return answers.run_remote_command;
}
void rec_set_camera_key(int frame, const double target[3], const double eye[3]) {
    char line[256];
    // %g keeps six significant digits and drops trailing zeros, so expected texts must say 2 for
    // 2.0 and 1.5 for 1.50.
    std::snprintf(line, sizeof line, "camera_key %d target %g %g %g eye %g %g %g", frame, target[0],
                  target[1], target[2], eye[0], eye[1], eye[2]);
    calls.push_back(line);
}
void rec_clear_camera_keys() {
    calls.push_back("clear_camera_keys");
}
void rec_bout_line(int n, const char *p) {
    calls.push_back("bout_line " + std::to_string(n) + " " + text(p));
}
void rec_shout_line(const char *p) {
    calls.push_back("shout_line " + text(p));
}
void rec_money_line(const char *p) {
    calls.push_back("money_line " + text(p));
}
void rec_server_address(char *buffer, int size) {
    // snprintf cuts a longer address to size - 1 characters and still ends it with a zero byte.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", answers.server_address.c_str());
}
int rec_connect_server(const char *address, int forwarded) {
    calls.push_back("connect_server " + text(address) + " " + std::to_string(forwarded));
    return answers.connect_server;
}
void rec_custom_line(int kind, int fighter, const char *p) {
    calls.push_back("custom_line " + std::to_string(kind) + " " + std::to_string(fighter) + " " +
                    text(p));
}
void rec_ghost_line(const char *p) {
    calls.push_back("ghost_line " + text(p));
}
void rec_queue_download(int fighter, const char *name) {
    calls.push_back("queue_download " + std::to_string(fighter) + " " + text(name));
}
int rec_room(const char *what, int n, const char *p) {
    calls.push_back(std::string("room ") + what + " " + std::to_string(n) + " " + text(p));
    // The room recorders all answer this fixed number; unlike the other return values it cannot be
    // changed through answers.
    return 5;
}
int rec_room_newgame(int n, const char *p) {
    return rec_room("newgame", n, p);
}
int rec_room_mulkevan(int n, const char *p) {
    return rec_room("mulkevan", n, p);
}
int rec_room_server(int n, const char *p) {
    return rec_room("server", n, p);
}
int rec_room_info(int n, const char *p) {
    return rec_room("info", n, p);
}
int rec_room_clients(int n, const char *p) {
    return rec_room("clients", n, p);
}
int rec_room_desc(int n, const char *p) {
    return rec_room("desc", n, p);
}
void rec_centerprint(int font, int color, int seconds, const char *l1, const char *l2,
                     const char *l3, int pause, int shadow) {
    // Brackets keep the three texts apart, so an empty line shows as [] and a null one as
    // [(null)].
    calls.push_back("centerprint " + std::to_string(font) + " " + std::to_string(color) + " " +
                    std::to_string(seconds) + " [" + text(l1) + "][" + text(l2) + "][" + text(l3) +
                    "] " + std::to_string(pause) + " " + std::to_string(shadow));
}
void rec_print_message(const char *t, int kind) {
    calls.push_back("console " + std::to_string(kind) + " " + text(t));
}
void rec_play_sound(int channel, int sound, int interrupt, int log) {
    calls.push_back("sound " + std::to_string(channel) + " " + std::to_string(sound) + " " +
                    std::to_string(interrupt) + " " + std::to_string(log));
}
void rec_clear_blood() {
    calls.push_back("clear_blood");
}
void rec_announce(int n, const char *p) {
    calls.push_back("announce " + std::to_string(n) + " " + text(p));
}
void rec_disconnect_reset() {
    // The recorded word differs from disconnect_server, the seam entry this function is installed
    // in.
    calls.push_back("net_disconnect_reset");
}

} // namespace

// Each seam struct starts from {}, so an entry not assigned here holds its default value and not
// leftover stack bytes.
void install_line_recorders() {
    core_chat_seam chat{};
    chat.chat_print = rec_chat_print;
    chat.find_chat_tab = rec_find_chat_tab;
    chat.get_chat_tab_for_player = rec_chat_tab_for_player;
    chat.set_chat_tab_type = rec_set_chat_tab_type;
    chat.set_spectators = rec_set_spectators;
    chat.get_whisper_partner = rec_whisper_partner;
    chat.clear_whisper_partner = rec_clear_whisper_partner;
    set_core_chat(&chat);
    core_console_seam console{};
    console.run_remote_command = rec_run_remote;
    set_core_console(&console);
    core_camera_seam keyframes{};
    keyframes.set_camera_key = rec_set_camera_key;
    keyframes.clear_camera_keys = rec_clear_camera_keys;
    set_core_camera(&keyframes);
    core_online_seam online{};
    online.bout_line = rec_bout_line;
    online.shout_line = rec_shout_line;
    online.money_line = rec_money_line;
    online.get_server_address = rec_server_address;
    online.connect_server = rec_connect_server;
    online.custom_line = rec_custom_line;
    online.ghost_line = rec_ghost_line;
    online.queue_customs_download = rec_queue_download;
    set_core_online(&online);
    core_room_list_seam room{};
    room.newgame_line = rec_room_newgame;
    room.mulkevan_line = rec_room_mulkevan;
    room.server_line = rec_room_server;
    room.info_line = rec_room_info;
    room.clients_line = rec_room_clients;
    room.desc_line = rec_room_desc;
    set_core_room_list(&room);
    core_hud_seam hud{};
    hud.centerprint = rec_centerprint;
    hud.print_message = rec_print_message;
    set_core_hud(&hud);
    core_sound_seam sound{};
    sound.play_sound = rec_play_sound;
    set_core_sound(&sound);
    core_blood_seam blood{};
    blood.clear_blood = rec_clear_blood;
    set_core_blood(&blood);
    core_script_seam hooks{};
    hooks.announce = rec_announce;
    set_core_script(&hooks);
    core_net_seam net{};
    net.disconnect_server = rec_disconnect_reset;
    set_core_net(&net);
}

// Tests also call this between the rounds of a loop. It leaves calls, answers and the fixture's
// match_line_state alone, so a test that needs a fresh line state must call init_match_line_state
// itself.
void reset_line_state() {
    reset_game_state();
    std::memset(get_play_context(), 0, sizeof(play_context));
    std::memset(get_players(), 0, sizeof(player_slot) * PLAYER_SLOT_COUNT);
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        *get_received_values(i) = received_values{};
        *get_rpg_stats(i) = rpg_stats{};
    }
    std::memset(get_match_result(), 0, sizeof(match_result));
    clear_bout_list();
    alloc_replay_store();
    clear_replay();
    // Set after reset_game_state, so that the reset cannot overwrite it.
    get_game_state()->players = 2;
}

void LineTest::SetUp() {
    reset_line_state();
    // Emptied after the reset, so nothing logged during the reset can reach the test's
    // expectations.
    calls.clear();
    answers = seam_answers{};
    install_line_recorders();
    // The id is handed over once, right after answers is renewed; no recorder reads it, so
    // changing answers.local_client_id inside a test has no effect by itself.
    set_local_client_id(answers.local_client_id);
    init_match_line_state(&state);
}

void LineTest::TearDown() {
    end_match_line_state(&state);
}

std::string LineTest::feed(int column, const std::string &line, int *result) {
    // GoogleTest allows one stderr capture at a time, so neither feed function can run inside
    // another capture, and each start needs its matching GetCapturedStderr.
    testing::internal::CaptureStderr();
    int r = parse_cmd(column, line.c_str(), &state);
    if (result) *result = r;
    return testing::internal::GetCapturedStderr();
}

std::string LineTest::feed_block(int column, const std::string &bytes, int *result) {
    testing::internal::CaptureStderr();
    // The length is passed explicitly because blocks contain zero bytes: a count of 5 alone is 05
    // 00 00 00.
    int r = parse_cmd_block(column, reinterpret_cast<const unsigned char *>(bytes.data()),
                            static_cast<int>(bytes.size()), &state);
    if (result) *result = r;
    return testing::internal::GetCapturedStderr();
}

// Runs a small script in which < means little-endian without padding and i a 32-bit integer. Four
// values give the count 5 and 20 bytes; an empty list gives the count 1 and 4 bytes. A value
// outside 32 bits makes struct.pack raise an error, which shows up as a nonzero status.
std::string python_block(const std::string &values_expression) {
    write_file("block.py", "import struct, sys\n"
                           "v = " +
                               values_expression +
                               "\n"
                               "sys.stdout.buffer.write(struct.pack('<%di' % (len(v) + 1), "
                               "len(v) + 1, *v))\n");
    int status = 0;
    std::string bytes = run_command("python3 block.py", &status);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // must return a string.
    EXPECT_EQ(status, 0);
    return bytes;
}

// Only builds text; Python evaluates it when python_block runs. int() truncates toward zero, so
// -7.25 becomes -7250000 exactly, while a product just below a whole number loses one millionth.
std::string python_millionths(const std::string &reals_expression) {
    return "[int(x * 1000000) for x in " + reals_expression + "]";
}
