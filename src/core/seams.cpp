#include "seams.h"

namespace {

// The plain text colour set's text colour: the set the HUD starts with.
constexpr int HUD_PLAIN_TEXT_COLOR = 77;

void no_centerprint(int, int, int, const char *, const char *, const char *, int, int) {}

int plain_text_color() {
    return HUD_PLAIN_TEXT_COLOR;
}

} // namespace

core_hud_seam core_hud = {no_centerprint, plain_text_color};

void set_core_hud(const core_hud_seam *table) {
    core_hud.centerprint = table && table->centerprint ? table->centerprint : no_centerprint;
    core_hud.text_color = table && table->text_color ? table->text_color : plain_text_color;
}
