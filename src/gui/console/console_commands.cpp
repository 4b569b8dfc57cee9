// The console commands of the chat, the settings, the files and the content.
#include "gui/console/console_commands.h"

#include "core/content/game_rules.h"
#include "core/content/mod_export.h"
#include "core/content/option_by_name.h"
#include "core/content/players.h"
#include "core/match/match_flow.h"
#include "core/match/new_game.h"
#include "core/match/turn_commit.h"
#include "core/record/replay_writer.h"
#include "core/replay/replay_list.h"
#include "core/sim/world.h"
#include "core/state/chat_tab_types.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "gui/console/console.h"
#include "gui/console/console_seams.h"
#include "gui/console/console_util.h"
#include "online/customs/custom_loading.h"
#include "online/customs/customs_files.h"
#include "online/downloads.h"
#include "platform/history.h"
#include "platform/number_lists.h"
#include "platform/options.h"
#include "platform/paths.h"
#include "platform/setup_settings.h"
#include "platform/shell_open.h"
#include "platform/string_util.h"
#include "render/assets/world_shader_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/stat.h>

namespace {

// Carries out the typed commands for chat tabs, rules, options, replays, exports, scripts, mods
// and flames. A command gets its argument as text, reads numbers from it or checks it as a file
// name, then acts on the core and the console interfaces; some of them send a line to the server
// instead when the game is online. File names are checked before a path is built, so a refused
// name never reaches the disk. The world shader's name, the encoder program and the flame flag
// outlive a single command, and reset_console_commands clears the first and the last of them.
enum {
    SET_LISTING_VIEW_LINES = 32, // held to the 20 rows a tab can show
    HISTORY_LINES = 128,
    SHADER_FILE_SIZE = 128,
    FLAME_CACHE_MAX_AGE_S = 86400, // a day: an older cache is fetched again
    RPG_FIGHTERS = 2,
    CENTERPRINT_FONT = 2,
    CENTERPRINT_SECONDS = 3,
};

constexpr const char FLAME_CACHE_FILE[] = "data/flames.dat";
constexpr const char FLAME_USAGE[] =
    "Usage: /loadflame 0|1 <flameid> <flameid> <flameid> <flameid> <flameid>";

// Holds the bare name as typed, without "data/shader/". It is written only after a load has
// succeeded, so a failed load keeps the earlier name.
char world_shader_file[SHADER_FILE_SIZE] = "";
// Empty means that no program was set. reset_console_commands leaves it alone.
std::string video_encoder;
// True while the flames in memory count as current, which lets command_loadflame skip reading the
// file again. It must go back to false whenever the file is deleted or yields no flames.
bool flames_read = false;

// "<name> is on" or "... is off" for an option without a value; with one, the option takes
// it silently.
void show_or_set_option(int option, const char *value) {
    // A reference, so the assignment below changes the table itself. The number is stored as
    // typed: "5" stays 5 and is listed as "on", while text without a number becomes 0.
    option_row &row = option_table[option];
    if (!value)
        console_message(format_message("%s is %s", row.name, row.value ? "on" : "off"));
    else
        row.value = std::atoi(value);
}

// The option takes the value and the toggle's message says which way it went.
void toggle_option(int option, const char *value, const char *what) {
    // A missing value counts as 0, so the command typed alone switches the option off; it does not
    // flip it.
    option_table[option].value = number_of(value);
    console_message(
        format_message("%s toggled %s.", what, option_table[option].value ? "on" : "off"));
}

// An effect of the shader path switched on or off: it needs the effects, and switched on it
// needs the window made again, which may turn it off.
void toggle_effect(int option, const char *value, const char *on_text, const char *off_text,
                   const char *failed_text) {
    // Tested before the option is written, so a refusal leaves the setting as it was.
    if (!shaders_active()) {
        console_message(failed_text);
        return;
    }
    option_table[option].value = number_of(value);
    // Switching off returns here, without making the window again.
    if (!option_table[option].value) {
        console_message(off_text);
        return;
    }
    // The reset may clear the option, so the message is chosen from the table after it and not
    // from the value asked for.
    console_render.video_reset();
    console_message(option_table[option].value ? on_text : failed_text);
}

// The path of a plain file name in dir, into out; false after a message naming the refused
// name.
bool file_in_dir(const char *dir, const char *name, char *out, int size) {
    // On a refusal out is not written, so callers must return without using it.
    if (!is_plain_name(name, MK_FILE_NAME_MAX)) {
        console_message(format_message("Refusing file name %s", shown(name).text));
        return false;
    }
    // No separator is added here: dir has to end in "/", as "data/mod/" does.
    std::snprintf(out, static_cast<size_t>(size), "%s%s", dir, name);
    return true;
}

// A script's path under "data/script/": one leading "/" dropped, every part a plain name.
bool script_name_ok(const char *name) {
    // Just one "/" is dropped. A second one leaves an empty first part, which the length test
    // refuses.
    if (*name == '/') ++name;
    char part[MK_FILE_NAME_MAX + 2];
    while (*name) {
        // Takes the path part by part: "a/b.lua" is checked as "a" and then as "b.lua". Without a
        // further "/" the rest of the text is the last part.
        const char *end = std::strchr(name, '/');
        size_t length = end ? static_cast<size_t>(end - name) : std::strlen(name);
        // Must come before the copy, because it keeps the part within the buffer with room for its
        // terminator. A length of 0 comes from two slashes in a row.
        if (length == 0 || length > MK_FILE_NAME_MAX) return false;
        std::memcpy(part, name, length);
        part[length] = 0;
        if (!is_plain_name(part, MK_FILE_NAME_MAX)) return false;
        name += length;
        if (*name == '/') ++name;
        // For "a/" the slash has just been skipped and the text is at its end. Without this test
        // the loop would stop and the name would pass.
        if (end && !*name) return false; // a name ending in "/" names a folder
    }
    return true;
}

// The result may point into video_encoder, so it holds only until set_video_encoder is called
// again. An environment variable that is set but empty counts as not set.
const char *encoder_program() {
    const char *program = std::getenv("MULKEVAN_ENCODER");
    if (program && *program) return program;
    return video_encoder.empty() ? "ffmpeg" : video_encoder.c_str();
}

// Age in seconds of the flame cache, 0 for one stamped ahead of the clock (a fine-grained time
// stamp of a file just written runs ahead of the clock's whole seconds); -1 when there is none.
long flame_cache_age() {
    struct stat info;
    // Any failure of stat counts as no cache, not just a missing file.
    if (stat(data_path(FLAME_CACHE_FILE), &info) != 0) return -1;
    return std::max(0L, static_cast<long>(std::time(nullptr) - info.st_mtime));
}

// Both uses in command_loadflame return right after this call, so the flames asked for are not
// applied by that command and it has to be typed again.
void fetch_flame_cache() {
    console_message("Downloading flames cache.. please wait");
    queue_flame_cache_download();
}

// Prints one line for one property of the joints: field 0 is the strength, 1 the velocity, 2 the
// dismember threshold. The first two are rounded to whole numbers, so 2.6 shows as 3. With null
// joints the loop does not run and the title stands alone.
void print_rpg_row(const char *title, int fighter, const joint_def *joints, int field) {
    std::string line = format_message("RPG %s %i;", title, fighter);
    for (int j = 0; j < JOINT_COUNT && joints; ++j) {
        if (field == 0) line += format_message(" %0.0f", static_cast<double>(joints[j].strength));
        if (field == 1) line += format_message(" %0.0f", static_cast<double>(joints[j].velocity));
        if (field == 2) line += format_message(" %i", joints[j].dm_threshold);
    }
    console_message(line.c_str());
}

} // namespace

