/*
 * Finds a belt by scanning the table from the top for the first minimum that qi reaches. The name,
 * colour and distance lookups all share row_of_qi and differ in what they give for a negative qi,
 * which reaches no row.
 */
#include "online/belts.h"

namespace {

enum {
    COLOR_BLACK = 7,
    COLOR_GREY = 8,
    COLOR_YELLOW = 9,
    COLOR_GREEN = 10,
    COLOR_ORANGE = 16,
    COLOR_BROWN = 19,
    COLOR_BLUE = 4,
};

// The row of qi, or -1 below every row.
int row_of_qi(int32_t qi) {
    for (int row = 0; row < BELT_COUNT; ++row)
        if (belt_table[row].min_qi <= qi) return row;
    return -1;
}

} // namespace

// Minimums must fall from row to row, or the scan would stop too early. "Custom" must stay at
// index 3 to match CUSTOM_BELT_ROW.
const belt_row belt_table[BELT_COUNT + 1] = {
    {COLOR_BLACK, 1000000, "Elite", 1},
    {COLOR_BLACK, 100000, "One", 2},
    {COLOR_BLACK, 50000, "God", 3},
    {COLOR_BLACK, 20000, "Custom", 4},
    {COLOR_BLACK, 15000, "Master", 5},
    {COLOR_BLACK, 10000, "10th Dan Black", 6},
    {COLOR_BLACK, 9000, "9th Dan Black", 7},
    {COLOR_BLACK, 8000, "8th Dan Black", 8},
    {COLOR_BLACK, 7000, "7th Dan Black", 9},
    {COLOR_BLACK, 6000, "6th Dan Black", 10},
    {COLOR_BLACK, 5000, "5th Dan Black", 11},
    {COLOR_BLACK, 4000, "4th Dan Black", 12},
    {COLOR_BLACK, 3000, "3rd Dan Black", 13},
    {COLOR_BLACK, 2000, "2nd Dan Black", 14},
    {COLOR_BLACK, 1000, "Black", 15},
    {COLOR_BROWN, 500, "Brown", 16},
    {COLOR_BLUE, 200, "Blue", 17},
    {COLOR_GREEN, 100, "Green", 18},
    {COLOR_ORANGE, 50, "Orange", 19},
    {COLOR_YELLOW, 20, "Yellow", 20},
    {COLOR_GREY, 0, "White", 21},
    {0, 0, nullptr, 0},
};

const char *belt_of_qi(int32_t qi, int32_t *color) {
    int row = row_of_qi(qi);
    // The end row has a null name, so the fallback is the row before it.
    const belt_row &belt = belt_table[row < 0 ? BELT_COUNT - 1 : row];
    if (color) *color = belt.color;
    return belt.name;
}

const char *belt_name_of_qi(int32_t qi) {
    int row = row_of_qi(qi);
    return row < 0 ? "" : belt_table[row].name;
}

int32_t qi_to_next_belt(int32_t qi) {
    int row = row_of_qi(qi);
    if (row <= 0) return 0;
    // For 750 qi the row is 15, "Brown"; row 14 starts at 1000, which leaves 250.
    return belt_table[row - 1].min_qi - qi;
}

int32_t belt_min_qi(int row) {
    return row >= 0 && row < BELT_COUNT ? belt_table[row].min_qi : 0;
}
