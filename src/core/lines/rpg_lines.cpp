/*
 * Hands the line's number and payload to the RPG stats parser, refusing numbers without a record.
 */
#include "core/content/rpg_stats.h"
#include "core/lines/match_line_handlers.h"

int rpg_line(match_line_state *, int number, char *payload) {
    rpg_stats *record = get_rpg_stats(number);
    if (!record) return 1;
    parse_rpg_line(payload, record);
    return 0;
}