// Chat and view.

void command_clear(const char *) {
    core_chat.chat_clear_all();
}

void command_chatlines(const char *number) {
    console_gui.set_view_lines(number_of(number));
}

void command_closetab(const char *) {
    int tab = core_chat.current_chat_tab();
    // Tab 0 is the main tab and has to stay open.
    if (tab == 0)
        console_message("main tab can't be closed");
    else
        console_gui.close_tab(tab);
}

void command_addtab(const char *name) {
    // The index returned here is used for the window's tab and for the core's chat tab alike, so
    // the two stay in step. A negative index stops the command before either is touched.
    int tab = console_gui.open_tab(name);
    if (tab < 0) {
        console_message("no more tabs available");
        return;
    }
    console_gui.select_tab(tab);
    console_gui.set_tab_caption(tab, name);
    core_chat.set_chat_tab_name(tab, name);
    core_chat.set_chat_tab_type(tab, CHAT_TAB_ADDED);
}

void command_history(const char *) {
    char line[TEXT_LINE_BYTES];
    for (int n = 0; n < HISTORY_LINES; ++n) {
        history_get_line(line, sizeof line, n);
        // An empty line is taken as the end of the history, so fewer than 128 lines may be
        // printed.
        if (!*line) break;
        console_message_utf8(line);
    }
}

