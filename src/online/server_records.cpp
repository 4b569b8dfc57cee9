/*
 * Parses the money and shout lines, keeps the latest values in static storage and formats a shout
 * for sending. A shout enters the ring either as a finished record through push_shout or as
 * separate parts through add_shout. Both write at shout_write_index and then advance it, so the
 * fifth shout replaces the first. Pointers handed out refer to the stored records themselves,
 * whose contents change when later shouts arrive.
 */
#include "online/server_records.h"

#include "platform/string_util.h"

#include <cstdio>
#include <cstring>

namespace {

money_record money = {};
// A slot not yet used has time 0, which shout_is_shown rejects, so empty slots need no flag of
// their own.
shout_record shouts[SHOUT_RING_SIZE] = {};
int shout_write_index = 0;

void advance_shouts() {
    shout_write_index = (shout_write_index + 1) % SHOUT_RING_SIZE;
}

} // namespace

int read_money_line(const char *payload, money_record *record) {
    int count =
        std::sscanf(payload ? payload : "", "%i %i", &record->amount, &record->second_value);
    record->valid = 1;
    return count;
}

money_record *get_money() {
    return &money;
}

// Six floats and the text are stored, so a full line returns 7; the "%*s" words are not counted.
// Clearing the record first leaves zeros and an empty text where a line ends early.
int parse_shout_line(const char *payload, shout_record *record, int32_t time) {
    *record = shout_record{};
    // The text field holds 31 characters and its terminator.
    int count =
        std::sscanf(payload ? payload : "", "%f %f %f %f %f %f %*s %*s %*s %31[^\n]",
                    &record->position[0], &record->position[1], &record->position[2],
                    &record->facing[0], &record->facing[1], &record->facing[2], record->text);
    record->time = time;
    return count;
}

void push_shout(const shout_record *record) {
    shouts[shout_write_index] = *record;
    advance_shouts();
}

void add_shout(const char *text, const float position[3], const float facing[3], int32_t time) {
    shout_record &record = shouts[shout_write_index];
    record = shout_record{};
    std::memcpy(record.position, position, sizeof record.position);
    std::memcpy(record.facing, facing, sizeof record.facing);
    n_strncpyz(record.text, text ? text : "", sizeof record.text);
    record.time = time;
    advance_shouts();
}

const shout_record *get_shout(int index) {
    return index >= 0 && index < SHOUT_RING_SIZE ? &shouts[index] : nullptr;
}

int shout_is_shown(const shout_record *record, int32_t now) {
    // A shout stamped 1000 is still shown at 5999, when it is 4999 ms old, and no longer at 6000.
    return record && record->time > 0 && now - record->time < SHOUT_SHOWN_MS ? 1 : 0;
}

const char *write_shout_line(const char *text, const shout_record *record) {
    static char line[SHOUT_LINE_SIZE];
    int length =
        std::snprintf(line, sizeof line, "SHOUT 0;%.1f %.1f %.1f %.1f %.1f %1.f 0 0 0 %s\n",
                      double(record->position[0]), double(record->position[1]),
                      double(record->position[2]), double(record->facing[0]),
                      double(record->facing[1]), double(record->facing[2]), text ? text : "");
    // When the text is cut at 255 characters, its last one, at index 254, gives way to the line
    // feed that ends the line.
    if (length >= static_cast<int>(sizeof line)) line[sizeof line - 2] = '\n';
    return line;
}
