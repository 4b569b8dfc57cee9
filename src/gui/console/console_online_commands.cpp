// The console commands of online play, the buddies and moderation, and the helpers the
// command files share.
#include "core/match/match_flow.h"
#include "core/match/online_flow.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "gui/console/console.h"
#include "gui/console/console_commands.h"
#include "gui/console/console_seams.h"
#include "gui/console/console_util.h"
#include "online/buddy_list.h"
#include "online/downloads.h"
#include "online/login_file.h"
#include "online/room_list.h"
#include "online/server_records.h"
#include "online/service_addresses.h"
#include "platform/paths.h"
#include "platform/string_util.h"
#include "render/camera/camera.h"

#include <cstdlib>
#include <cstring>

namespace {

// Turns the typed commands for online play, buddies and moderation into requests, and holds the
// text helpers shared with the other commands. Requests leave by two main routes: send_on_tab
// writes a text line to the current chat tab's connection, and send_command hands a numbered
// command to the game server's sender. The room commands read the bound room list instead of
// asking the server. command_login stores what was typed, command_rememberme reads it later, and
// reset_console_login clears it.
enum {
    LOGIN_TEXT_SIZE = 33, // 32 characters of the console login's user and password
    WHISPER_NAME_SIZE = 32,
    WHISPER_TEXT_SIZE = 256,
    SEARCH_VIEW_EXTRA = 2,
    NAME_SIZE = 256,
};

constexpr float SHOUT_DISTANCE = 4; // ahead of the camera

// Empty means that no login was typed, which is how command_rememberme chooses between this login
// and the account's own.
char login_user[LOGIN_TEXT_SIZE] = "";
char login_password[LOGIN_TEXT_SIZE] = "";

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// Copies at most size - 1 bytes of the length bytes at text into out, terminated.
void copy_bounded(char *out, int size, const char *text, size_t length) {
    // Without this test size - 1 would turn into a huge unsigned number and the limit below would
    // no longer hold. With a size of 33, a text of 40 bytes is cut to 32 and the end mark goes to
    // out[32].
    if (size <= 0) return;
    if (length > static_cast<size_t>(size - 1)) length = static_cast<size_t>(size - 1);
    std::memcpy(out, text, length);
    out[length] = 0;
}

// Lowers a copy, so the caller can still print the text as it was written. Null is treated as
// empty text.
void to_lower_copy(const char *text, char *out, int size) {
    n_strncpyz(out, text ? text : "", size);
    str_to_lower(out);
}

// The shout's place: ahead of the camera, facing along its side.
void shout_place(float position[3], float facing[3]) {
    camera_point_ahead(SHOUT_DISTANCE, position);
    get_camera_side(facing);
}

void print_lines_grow(int printed) {
    // A listing may enlarge the view but never shrinks it.
    if (printed > console_gui.view_lines()) console_gui.set_view_lines(printed);
}

} // namespace

// Reads the leading digits: "12abc" gives 12, and null or text without a number gives 0.
int number_of(const char *text) {
    return text ? std::atoi(text) : 0;
}

// Splits at spaces and tabs and returns true only when something follows the first word. "  mute
// bob smith" gives "mute" and "bob smith"; blanks inside or at the end of the rest are kept.
bool split_first_word(const char *argument, char *word, int word_size, char *rest, int rest_size) {
    // Both results are emptied before the null test, so callers that ignore the return value still
    // get terminated text.
    word[0] = rest[0] = 0;
    if (!argument) return false;
    while (is_blank(*argument)) ++argument;
    const char *end = argument;
    while (*end && !is_blank(*end)) ++end;
    // The word may be cut to fit, but the rest starts after the full word, so no leftover of a
    // long word slips into it.
    copy_bounded(word, word_size, argument, static_cast<size_t>(end - argument));
    while (is_blank(*end)) ++end;
    copy_bounded(rest, rest_size, end, std::strlen(end));
    return *rest != 0;
}

// The line goes out as given, so the lines formatted in these commands bring their own line end.
void send_on_tab(const char *line) {
    if (net_send_room(core_chat.current_chat_tab(), line) != 0) net_lost_contact();
}

void send_command(int command, const char *text) {
    // Null becomes empty text here, which lets the commands without an argument pass nullptr.
    send_server_command(static_cast<server_command>(command), text ? text : "");
}

void utf8_to_cp1252(const char *text, char *out, int size) {
    wchar16 wide[WIDE_TEXT_MAX + 1];
    // The text passes through wide characters on its way from one encoding to the other. For null
    // the length is 0, so strlen is not called on it.
    utf8_to_wide(wide, WIDE_TEXT_MAX + 1, text, text ? std::strlen(text) : 0);
    wide_to_str(out, static_cast<size_t>(size), wide);
}