void command_echo(const wchar16 *text) {
    // While the console is redirected to a file, nothing is printed in the chat.
    if (!console_redirect_file()) console_gui.print(text, MSG_INGAME);
}

void command_centerprint(const char *message) {
    // A message that came from the server is shown here. Without the origin test an online
    // player's game would send it back to the server instead of displaying it.
    if (is_online() && console_current_origin() != ORIGIN_SERVER) {
        send_command(COMMAND_CENTERPRINT, message);
        return;
    }
    core_hud.centerprint(CENTERPRINT_FONT, core_hud.text_color(), CENTERPRINT_SECONDS, message, "",
                         "", 0, 0);
}

void command_quit(const char *) {
    console_gui.quit();
}

void command_help(const wchar16 *argument) {
    char text[CONSOLE_ARGUMENT_SIZE];
    if (argument) wide_to_str(text, sizeof text, argument);
    // text is filled only when there is an argument, so the same test has to guard its use here.
    console_help(argument ? text : nullptr);
}

void command_fullhelp(const wchar16 *) {
    console_help("full");
}

// Settings and toggles.

void command_set(const char *argument) {
    // Chooses the set of rules and is also passed on, as 1 or 0, to the functions that turn a rule
    // into text.
    const int multiplayer = is_online() ? 1 : 0;
    game_rules *rules = multiplayer ? get_multiplayer_rules() : get_freeplay_rules();
    if (!argument) {
        console_gui.set_view_lines(SET_LISTING_VIEW_LINES);
        // The table ends with a row whose key is null.
        for (const rule_key *row = rule_key_table; row->key; ++row)
            console_list_line(format_message("set %s %s", row->key,
                                             rule_value_text(multiplayer, row->id, rules)));
        return;
    }
    char key[CONSOLE_ARGUMENT_SIZE], value[CONSOLE_ARGUMENT_SIZE];
    bool has_value = split_first_word(argument, key, sizeof key, value, sizeof value);
    if (multiplayer) {
        // Nothing is changed or printed here when online: "mod x" just goes out as "set mod x" and
        // a line end.
        if (has_value) send_on_tab(format_message("set %s %s\n", key, value));
        return;
    }
    if (has_value) set_rule_both(key, value, rules);
    // Reads the rule back after the change, so the player sees what the rules now hold and not
    // merely what was typed.
    console_message(rule_text_by_name(key, multiplayer, rules));
}

void command_option(const char *argument) {
    char key[CONSOLE_ARGUMENT_SIZE], value[CONSOLE_ARGUMENT_SIZE];
    split_first_word(argument, key, sizeof key, value, sizeof value);
    // With a name alone, value is an empty text and atoi gives 0, so the option is asked to become
    // 0. Results other than 1 and 2 print nothing.
    int result = set_option_by_name(key, std::atoi(value));
    if (result == 1) console_message("Invalid option");
    if (result == 2) console_message("This option must be set from the option menu");
}

void command_jointsound(const char *value) {
    toggle_option(OPT_JOINTSOUND, value, "joint over sound");
}

void command_smartcamera(const char *value) {
    toggle_option(OPT_SMARTCAM, value, "smart camera");
}

void command_smoothcamera(const char *value) {
    show_or_set_option(OPT_SMOOTHCAM, value);
}

void command_altimeter(const char *value) {
    show_or_set_option(OPT_ALTIMETER, value);
}

void command_speedometer(const char *value) {
    show_or_set_option(OPT_SPEEDOMETER, value);
}

