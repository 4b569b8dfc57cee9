/*
 * Decides whether a forward may be followed and builds the login line. build_mlogin_line turns the
 * secret into a credential and passes it to bounded_line, whose single static buffer holds the
 * result until the next call overwrites it.
 */
#include "online/server_login.h"

#include "online/login_file.h"
#include "online/service_addresses.h"
#include "platform/string_util.h"

#include <cstdio>

const char *forward_refusal(const char *address, int chain) {
    if (!address) address = "";
    if (!is_game_server_address(address))
        return format_message("Refused to forward to %s: not one of the game's servers",
                              shown(address).text);
    // chain counts the forwards already followed: with a limit of 3, values 0 to 2 pass and 3 is
    // refused.
    if (chain >= FORWARD_CHAIN_LIMIT)
        return format_message("Refused to forward to %s: forwarded too often", shown(address).text);
    return nullptr;
}

const char *build_mlogin_line(const char *user, const char *secret) {
    char credential[LOGIN_CREDENTIAL_SIZE];
    login_credential(secret, credential, sizeof credential);
    return bounded_line("mlogin %s %s\n", user ? user : "", credential);
}

const char *bounded_line(const char *format, const char *first, const char *second) {
    static char line[MLOGIN_LINE_SIZE];
    int length = std::snprintf(line, sizeof line, format, first, second);
    // snprintf returns the length the uncut text would have had, so 512 or more means a cut: index
    // 511 holds the terminator and 510 takes the line feed.
    if (length >= static_cast<int>(sizeof line)) line[sizeof line - 2] = '\n';
    return line;
}
