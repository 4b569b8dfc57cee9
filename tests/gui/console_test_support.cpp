/*
 * Lets a test type a console line and compare everything that comes out of it. Building a recorder
 * installs hooks in the program's seams; they turn calls into chat lines, event notes and counts
 * on that recorder. Lines for the game server take another path: they go through the program's own
 * sending code to the recorder's server, and sent() collects them there. Room list tests bind a
 * small ready-made list for as long as its object lives.
 */
#include "console_test_support.h"

#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/console/console.h"
#include "gui/console/console_commands.h"
#include "gui/console/console_seams.h"
#include "online/customs/customs_import.h"
#include "online/game_server.h"
#include "online/room_list.h"
#include "online/service_addresses.h"
#include "platform/wide_text.h"
#include "render/assets/world_shader_settings.h"

#include <cstdio>
#include <dirent.h>
#include <initializer_list>
#include <string>

namespace {

// The hooks can't capture anything, so they find their recorder here. Only one may live at a time:
// a second would take over the pointer, and destroying either leaves it null for both.
console_recorder *live = nullptr;

// UCS-2 to UTF-8, for comparing what the chat shows.
std::string utf8_of(const wchar16 *text) {
    // Null text gives an empty string. The encoded bytes carry no terminator, so the length
    // returned by encode_utf8 decides how many are appended.
    std::string out;
    unsigned char bytes[4];
    for (; text && *text; ++text)
        out.append(reinterpret_cast<const char *>(bytes), encode_utf8(*text, bytes));
    return out;
}

void note(const std::string &event) {
    live->events.push_back(event);
}

// Whole numbers print without a decimal point, so 640 and 480 give "640 480". With %g only six
// significant digits are kept: 1000000 would come out as "1e+06".
std::string joined_numbers(std::initializer_list<double> values) {
    std::string text;
    char number[32];
    for (double value : values) {
        std::snprintf(number, sizeof number, "%s%g", text.empty() ? "" : " ", value);
        text += number;
    }
    return text;
}

} // namespace

console_recorder::console_recorder(int multiplayer) {
    // Set before any hook is installed, since they use the pointer without testing it.
    live = this;
    get_play_context()->multiplayer = multiplayer;
    reset_console_commands();
    console_gui_seam gui = {};
    gui.print = [](const wchar16 *text, int) { live->chat.push_back(utf8_of(text)); };
    gui.set_view_lines = [](int n) { live->view_lines.push_back(n); };
    // Answers with the height set last, or 5 while none has been set, so a command that reads it
    // back sees its own change.
    gui.view_lines = [] { return live->view_lines.empty() ? 5 : live->view_lines.back(); };
    gui.close_tab = [](int tab) { note("close_tab " + std::to_string(tab)); };
    gui.open_tab = [](const char *caption) {
        note(std::string("open_tab ") + caption);
        return live->free_tab;
    };
    gui.select_tab = [](int tab) { note("select_tab " + std::to_string(tab)); };
    gui.quit = [] { note("quit"); };
    gui.request_resize = [](int w, int h) {
        note("resize " + joined_numbers({double(w), double(h)}));
    };
    set_console_gui(&gui);
    console_render_seam render = {};
    // The settings are the renderer's own; only showing them needs a window.
    render.set_world_shader = [](unsigned id, float x, float y, float z, float) {
        note("set_world_shader");
        return set_background(id, x, y, z);
    };
    render.load_world_shader = [](const char *path) {
        note(std::string("load_world_shader ") + path);
        return read_world_shader_file(path);
    };
    render.write_pov_scene = [](const char *path) {
        note(std::string("pov ") + path);
        return 0;
    };
    set_console_render(&render);
    console_script_seam script = {};
    script.remove_hooks = [](const char *set) { note(std::string("remove_hooks ") + set); };
    set_console_script(&script);
    core_script_seam scripts = {};
    scripts.leave_game = [] { note("leave_game"); };
    scripts.load_script = [](const char *text) {
        note(std::string("load_script ") + text);
        return 0;
    };
    set_core_script(&scripts);
    core_hud_seam hud = {};
    hud.centerprint = [](int font, int, int seconds, const char *line, const char *, const char *,
                         int, int) {
        note("centerprint " + joined_numbers({double(font), double(seconds)}) + " " + line);
    };
    // Goes into the same list as the console's own print, so joined() shows both in the order they
    // were printed.
    hud.print_message = [](const char *text, int) { live->chat.push_back(text); };
    set_core_hud(&hud);
    core_blood_seam blood = {};
    blood.clear_blood = [] { note("clear_blood"); };
    set_core_blood(&blood);
    core_chat_seam chat = {};
    chat.chat_clear_all = [] { ++live->clears; };
    chat.current_chat_tab = [] { return live->tab; };
    chat.chat_tab_type = [](int) { return CHAT_TAB_PLAIN; };
    chat.set_chat_tab_name = [](int tab, const char *name) {
        note("tab_name " + std::to_string(tab) + " " + name);
    };
    chat.set_chat_tab_type = [](int tab, chat_tab_type_id type) {
        note("tab_type " + joined_numbers({double(tab), double(type)}));
    };
    set_core_chat(&chat);
    // The core's lines go out on the game-server socket, as the program wires them, unless the
    // socket is to refuse them.
    core_net_seam net = {};
    // The flag is read at each call, so a test can make sending fail partway through.
    net.send_line = [](const char *text) { return live->send_fails ? -1 : server_send_line(text); };
    set_core_net(&net);
    set_lobby_address_setting(server_.address().c_str());
    // The customisations reach the renderer's loaders: a fighter's icon, and one interface
    // image.
    customs_import_seam images = {};
    images.load_icon_texture = [](int fighter, const char *player, const char *) {
        note("icon " + std::to_string(fighter) + " " + player);
        return 1;
    };
    images.interface_image_name = [](int i) { return i == 0 ? "hud" : nullptr; };
    images.load_interface_image = [](int, const char *folder) {
        note(std::string("interface image ") + folder);
        return 0;
    };
    set_customs_import(&images);
    console_online_seam online = {};
    online.store_login = [](const char *user, const char *secret, int remember) {
        note(std::string("store ") + user + " " + secret + " " + std::to_string(remember));
        return 0;
    };
    set_console_online(&online);
}