void command_benchmark(const char *value) {
    show_or_set_option(OPT_BENCHMARK, value);
}

void command_depthoffield(const char *value) {
    toggle_effect(OPT_DEPTHOFFIELD, value, "Depth of field toggled on",
                  "Depth of field toggled off", "Failed to enable depth of field");
}

void command_anaglyphic(const char *value) {
    // Looks at the stored option, while toggle_effect asks shaders_active. This earlier test gives
    // the player a more precise reason than the general failure text.
    if (!option_table[OPT_SHADERS].value) {
        console_message("Shaders must be enabled first!");
        return;
    }
    toggle_effect(OPT_ANAGLYPHIC, value, "Anaglyphic rendering toggled on",
                  "Anaglyphic rendering toggled off", "Failed to enable anaglyphic rendering");
}

// Only a size the command line and the Setup settings take: a larger one ended the program
// on an X error, without its saves.
void command_resolution(const char *argument) {
    int32_t size[2] = {};
    // The order matters: the sizes are looked at only once a whole pair was read. "800 600"
    // passes, while "800 200" gets the usage text because the height is below 241.
    if (parse_int_pairs(argument, 1, size) != 1 || !window_size_allowed(OPT_WIDTH, size[0]) ||
        !window_size_allowed(OPT_HEIGHT, size[1])) {
        console_message(format_message("Usage: /resolution w h (w %d to %d, h %d to %d)",
                                       WINDOW_WIDTH_MIN, WINDOW_SIZE_MAX, WINDOW_HEIGHT_MIN,
                                       WINDOW_SIZE_MAX));
        return;
    }
    console_gui.request_resize(size[0], size[1]);
}

void command_zoomplayer(const char *number) {
    int fighter = number_of(number);
    // A number out of range is ignored without a message. With two fighters 0 and 1 are accepted,
    // and a missing number means fighter 0.
    if (fighter >= 0 && fighter < match_fighter_count()) choose_fighter(fighter);
}

void command_frameskip(const char *) {}

// Files and content.

void command_loadreplay(const char *file) {
    load_replay_by_name(file);
}

void command_savereplay(const char *file) {
    // The 4 characters held back are for ".rpl", so the finished file name still fits
    // MK_FILE_NAME_MAX.
    if (!is_plain_name(file, MK_FILE_NAME_MAX - 4)) {
        console_message(format_message("Refusing file name %s", shown(file).text));
        return;
    }
    std::string path = format_message("replay/%s.rpl", file);
    // The names are set ahead of write_replay, since later they would come too late for this file.
    // They stay set even when the write fails.
    set_fight_name(file);
    if (!is_online()) {
        set_author(core_account.nickname());
        // Without a login there is no nickname: the fighter keeps the name it plays under.
        if (core_account.nickname()[0] != '\0') set_player_name(0, core_account.nickname());
    }
    if (write_replay(path.c_str(), is_online() ? 1 : 0) != 0)
        console_message("unable to save replay");
    else
        console_message(format_message("saved %s", path.c_str()));
}

void command_exportworld(const char *file) {
    char path[CONSOLE_ARGUMENT_SIZE];
    // file_in_dir has already told the player why, so the command just returns. The other commands
    // that use it do the same.
    if (!file_in_dir("data/mod/", file, path, sizeof path)) return;
    if (export_world_info(get_mod_tables(), path) == 0)
        console_message(format_message("World information exported to %s", path));
    else
        console_message(format_message("unable to export to %s", path));
}

void command_exportrules(const char *file) {
    char path[CONSOLE_ARGUMENT_SIZE];
    if (!file_in_dir("data/mod/", file, path, sizeof path)) return;
    if (export_game_rules(path) == 0)
        console_message(format_message("Game rules exported to %s", path));
    else
        console_message(format_message("unable to export to %s", path));
}

void command_povshot(const char *file) {
    char path[CONSOLE_ARGUMENT_SIZE];
    if (!file_in_dir("raytrace/", file, path, sizeof path)) return;
    if (console_render.write_pov_scene(path) == 0)
        console_message(format_message("saved file to %s", path));
    else
        console_message(format_message("unable to create file %s", path));
}

