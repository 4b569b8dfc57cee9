#include "platform/options.h"

#include <cstdlib>
#include <cstring>

namespace {

// The rows' sequence numbers: 1 upwards, the last row -1.
constexpr int32_t row_id(int index) {
    return index == OPTION_COUNT - 1 ? -1 : index + 1;
}

} // namespace

#define MK_OPTION_ROW(index, name, value, argument) {name, value, argument, row_id(index)},
option_row option_table[OPTION_COUNT + 1] = {
    MK_OPTION_ROWS(MK_OPTION_ROW) // every option in row order
    {nullptr, 0, 0, 0},           // the end row
};
#undef MK_OPTION_ROW

int find_option(const char *name) {
    if (!name) return -1;
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (std::strcmp(option_table[i].name, name) == 0) return i;
    return -1;
}

bool apply_option_argument(int argc, const char *const *argv, int index) {
    if (!argv || index < 0 || index >= argc || !argv[index] || !argv[index][0]) return false;
    int found = find_option(argv[index] + 1);
    if (found < 0) return false;
    option_row &row = option_table[found];
    if (!row.has_arg)
        ++row.value;
    else if (index + 1 < argc && argv[index + 1])
        row.value = std::atoi(argv[index + 1]);
    return true;
}