// The hooks stay installed but now have no recorder, so console code that calls one must not run
// until another recorder is built.
console_recorder::~console_recorder() {
    set_lobby_address_setting(nullptr);
    get_play_context()->multiplayer = 0;
    live = nullptr;
}

// The setter marked as last publishes its room, so a further field belongs before it. The second
// room has no description and no players, which gives tests a sparse entry beside a full one.
bound_rooms::bound_rooms() : list_(roomlist_create()) {
    bind_room_list(list_);
    roomlist_next_room(list_, 30, "");
    roomlist_set_server(list_, 0, "10.0.0.1:2000 dojo");
    roomlist_set_players(list_, 0, "Uke\t[ab]Bob");
    roomlist_set_info(list_, 2, "8 0");
    roomlist_set_desc(list_, 0, "a place"); // last: it publishes the room
    roomlist_next_room(list_, 30, "");
    roomlist_set_info(list_, 0, "4 0");
    roomlist_set_server(list_, 0, "10.0.0.2:2000"); // last: it publishes the room
    roomlist_sort(list_);                           // as the fetch's end does
}

bound_rooms::~bound_rooms() {
    // Unbound before it is destroyed, so that the binding never refers to a freed list.
    bind_room_list(nullptr);
    roomlist_destroy(list_);
}

// Newly received lines are added to those collected earlier, so repeated calls return everything
// since the last clear_sent(). The reference is to the recorder's own vector, which a later call
// may grow.
const std::vector<std::string> &console_recorder::sent() {
    for (std::string &line : server_.take_lines()) sent_.push_back(std::move(line));
    return sent_;
}

void console_recorder::clear_sent() {
    // Collects the lines still waiting at the server first; otherwise they would turn up in the
    // next sent() as if they were new.
    sent();
    sent_.clear();
}

std::string console_recorder::joined() const {
    std::string all;
    for (const std::string &line : chat) all += line + "\n";
    return all;
}

// Runs the line with the player as its origin, so the limits on commands from the server don't
// apply.
int type_line(const char *line) {
    return run_command(line, ORIGIN_PLAYER);
}

// The count includes the descriptor opendir itself uses, the same one extra each time, so compare
// two results rather than rely on one. It is -1 if the directory can't be opened.
int open_descriptors() {
    int count = 0;
    DIR *dir = opendir("/proc/self/fd");
    if (!dir) return -1;
    while (dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}