// The count of numbers read decides what happens: an id alone prints the shader's four values, and
// an id with at least one value sets them. Values left out are 0, so "3 0.5" sets shader 3 to 0.5,
// 0, 0 and 0.
void command_worldshader(const char *argument) {
    unsigned id = 0;
    float value[4] = {0, 0, 0, 0};
    int count =
        std::sscanf(argument, "%u %f %f %f %f", &id, &value[0], &value[1], &value[2], &value[3]);
    // Also covers an empty argument, for which sscanf returns a negative number.
    if (count < 1) return;
    if (count == 1) {
        if (get_shader(id, &value[0], &value[1], &value[2], &value[3]) == 0)
            console_message(
                format_message("%.2f %.2f %.2f %.2f", value[0], value[1], value[2], value[3]));
        return;
    }
    console_render.set_world_shader(id, value[0], value[1], value[2], value[3]);
}

void command_loadworldshader(const char *file) {
    char path[CONSOLE_ARGUMENT_SIZE];
    if (!file_in_dir("data/shader/", file, path, sizeof path)) return;
    if (console_render.load_world_shader(path) != 0) {
        console_message(format_message("unable to load %s", path));
        return;
    }
    n_strncpyz(world_shader_file, file, sizeof world_shader_file);
}

void command_exportworldshader(const char *file) {
    char path[CONSOLE_ARGUMENT_SIZE];
    if (!file_in_dir("data/shader/", file, path, sizeof path)) return;
    // Only a failure is reported; a successful export prints nothing.
    if (export_world_shader(path) != 0)
        console_message(format_message("unable to export to %s", path));
}

void command_loadscript(const char *argument) {
    char name[CONSOLE_ARGUMENT_SIZE], rest[CONSOLE_ARGUMENT_SIZE];
    split_first_word(argument, name, sizeof name, rest, sizeof rest);
    // Checks the first word only. What follows it is passed on to the script as its arguments and
    // may hold any text.
    if (!script_name_ok(name)) {
        console_message(format_message("Refusing script name %s", shown(name).text));
        return;
    }
    // Drops the same leading "/" that script_name_ok skipped, so the path loaded is the one that
    // was checked. "/a.lua 1 2" is loaded as "a.lua 1 2".
    const char *script = *name == '/' ? name + 1 : name;
    std::string text = *rest ? format_message("%s %s", script, rest) : std::string(script);
    if (console_load_script(text.c_str()) != 0)
        console_message(format_message("Error loading script: %s", argument));
}

void command_removehooks(const char *set) {
    console_script.remove_hooks(set);
}

void command_exec(const char *file) {
    if (!is_plain_name(file, MK_FILE_NAME_MAX)) {
        console_message(format_message("Refusing file name %s", shown(file).text));
        return;
    }
    exec_command_file(file);
}

void command_loadmod(const char *file) {
    if (!is_plain_name(file, MK_FILE_NAME_MAX)) {
        console_message(format_message("Refusing file name %s", shown(file).text));
        return;
    }
    // Online the mod is the server's to set, so the command sends the request and leaves the local
    // rules alone.
    if (is_online()) {
        send_on_tab(format_message("set mod %s\n", file));
        return;
    }
    // The name has to be in the free play rules before the new game starts, because the game is
    // started from them.
    n_strncpyz(get_freeplay_rules()->mod, file, sizeof get_freeplay_rules()->mod);
    start_free_play();
}

void command_loadplayer(const char *argument) {
    int fighter = 0;
    char name[CONSOLE_ARGUMENT_SIZE] = "";
    // The name ends at the first blank, and the width of 511 matches the longest argument a
    // command gets. What cannot be read keeps its start value, fighter 0 or an empty name. The %i
    // format also takes prefixes, so "010" reads as 8.
    std::sscanf(argument, "%i %511s", &fighter, name);
    load_player_custom(fighter, name);
}

void command_loadgui(const char *name) {
    load_custom_textures(name);
}

