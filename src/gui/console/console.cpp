#include "gui/console/console.h"

#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "gui/console/console_seams.h"
#include "platform/history.h"
#include "platform/line_reader.h"
#include "platform/paths.h"
#include "platform/string_util.h"
#include "platform/ucs2_string.h"

#include <cstring>
#include <string>

namespace {

// The commands a game server's line may run: they show or clear the game's own view and
// touch no file, process, connection, script or login.
constexpr const char *REMOTE_COMMANDS[] = {"clear", "chatlines", "echo", "centerprint", nullptr};

FILE *redirect_file = nullptr;
console_origin current_origin = ORIGIN_PLAYER;
int exec_depth = 0;

const console_command *find_command(const char *word) {
    for (const console_command *row = console_command_table; row->name; ++row)
        if (std::strcmp(word, row->name) == 0 || std::strcmp(word, row->alias) == 0) return row;
    return nullptr;
}

// The line's parts: the command word, the argument part (null when the line has none) and
// the redirect file's name (null when none is named), each cut out of the line in place.
struct line_parts {
    wchar16 *word;
    wchar16 *argument;
    wchar16 *redirect;
};

line_parts split_line(wchar16 *line) {
    line_parts parts = {line, nullptr, nullptr};
    wchar16 *space = line;
    while (*space && *space != u' ') ++space;
    if (!*space) return parts;
    *space = 0;
    parts.argument = space + 1;
    for (wchar16 *at = parts.argument; *at; ++at) {
        if (*at != u'>' || !at[1]) continue;
        *at = 0;
        parts.redirect = ucs2_trim(at + 1);
        if (!*parts.redirect) parts.redirect = nullptr;
        break;
    }
    return parts;
}

// The redirect file a line names, in the program's directory; null after "Unable to open
// %s" when the name is refused or the file cannot be created.
FILE *open_redirect(const char *name) {
    std::fprintf(stderr, "console_open %s\n", shown(name).text);
    FILE *file =
        is_plain_name(name, MK_FILE_NAME_MAX) ? std::fopen(data_path(name), "wb") : nullptr;
    if (!file) console_message(format_message("Unable to open %s", shown(name).text));
    return file;
}

// Runs the row's handler with the line's redirect, if any, as the open redirect file; the
// file of an enclosing line is put back afterwards. 0 run; 1 when the file or the mode
// refused it.
int run_row(const console_command *row, const wchar16 *argument, const char *redirect,
            console_origin origin) {
    FILE *saved = redirect_file;
    const console_origin saved_origin = current_origin;
    FILE *own = nullptr;
    if (redirect) {
        own = open_redirect(redirect);
        if (!own) return 1;
        redirect_file = own;
    }
    int result = 0;
    if (row->mode == MODE_ONLINE && !is_online()) {
        console_message("command is only available during multiplayer");
        result = 1;
    } else {
        current_origin = origin;
        row->handler(argument);
    }
    if (own) std::fclose(own);
    redirect_file = saved;
    current_origin = saved_origin;
    return result;
}

// A server's line is refused unless its command is allowed and it names no redirect.
bool refused_for_origin(console_origin origin, const char *word, const line_parts &parts) {
    if (origin != ORIGIN_SERVER) return false;
    if (remote_command_allowed(word) && !parts.redirect) return false;
    std::fprintf(stderr, "refused console command from the server: %s\n", shown(word).text);
    return true;
}

bool listed_for_mode(const console_command &row, int multiplayer) {
    if (multiplayer == 0) return row.mode != MODE_ONLINE;
    if (multiplayer == 1) return row.mode != MODE_OFFLINE;
    return false;
}

int list_commands(bool full) {
    int count = 0;
    const int multiplayer = get_play_context()->multiplayer;
    for (const console_command *row = console_command_table; row->name; ++row) {
        if ((!full && !row->short_help) || !listed_for_mode(*row, multiplayer)) continue;
        console_message(format_message("/%s[/%s]  %s", row->name, row->alias, row->usage));
        ++count;
    }
    return count;
}

int list_rule_keys() {
    int count = 0;
    for (const rule_key *row = rule_key_table; row->key; ++row, ++count)
        console_message(format_message("%s[%s]", row->key, row->alias));
    return count;
}

// Echoes a command file's line where its output goes, with the secrets of a login or
// password line masked.
void echo_file_line(const char *line) {
    char masked[CONSOLE_LINE_UNITS + 1];
    history_mask_secrets(line, masked, sizeof masked);
    if (redirect_file) {
        std::fprintf(redirect_file, "%s\r\n", masked);
        return;
    }
    wchar16 wide[CONSOLE_LINE_UNITS + 1];
    utf8_to_wide(wide, CONSOLE_LINE_UNITS + 1, masked, std::strlen(masked));
    console_gui.print(wide, MSG_INGAME);
}

} // namespace

