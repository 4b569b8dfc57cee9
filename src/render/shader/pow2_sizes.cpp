/*
 * Works out the copy sizes when set_pow2_targets runs, storing the flag first because
 * renderer_size reads it: with the flag set, a width of 800 becomes 1024.
 */
#include "render/shader/pow2_sizes.h"

#include "core/base/named_colors.h"
#include "platform/options.h"

namespace {

int pow2_flag;
int pow2_w;
int pow2_h;

} // namespace

void set_pow2_targets(int needed) {
    pow2_flag = needed;
    pow2_w = renderer_size(option_table[OPT_WIDTH].value);
    pow2_h = renderer_size(option_table[OPT_HEIGHT].value);
}

int pow2_targets() {
    return pow2_flag;
}

int pow2_width() {
    return pow2_w;
}

int pow2_height() {
    return pow2_h;
}

int renderer_size(int window_size) {
    return pow2_flag ? next_pow2(window_size) : window_size;
}
