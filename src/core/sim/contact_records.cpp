/*
 * Hands out the slots of one fixed array in order; clearing resets just the count, so a reused
 * record keeps its old contents.
 */
#include "core/sim/contact_records.h"

namespace {

contact_record records[CONTACT_RECORD_CAPACITY];
int record_count;

} // namespace

contact_record *get_contact_records() {
    return records;
}

int get_contact_record_count() {
    return record_count;
}

contact_record *take_contact_record() {
    return record_count < CONTACT_RECORD_CAPACITY ? &records[record_count++] : nullptr;
}

void clear_contact_records() {
    record_count = 0;
}
