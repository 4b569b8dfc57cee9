/*
 * Keeps six numbers per fighter: rpg_line fills them from a line's payload through parse_rpg_line,
 * and format_rpg_line writes a record back as text in the same order.
 */
#include "rpg_lines.h"

#include "match_line_handlers.h"
#include "number_lists.h"

#include <cstdio>

static rpg_stats stats[FIGHTER_COUNT];

rpg_stats *get_rpg_stats(int fighter) {
    return line_fighter_ok(fighter) ? &stats[fighter] : nullptr;
}

// A value outside 0..high becomes 0, not the nearest bound: with high 200, 200 stays while 201 and
// -1 both give 0.
static int32_t in_range(int32_t value, int32_t high) {
    return value >= 0 && value <= high ? value : 0;
}

int parse_rpg_line(const char *payload, rpg_stats *record) {
    enum { VALUES = 6 };
    int32_t *fields[VALUES] = {&record->x,     &record->y,         &record->z,
                               &record->speed, &record->endurance, &record->strength};
    int32_t values[VALUES];
    int read = parse_int_list(payload, VALUES, values);
    // A short list replaces only the leading fields; the others keep their earlier values, which
    // still pass through the range checks below.
    for (int i = 0; i < read; ++i) *fields[i] = values[i];
    record->x = in_range(record->x, 200);
    record->y = in_range(record->y, 200);
    record->z = in_range(record->z, 200);
    record->speed = in_range(record->speed, 300);
    record->endurance = in_range(record->endurance, 1000);
    record->strength = in_range(record->strength, 300);
    return read;
}

const char *format_rpg_line(int fighter, const rpg_stats *record) {
    // One buffer serves every call, so a returned line holds only until the next call.
    static char line[1024];
    std::snprintf(line, sizeof line, "RPG %i;%i %i %i %i %i %i\n", fighter, record->x, record->y,
                  record->z, record->speed, record->endurance, record->strength);
    return line;
}

int rpg_line(match_line_state *, int number, char *payload) {
    rpg_stats *record = get_rpg_stats(number);
    if (!record) return 1;
    parse_rpg_line(payload, record);
    return 0;
}
