/*
 * Looks the name up in option_table and writes the value unchecked, once null, unknown and
 * renderer-owned names are turned away.
 */
#include "core/content/option_by_name.h"

#include "core/state/seams.h"

#include "platform/options.h"

int set_option_by_name(const char *name, int value) {
    int row = name ? find_option(name) : -1;
    if (row < 0) return 1;
    if (row >= OPT_FLUID && row <= OPT_SHADERS) return 2;
    option_table[row].value = value;
    if (row == OPT_CHATCACHE) core_chat.redraw_chat();
    return 0;
}
