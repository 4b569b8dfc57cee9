#include "console_test_support.h"

#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/console/console.h"
#include "gui/console/console_commands.h"
#include "gui/console/console_seams.h"
#include "online/game_server.h"

#include <dirent.h>
#include <string>

namespace {

console_recorder *live = nullptr;

// UCS-2 to UTF-8, for comparing what the chat shows.
std::string utf8_of(const wchar16 *text) {
    std::string out;
    for (; text && *text; ++text) {
        unsigned c = *text;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The game server's senders as the console reaches them, by the line each sends.
const char *const COMMAND_LINES[SERVER_COMMAND_COUNT] = {
    "ENTER\n",     "SPEC\n",           "specall\n",   "nudgeup %s\n", "nudgedown %s\n",
    "nudge %s\n",  "fspec %s\n",       "fenter %s\n", "fknock %s\n",  "mute %s\n",
    "unmute %s\n", "kick %s\n",        "lockdown\n",  "reset\n",      "knockout\n",
    "scramble\n",  "centerprint %s\n", "rpg %s\n",    "SAY %s\n",     "emote %s\n",
    "pass %s\n",   "op %s\n",          "deop %s\n",   "set mod %s\n", "%s\n",
};

std::string filled(const char *format, const char *text) {
    std::string line = format;
    size_t at = line.find("%s");
    if (at != std::string::npos) line.replace(at, 2, text);
    return line;
}

} // namespace

console_recorder::console_recorder(int multiplayer) {
    live = this;
    get_play_context()->multiplayer = multiplayer;
    reset_console_commands();
    console_gui_seam gui = {};
    gui.print = [](const wchar16 *text, int) { live->chat.push_back(utf8_of(text)); };
    gui.set_view_lines = [](int n) { live->view_lines.push_back(n); };
    set_console_gui(&gui);
    core_chat_seam chat = {};
    chat.chat_clear_all = [] { ++live->clears; };
    set_core_chat(&chat);
    core_net_seam net = {};
    net.send_line = [](const char *text) {
        live->sent.push_back(text);
        return 0;
    };
    set_core_net(&net);
    console_online_seam online = {};
    online.send_command = [](int command, const char *text) {
        live->sent.push_back(filled(COMMAND_LINES[command], text));
        return 0;
    };
    online.send_whisper = [](const char *name, const char *text) {
        live->sent.push_back(std::string("whisper ") + name + " " + text + "\n");
        return 0;
    };
    set_console_online(&online);
}

console_recorder::~console_recorder() {
    get_play_context()->multiplayer = 0;
    live = nullptr;
}

std::string console_recorder::joined() const {
    std::string all;
    for (const std::string &line : chat) all += line + "\n";
    return all;
}

int type_line(const char *line) {
    return run_command(line, ORIGIN_PLAYER);
}

int open_descriptors() {
    int count = 0;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    while (dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}