// The order of the checks matters: an outdated cache is replaced before the argument is even read,
// while a missing one is fetched only after the fighter proved valid. The flames are selected
// last, once the cache is in memory and the ids are in range.
void command_loadflame(const char *argument) {
    long age = flame_cache_age();
    // A cache exactly 86400 seconds old is still used. The -1 of a missing file does not pass this
    // test and is handled further down.
    if (age > FLAME_CACHE_MAX_AGE_S) {
        // With the old file gone, a command typed before the new one arrives finds no cache and
        // cannot read the outdated flames.
        std::remove(data_path(FLAME_CACHE_FILE));
        flames_read = false;
        fetch_flame_cache();
        return;
    }
    // Starting at -1 makes an empty argument fail the fighter test. Ids left out stay 0, which the
    // range check lets through: "1 5 7" gives fighter 1 the ids 5, 7, 0, 0 and 0.
    int fighter = -1;
    int32_t ids[FLAME_COUNT] = {};
    std::sscanf(argument, "%i %i %i %i %i %i", &fighter, &ids[0], &ids[1], &ids[2], &ids[3],
                &ids[4]);
    if (fighter != 0 && fighter != 1) {
        console_message(FLAME_USAGE);
        return;
    }
    if (age < 0) {
        console_message("Flames cache not found");
        fetch_flame_cache();
        return;
    }
    if (!flames_read) {
        flames_read = true;
        load_flame_cache();
    }
    int count = flame_cache_count();
    if (count <= 0) {
        // Takes back the flag set just above, so the next try reads the file again.
        flames_read = false;
        console_message("Unable to load data/flames.dat. Please try again later.");
        return;
    }
    // All ids are checked before any is used, so one bad id leaves the fighter's flames as they
    // were. With a count of 40 the highest id is 39.
    for (int32_t id : ids) {
        if (id >= 0 && id < count) continue;
        console_message(FLAME_USAGE);
        console_message(format_message("Flameid ranges from 1 to %i", count - 1));
        return;
    }
    select_flames(fighter, ids);
    apply_flames();
}

void command_cacheflames(const char *) {
    // Reads the file again even if it was read before, and counts as a success only when at least
    // one flame came in.
    flames_read = load_flame_cache() > 0;
    console_message(flames_read ? "Flames cached"
                                : "Unable to load data/flames.dat. Please try again later.");
}

void command_clearblood(const char *) {
    // Without the shader option the command does nothing and says nothing.
    if (option_table[OPT_SHADERS].value) core_blood.clear_blood();
}

void command_printrpg(const char *number) {
    int fighter = number_of(number);
    // Guards the index into joint_defs below. A missing number counts as 0 and prints the first
    // fighter.
    if (fighter < 0 || fighter >= RPG_FIGHTERS) {
        console_message("Player ID out of bounds");
        return;
    }
    const joint_def *joints = get_mod_tables()->joint_defs[fighter];
    print_rpg_row("Strength", fighter, joints, 0);
    print_rpg_row("Speed", fighter, joints, 1);
    print_rpg_row("Dismember Threshold", fighter, joints, 2);
}

void command_ffmpeg(const char *argument) {
    char input[CONSOLE_ARGUMENT_SIZE], output[CONSOLE_ARGUMENT_SIZE];
    // The first word is the input and all the rest is the output, so only the output's name may
    // contain blanks: "a.avi my film.mpg" writes "my film.mpg".
    if (!split_first_word(argument, input, sizeof input, output, sizeof output)) {
        console_message("You need two arguments (infile, outfile) for system ffmpeg command!");
        return;
    }
    const char *program = encoder_program();
    // Each argument is an entry of its own and the null marks the end of the list.
    const char *const argv[] = {program, "-i",      input, "-q:v", "0",    "-target",
                                "svcd",  "-aspect", "4:3", output, nullptr};
    // Only a failed start is reported; how the encoding itself ends is not shown to the player.
    if (start_program(argv) != 0)
        console_message(format_message("Unable to start %s", shown(program).text));
}

const char *current_world_shader_file() {
    return world_shader_file;
}

void set_video_encoder(const char *program) {
    // A std::string must not be assigned a null pointer, hence the empty text. The string keeps
    // its own copy, so the caller's text may go away afterwards.
    video_encoder = program ? program : "";
}

// The encoder program survives this reset. The typed login lives with the online commands and is
// cleared through their own function.
void reset_console_commands() {
    world_shader_file[0] = 0;
    flames_read = false;
    reset_console_login();
}
