/*
 * Starts the account services and passes finished downloads' notices on to the chat.
 */
#include "program/account_wiring.h"

#include "gui/chat/chat_log.h"
#include "online/downloads.h"
#include "online/http_client.h"
#include "online/service_settings.h"
#include "platform/text_ring.h"

#include <cstdio>

namespace {

enum { GAME_CHAT_TAB = 0, PLAIN_MESSAGE = 0 };

} // namespace

void install_accounts() {
    read_service_settings_from_environment();
    // A failure is only reported; start-up goes on.
    if (http_start() != 0) std::fputs("failed to initialize curl\n", stderr);
}

void show_download_notices() {
    char notice[TEXT_RING_LINE_SIZE];
    // Empties the queue, so several notices can appear in one frame.
    while (take_download_notice(notice, sizeof notice) == 0)
        chat_print(GAME_CHAT_TAB, notice, PLAIN_MESSAGE);
}
