#include "gui/console/chat_send.h"

#include "core/match/online_flow.h"
#include "core/state/chat_tab_types.h"
#include "core/state/seams.h"
#include "gui/console/console.h"
#include "gui/console/console_seams.h"
#include "gui/console/console_util.h"
#include "platform/string_util.h"

#include <cstring>

namespace {

// The line on the tab's connection; a failed send loses the contact.
void send_line(int tab, const char *line) {
    if (net_send_room(tab, line) != 0) net_lost_contact();
}

} // namespace

void chat_send(int tab, const char *text) {
    if (!text || !*text) return;
    char line[CONSOLE_ARGUMENT_SIZE];
    utf8_to_cp1252(text, line, sizeof line);
    if (text[0] == '/' && text[1]) {
        // A command the console knows but refused (online-only while offline) has had its
        // answer; only a word the console does not know goes to the server.
        if (run_command(text + 1, ORIGIN_PLAYER) == 0 || console_command_known(text + 1)) return;
        send_line(tab, format_message("%s\n", line + 1));
        return;
    }
    const int current = core_chat.current_chat_tab();
    if (tab > 0 && core_chat.chat_tab_type(current) == CHAT_TAB_WHISPER)
        send_line(tab, format_message("whisper %s %s\n", console_gui.tab_name(tab), line));
    else
        send_line(tab, format_message("SAY %s\n", line));
}
