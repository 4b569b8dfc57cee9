/*
 * Looks up command-line words in one global table of options and changes the matching row's value
 * in place. A flag is counted up, while an option with an argument takes the next word once it has
 * passed the number and window-size checks. Until then the row keeps its old value.
 */
#include "platform/options.h"

#include <cerrno>
#include <cstdint>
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
    {nullptr, 0, OPTION_FLAG, 0}, // the end row
};
#undef MK_OPTION_ROW

int find_option(const char *name) {
    if (!name) return -1;
    for (int i = 0; i < OPTION_COUNT; ++i)
        if (std::strcmp(option_table[i].name, name) == 0) return i;
    return -1;
}

int parse_whole_int32(const char *text, int32_t *value) {
    if (!text || !*text) return 1;
    errno = 0;
    char *end = nullptr;
    long number = std::strtol(text, &end, 10);
    // ERANGE catches overflow where long has 32 bits, and the comparisons catch it where long is
    // wider. The end test refuses "12x", and also text without digits, for which strtol leaves end
    // at the start.
    if (errno == ERANGE || *end != '\0' || number < INT32_MIN || number > INT32_MAX) return 1;
    *value = static_cast<int32_t>(number);
    return 0;
}

bool window_size_allowed(int option_index, int32_t value) {
    if (option_index != OPT_WIDTH && option_index != OPT_HEIGHT) return true;
    int32_t low = option_index == OPT_WIDTH ? WINDOW_WIDTH_MIN : WINDOW_HEIGHT_MIN;
    return value >= low && value <= WINDOW_SIZE_MAX;
}

option_result apply_option_argument(int argc, const char *const *argv, int index) {
    if (!argv || index < 0 || index >= argc || !argv[index] || !argv[index][0])
        return OPTION_UNKNOWN;
    // The first character is skipped whatever it is, so "-name" and "/name" find the same row.
    int found = find_option(argv[index] + 1);
    if (found < 0) return OPTION_UNKNOWN;
    option_row &row = option_table[found];
    if (!row.has_arg) {
        ++row.value;
        return OPTION_APPLIED;
    }
    if (index + 1 >= argc || !argv[index + 1]) return OPTION_APPLIED;
    int32_t value = 0;
    if (parse_whole_int32(argv[index + 1], &value) != 0) return OPTION_NOT_A_NUMBER;
    if (!window_size_allowed(found, value)) return OPTION_OUT_OF_BOUNDS;
    row.value = value;
    return OPTION_APPLIED;
}
