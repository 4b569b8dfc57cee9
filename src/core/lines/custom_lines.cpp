// The lines that carry the other fighters' customisations (colours, textures, items,
// flames), the local player's equipment and money, and the requests to download a user's
// customisation; each goes to its reader in the online services.
#include "core/lines/match_line_handlers.h"
#include "core/state/seams.h"
#include "platform/options.h"
#include "platform/string_util.h"

int apply_custom_line(int kind, int number, char *payload) {
    if (!line_fighter_ok(number)) return 1;
    core_online.custom_line(kind, number, payload);
    return 0;
}

int ghost_line(match_line_state *, int, char *payload) {
    core_online.ghost_line(payload);
    return 0;
}

int money_line(match_line_state *, int, char *payload) {
    core_online.money_line(payload);
    return 0;
}

// The server names the user only; the downloader checks the name and builds the paths. The
// number -1 marks a line for nobody.
int ugc_line(match_line_state *, int number, char *payload) {
    if (number == -1 || !option_table[OPT_AUTOUPDATE].value) return 1;
    core_online.queue_customs_download(number, str_trim(payload));
    return 0;
}
