#include "program/account_wiring.h"

#include "core/state/seams.h"
#include "gui/gui_import.h"
#include "online/accounts.h"
#include "online/customs/custom_loading.h"
#include "online/downloads.h"
#include "online/http_client.h"
#include "online/login_file.h"
#include "online/service_settings.h"
#include "platform/string_util.h"
#include "platform/text_ring.h"
#include "program/program_objects.h"

#include <cstdio>

namespace {

enum { GAME_CHAT_TAB = 0, PLAIN_MESSAGE = 0 };

// The account service for the login and registration screens.
void install_account_screens() {
    gui_import_seam gui = gui_import;
    gui.http_login = http_login;
    gui.login_reply = get_login_reply;
    gui.register_account = register_account;
    gui.register_status = register_status_wrapped;
    gui.store_login = store_login;
    gui.load_stored_login = load_stored_login;
    gui.set_login_password = set_login_password;
    gui.set_logged_in = set_logged_in;
    gui.reload_custom_textures = reload_custom_textures;
    gui.forum_address = [](char *buffer, int size) {
        n_strncpyz(buffer, service_address(SERVICE_FORUM).c_str(), size);
    };
    set_gui_import(&gui);
}

} // namespace

void install_accounts() {
    read_service_settings_from_environment();
    if (http_start() != 0) std::fputs("failed to initialize curl\n", stderr);

    core_online_seam online = core_online;
    online.queue_customs_download = [](int, const char *user) { queue_customs_download(user); };
    set_core_online(&online);

    install_account_screens();
}

void show_download_notices() {
    char notice[TEXT_RING_LINE_SIZE];
    while (take_download_notice(notice, sizeof notice) == 0)
        core_chat.chat_print(GAME_CHAT_TAB, notice, PLAIN_MESSAGE);
}
