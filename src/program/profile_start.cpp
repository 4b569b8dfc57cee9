/*
 * Resets the rules and the replay counters, looks for a remembered login, runs the command file
 * and then opens the first menu. The answer of load_login decides twice: whether the player is
 * marked as logged in before the command file runs, and which menu opens after it.
 */
#include "program/profile_start.h"

#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "gui/chat/chat_log.h"
#include "gui/console/console.h"
#include "gui/menus/menu_states.h"
#include "online/customs/custom_loading.h"
#include "online/downloads.h"
#include "online/login_file.h"
#include "platform/window/window.h"
#include "program/command_line.h"
#include "program/program_objects.h"

#include "platform/string_util.h"

namespace {

enum { LOGIN_TEXT_SIZE = 256, USER_NAME_SIZE = 32 };

const char *const PROFILE_FILE = "profile.mks";
const char *const PROFILE_VERSION = "3.9-beta2";

// 1 when a login is remembered: its name and credential become the player's online identity,
// as a login on the Login screen makes them, and the player's own customisations come with it.
int load_login() {
    char user[LOGIN_TEXT_SIZE];
    char secret[LOGIN_TEXT_SIZE];
    // Any answer but 0 returns before the nickname or the password is touched, so a failed load
    // leaves both as they were.
    if (load_stored_login(user, sizeof user, secret, sizeof secret) != 0) return 0;
    set_nickname(user);
    set_login_password(secret);
    load_own_equipment();
    reload_custom_textures();
    // The nickname is read back from the record, where it was cut to 31 characters. Only the name
    // part goes to the download; the tag is dropped.
    char tag[USER_NAME_SIZE];
    char name[USER_NAME_SIZE];
    parse_user_name(get_nickname(), USER_NAME_SIZE, tag, name);
    queue_customs_download(name);
    return 1;
}

} // namespace

void start_profile() {
    rules_set_defaults(1, get_multiplayer_rules());
    game_state *game = get_game_state();
    game->restart_frame = 0;
    game->exhibition_idle_deadline = 0;
    game->recorded_frames = 0;
    game->replay_cursor = 0;
    get_play_context()->replay_save_flag = 1;

    int logged_in = load_login();
    if (logged_in) set_logged_in();
    exec_command_file(PROFILE_FILE);
    // Cleared after the command file, so chat lines its commands produced do not stay.
    chat_clear_all();

    if (command_line_replay())
        open_menu_state(MENU_STATE_GAME);
    else if (logged_in)
        open_menu_state(MENU_STATE_MAIN);
    else
        open_menu_state_return(MENU_STATE_LOGIN, MENU_STATE_MAIN);
    set_version_text(PROFILE_VERSION);
}
