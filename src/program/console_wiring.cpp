/*
 * Fills the function tables through which the console reaches the chat, the window, the renderer,
 * the login storage and the script host, then the table through which the core hands it remote
 * commands. Each table starts zeroed, so an entry not assigned in install_console is null.
 */
#include "program/console_wiring.h"

#include "core/state/seams.h"
#include "gui/chat/chat_input.h"
#include "gui/chat/chat_log.h"
#include "gui/console/console.h"
#include "gui/console/console_seams.h"
#include "online/login_file.h"
#include "platform/window/window.h"
#include "program/program_objects.h"
#include "program/run_loop.h"
#include "render/pov_export.h"
#include "render/world_shader.h"
#include "script/script_host.h"

namespace {

// The login is stored first: if that fails, 1 is returned and the password set for this run stays
// as it was. The credential is derived from secret when remember is non-zero.
int store_console_login(const char *user, const char *secret, int remember) {
    if (store_login(user, secret, remember) != 0) return 1;
    char credential[LOGIN_CREDENTIAL_SIZE] = "";
    if (remember) login_credential(secret, credential, sizeof credential);
    set_login_password(credential);
    return 0;
}

void set_chat_input_tab_caption(int tab, const char *caption) {
    // With no chat input bound the caption is dropped.
    if (ChatInput *chat = bound_chat_input()) chat->setTabCaption(tab, caption);
}

} // namespace

void install_console() {
    console_gui_seam gui = {};
    gui.print = console_print_w;
    gui.set_view_lines = set_chat_view_lines;
    gui.view_lines = get_chat_view_lines;
    gui.close_tab = close_chat_tab;
    gui.open_tab = gui_open_chat_tab;
    gui.select_tab = set_chat_tab;
    gui.set_tab_caption = set_chat_input_tab_caption;
    gui.tab_name = get_chat_tab_name;
    gui.quit = quit_main_loop;
    gui.request_resize = request_resize;
    set_console_gui(&gui);

    console_render_seam render = {};
    render.video_reset = [] { reinit_video(); };
    render.set_world_shader = set_world_shader;
    render.load_world_shader = load_world_shader;
    render.write_pov_scene = pov_write_scene;
    set_console_render(&render);

    console_online_seam online = {};
    online.store_login = store_console_login;
    set_console_online(&online);

    console_script_seam script = {};
    // The script host is looked up when hooks are removed, not here: game_main installs this table
    // before it creates the host.
    script.remove_hooks = [](const char *set) { remove_script_hooks(get_scripting(), set); };
    set_console_script(&script);

    core_console_seam console = {};
    console.run_remote_command = run_remote_command;
    set_core_console(&console);
}