void console_message_utf8(const char *text) {
    wchar16 wide[WIDE_TEXT_MAX + 1];
    utf8_to_wide(wide, WIDE_TEXT_MAX + 1, text, text ? std::strlen(text) : 0);
    console_gui.print(wide, MSG_INGAME);
}

void reset_console_login() {
    login_user[0] = login_password[0] = 0;
}

// Online play.

void command_connect(const char *address) {
    connect_server(address, 0);
}

void command_reconnect(const char *) {
    char address[NAME_SIZE];
    get_server_address(address, sizeof address);
    connect_server(address, 0);
}

void command_disconnect(const char *) {
    close_room_slot();
}

void command_join(const char *room) {
    // The room may be missing here and is then sent as empty text, while command_chat passes its
    // room on unchanged.
    connect_lobby(lobby_address_setting(), room ? room : "");
}

void command_chat(const char *room) {
    join_room_slot(lobby_address_setting(), room);
}

void command_refresh(const char *) {
    console_message("refreshing server list");
    // Starts the fetch and prints no rooms; command_list is what shows them.
    roomlist_fetch(bound_room_list());
}

void command_list(const char *) {
    const int rooms = bound_room_count();
    int users = 0;
    // Static, so the record does not take up stack space; each pass overwrites it. That is sound
    // because the commands run on the main thread only.
    static room_info room;
    for (int i = 0; i < rooms; ++i) {
        if (read_bound_room(i, &room) != 0) continue;
        // A room without a name is listed by its position and address, index 2 as "#3", and its
        // players are left out of the total.
        if (*room.name) {
            console_list_line(format_message("%s %i/%i %s", room.name, room.player_count,
                                             room.info_first, room.description));
            users += room.player_count;
        } else {
            console_list_line(format_message("#%i %s %i/%i No Connection..", i + 1, room.address,
                                             room.player_count, room.info_first));
        }
    }
    console_list_line(format_message("# concurrent users : %i", users));
    console_gui.set_view_lines(rooms);
}

void command_search(const char *name) {
    const char *wanted = name ? name : "";
    console_message(format_message("searching for %s", wanted));
    char lowered[NAME_SIZE], player[NAME_SIZE];
    to_lower_copy(wanted, lowered, sizeof lowered);
    // "*" is a request for all players. Without this flag it would be searched for as a star
    // inside the names.
    const bool everyone = std::strcmp(wanted, "*") == 0;
    int found = 0;
    static room_info room;
    for (int i = 0; i < bound_room_count(); ++i) {
        if (read_bound_room(i, &room) != 0) continue;
        // The names end at the first empty entry or after ROOM_PLAYERS of them.
        for (int k = 0; k < ROOM_PLAYERS && room.players[k][0]; ++k) {
            const char *entry = room.players[k];
            to_lower_copy(entry, player, sizeof player);
            // Both sides are in lower case, so "uk" finds "Uke", yet the line printed below keeps
            // the player's own spelling.
            if (!everyone && !std::strstr(player, lowered)) continue;
            console_list_line(format_message("%s %s", room.name, entry));
            ++found;
        }
    }
    // Three hits make the view 5 lines high; without a hit it keeps its size.
    if (found > 0) console_gui.set_view_lines(found + SEARCH_VIEW_EXTRA);
}

void command_download(const char *name) {
    char tag[NAME_SIZE], user[NAME_SIZE];
    // The message shows the name as typed, but only the user part without the tag goes into the
    // download queue.
    parse_user_name(name, sizeof user, tag, user);
    console_message(format_message("downloading customs for %s", name));
    queue_customs_download(user);
}

void command_login(const char *argument) {
    char user[NAME_SIZE], password[NAME_SIZE];
    // All that follows the first word is the password, so it may contain blanks. Both parts are
    // then cut to 32 characters for storing and sending.
    split_first_word(argument, user, sizeof user, password, sizeof password);
    n_strncpyz(login_user, user, sizeof login_user);
    n_strncpyz(login_password, password, sizeof login_password);
    // The login is stored before any answer arrives, so it tells what was typed and not what the
    // server accepted.
    net_send_mlogin(login_user, login_password);
}

void command_rememberme(const char *) {
    // Decides the name and the secret together, so a typed name is never paired with the account's
    // password or the other way round.
    const bool typed = *login_user;
    const char *user = typed ? login_user : core_account.nickname();
    const char *secret = typed ? login_password : core_account.login_password();
    // Before a login, or after only failed ones, there is no account: the stored login and the
    // logged-in flag stay as they are.
    if (!user || !*user || !secret || !*secret) {
        console_message("No account to remember: log in first.");
        return;
    }
    const int failed = console_online.store_login(user, secret, 1);
    // The nickname changes only once the login is stored, so a failed store leaves the player's
    // name alone.
    if (!failed && typed) core_account.set_nickname(login_user);
    console_message(failed ? "Your account could not be remembered."
                           : "Your account is remembered!");
}

