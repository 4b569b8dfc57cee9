/*
 * Holds one record per fighter, converts records from and to match-line text, and works them into
 * a mod definition. Zero links the steps: parsing turns an out-of-range value into 0, and
 * apply_rpg_stats takes 0 as leaving that property unchanged.
 */
#include "core/content/rpg_stats.h"

#include "core/content/body_layout.h"
#include "core/content/players.h"
#include "core/state/mod_definition.h"
#include "platform/number_lists.h"

#include <cstdio>

namespace {

rpg_stats stats[FIGHTER_COUNT];

int32_t in_range(int32_t value, int32_t high) {
    return value >= 0 && value <= high ? value : 0;
}

} // namespace

rpg_stats *get_rpg_stats(int fighter) {
    return fighter >= 0 && fighter < FIGHTER_COUNT ? &stats[fighter] : nullptr;
}

int parse_rpg_line(const char *payload, rpg_stats *record) {
    enum { VALUES = 6 };
    int32_t *fields[VALUES] = {&record->x,     &record->y,         &record->z,
                               &record->speed, &record->endurance, &record->strength};
    int32_t values[VALUES];
    int read = parse_int_list(payload, VALUES, values);
    // Only the values read are copied: "120 250 90" replaces x, y and z and keeps the other three,
    // then the range check turns y into 0.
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
    static char line[1024];
    std::snprintf(line, sizeof line, "RPG %i;%i %i %i %i %i %i\n", fighter, record->x, record->y,
                  record->z, record->speed, record->endurance, record->strength);
    return line;
}

void apply_rpg_stats(mod_definition *definition) {
    for (int i = 0; i < match_fighter_count(); ++i) {
        const rpg_stats &r = stats[i];
        body_def *bodies = definition->body_defs[i];
        joint_def *joints = definition->joint_defs[i];
        if (!bodies || !joints) continue;
        // One zero among the three sizes skips the body scaling altogether; 120 in x scales by
        // 1.2.
        if (r.x > 0 && r.y > 0 && r.z > 0)
            build_scaled_body_layout(bodies, joints, r.x * 0.01f, r.y * 0.01f, r.z * 0.01f);
        for (int j = 0; j <= JOINT_COUNT; ++j) { // the joints and their end row
            // Strength 150 turns a joint's 30 into 45. The product is written back, so a second
            // call on the same rows scales them again, whereas the threshold below is simply
            // replaced.
            if (r.strength > 0) joints[j].strength = joints[j].strength * r.strength / 100;
            if (r.speed > 0) joints[j].velocity = joints[j].velocity * r.speed / 100;
            if (r.endurance > 0) joints[j].dm_threshold = r.endurance;
        }
    }
}

void store_rpg_stats() {
    // Copies every record, even when the match has fewer fighters.
    for (int i = 0; i < FIGHTER_COUNT; ++i) get_player(i)->rpg = stats[i];
}