int console_command_known(const char *line) {
    if (!line) return 0;
    while (*line == ' ' || *line == '\t') ++line;
    const char *end = std::strchr(line, ' ');
    const std::string word(line, end ? static_cast<size_t>(end - line) : std::strlen(line));
    return find_command(word.c_str()) != nullptr;
}

int remote_command_allowed(const char *word) {
    const console_command *row = word ? find_command(word) : nullptr;
    if (!row) return 0;
    for (const char *const *name = REMOTE_COMMANDS; *name; ++name)
        if (std::strcmp(row->name, *name) == 0) return 1;
    return 0;
}

int dispatch_command(const wchar16 *text, console_origin origin) {
    wchar16 buffer[CONSOLE_LINE_UNITS + 1] = {};
    for (int i = 0; text && i < CONSOLE_LINE_UNITS && text[i]; ++i) buffer[i] = text[i];
    wchar16 *line = ucs2_trim(buffer);
    if (!*line || *line == u'#') return 1;
    char whole[CONSOLE_ARGUMENT_SIZE];
    wide_to_str(whole, sizeof whole, line);

    line_parts parts = split_line(line);
    // The names are ASCII: a word that does not convert whole names no row.
    char word[CONSOLE_ARGUMENT_SIZE];
    wide_to_str(word, sizeof word, parts.word);
    if (std::strlen(word) != ucs2_strlen(parts.word)) return 1;
    const console_command *row = find_command(word);
    if (!row || refused_for_origin(origin, word, parts)) return 1;

    const wchar16 *argument = nullptr;
    if (row->argument_rule != ARGUMENT_NONE && parts.argument) {
        wchar16 *trimmed = ucs2_trim(parts.argument);
        if (*trimmed) argument = trimmed;
    }
    if (row->argument_rule == ARGUMENT_REQUIRED && !argument) {
        if (!parts.argument)
            console_message(format_message("%s needs a parameter", word));
        else
            std::fprintf(stderr, "load is empty for key %s\n", shown(whole).text);
        return 0;
    }
    char redirect[CONSOLE_ARGUMENT_SIZE] = {};
    if (parts.redirect) wide_to_str(redirect, sizeof redirect, parts.redirect);
    return run_row(row, argument, parts.redirect ? redirect : nullptr, origin);
}

int run_command(const char *text, console_origin origin) {
    wchar16 wide[CONSOLE_TEXT_UNITS + 1] = {};
    if (text) utf8_to_wide(wide, CONSOLE_TEXT_UNITS + 1, text, std::strlen(text));
    return dispatch_command(wide, origin);
}

int run_remote_command(const char *text) {
    return run_command(text, ORIGIN_SERVER);
}

void exec_command_file(const char *path) {
    if (exec_depth >= CONSOLE_EXEC_DEPTH) {
        console_message(
            format_message("Unable to run %s: command files nest too deep", shown(path).text));
        return;
    }
    FILE *file = path ? std::fopen(data_path(path), "rb") : nullptr;
    if (!file) {
        console_message(format_message("Unable to open %s", shown(path).text));
        return;
    }
    ++exec_depth;
    char line[CONSOLE_FILE_LINE_SIZE];
    while (read_bounded_line(file, line, sizeof line)) {
        const char *trimmed = str_trim(line);
        echo_file_line(trimmed);
        run_command(trimmed, ORIGIN_COMMAND_FILE);
    }
    --exec_depth;
    std::fclose(file);
}

void console_help(const char *argument) {
    int count = 0;
    if (!argument)
        count = list_commands(false);
    else if (std::strcmp(argument, "full") == 0)
        count = list_commands(true);
    else if (std::strcmp(argument, "set") == 0)
        count = list_rule_keys();
    if (count > 0) console_gui.set_view_lines(count);
}

console_origin console_current_origin() {
    return current_origin;
}

FILE *console_redirect_file() {
    return redirect_file;
}

void console_list_line(const char *text) {
    if (redirect_file)
        std::fprintf(redirect_file, "%s\r\n", text);
    else
        console_message(text);
}

void console_message(const char *text) {
    wchar16 wide[WIDE_TEXT_MAX + 1];
    str_to_wide(wide, WIDE_TEXT_MAX + 1, text, text ? std::strlen(text) : 0);
    console_gui.print(wide, MSG_INGAME);
}