void command_forgetme(const char *) {
    // Overwrites the stored login with an empty one, with 0 where command_rememberme passes 1. The
    // lines below bring the running game in line with it.
    console_online.store_login("", "", 0);
    clear_logged_in();
    core_account.set_nickname("");
    console_message("Your account is forgotten!");
}

void command_spec(const char *) {
    send_command(SERVER_SPEC, nullptr);
    // Printed as soon as the request is sent, without waiting for the server's answer.
    console_message("joining spectators");
}

void command_enter(const char *) {
    send_command(SERVER_ENTER, nullptr);
    console_message("enter bout list");
}

void command_reset(const char *) {
    // Online a reset is a request to the server; offline the game acts on it directly.
    if (is_online())
        send_command(SERVER_RESET, nullptr);
    else
        ready_or_free_play();
}

void command_rpg(const char *argument) {
    // Does nothing when offline.
    if (is_online()) send_command(SERVER_RPG, argument);
}

void command_emote(const char *message) {
    send_on_tab(format_message("emote %s\n", message));
}

void command_shout(const char *message) {
    shout_record shout = {};
    shout_place(shout.position, shout.facing);
    // Online the shout travels with its place in the line and is not added here; offline it is
    // added at once, stamped with the current play time.
    if (is_online())
        send_on_tab(write_shout_line(message, &shout));
    else
        add_shout(message, shout.position, shout.facing, get_play_context()->current_time);
}

void command_whisper(const char *argument) {
    char name[WHISPER_NAME_SIZE], text[WHISPER_TEXT_SIZE];
    // Name and text are both required. They are cut to 31 and 255 characters, the sizes less the
    // end mark.
    if (!split_first_word(argument, name, sizeof name, text, sizeof text)) {
        console_message("Usage: /whisper playername msg");
        return;
    }
    send_whisper(name, text);
}

void command_pass(const char *password) {
    send_on_tab(format_message("pass %s\n", password));
}

void command_addbuddy(const char *name) {
    // The list is saved only after the name was added, so a name already there causes no write.
    if (add_buddy(name, 0, 0) == BUDDY_ALREADY_LISTED) {
        console_message(format_message("%s is already in your buddies list.", name));
        return;
    }
    console_message(format_message("%s was added to your buddies list.", name));
    save_buddies();
}

void command_removebuddy(const char *name) {
    // BUDDY_ADDED also serves as the success result of a removal; any other result is reported as
    // a name not in the list.
    if (remove_buddy(name, 0) != BUDDY_ADDED) {
        console_message(format_message("%s is not in your buddies list.", name));
        return;
    }
    console_message(format_message("%s was removed from your buddies list.", name));
    save_buddies();
}

void command_listbuddy(const char *) {
    if (buddy_count() == 0) {
        console_message("You didn't add any buddy yet. Use /addbuddy or /ab to add one.");
        console_message("e.g.: /addbuddy uke");
        print_lines_grow(2);
        return;
    }
    console_message("Your buddies:");
    // Starts at 1 for the heading, so three buddies count as 4 lines.
    int printed = 1;
    // buddy_next takes no argument: the list itself keeps the place, so another walk must not
    // start inside this loop.
    for (const char *name = buddy_first(); name; name = buddy_next(), ++printed)
        console_message(name);
    print_lines_grow(printed);
}

// Moderation.

void command_operator(const char *name) {
    // This command and command_deoperator go out as text lines on the current chat tab's
    // connection; the moderation commands after them use numbered server commands.
    send_on_tab(format_message("op %s\n", name));
}

void command_deoperator(const char *name) {
    send_on_tab(format_message("deop %s\n", name));
}

void command_kick(const char *name) {
    send_command(SERVER_KICK, name);
}

void command_mute(const char *name) {
    send_command(SERVER_MUTE, name);
}

void command_unmute(const char *name) {
    send_command(SERVER_UNMUTE, name);
}

void command_specall(const char *) {
    send_command(SERVER_SPECALL, nullptr);
}

void command_scramble(const char *) {
    send_command(SERVER_SCRAMBLE, nullptr);
}

void command_nudge(const char *argument) {
    // The argument is passed on whole, without being split or checked here.
    send_command(SERVER_NUDGE, argument);
}

void command_nudgeup(const char *name) {
    send_command(SERVER_NUDGEUP, name);
}

void command_nudgedown(const char *name) {
    send_command(SERVER_NUDGEDOWN, name);
}

void command_fspec(const char *name) {
    send_command(SERVER_FSPEC, name);
}

void command_fenter(const char *name) {
    send_command(SERVER_FENTER, name);
}

void command_fknock(const char *name) {
    send_command(SERVER_FKNOCK, name);
}

void command_lockdown(const char *) {
    send_command(SERVER_LOCKDOWN, nullptr);
}

void command_knockout(const char *) {
    // Has no argument, so the server command goes out with empty text.
    send_command(SERVER_KNOCKOUT, nullptr);
}
