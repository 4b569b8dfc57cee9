// The belts: a fighter's qi names his belt, from "White" (any qi of 0 or more, and below
// every row) up to "Elite" (1000000), each with its named colour (core/base/named_colors.h).
// Constant tables; any thread.
#pragma once

#include <cstdint>

enum {
    BELT_COUNT = 21,
    CUSTOM_BELT_ROW = 3, // "Custom": from its minimum on, a fighter's own belt name shows
};

struct belt_row {
    int32_t color; // a named colour index
    int32_t min_qi;
    const char *name;
    int32_t number; // 1 at the top .. 21
};

// The 21 rows from the top, then an end row without a name.
extern const belt_row belt_table[BELT_COUNT + 1];

// The first row from the top whose minimum is at most qi: its name and, when color is given,
// its colour; a qi below every row gives "White" and grey.
const char *belt_of_qi(int32_t qi, int32_t *color);
// The row's name, or "" below every row.
const char *belt_name_of_qi(int32_t qi);
// The next higher row's minimum minus qi; 0 at the top row or below every row.
int32_t qi_to_next_belt(int32_t qi);
// Row row's minimum (0..20 from the top); 0 outside the table.
int32_t belt_min_qi(int row);
