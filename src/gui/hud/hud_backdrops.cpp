/*
 * Paints the 2D picture behind a menu state and then updates the cursor. The state's table entry
 * picks either the ABOUT screen or the menu figure, and both draw into a projection that the
 * caller must already have opened, as draw_menu_backdrop does. The colour is shared drawing state,
 * so each drawer sets it before its own text or images.
 */
#include "gui/hud/hud_backdrops.h"

#include "core/base/named_colors.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/state/game_state.h"
#include "gui/hud/hud_overlays.h"
#include "gui/hud/hud_text.h"
#include "gui/menus/menu_states.h"
#include "platform/options.h"
#include "render/current_color.h"
#include "render/draw2d.h"
#include "render/fonts.h"
#include "render/render_resources.h"
#include "render/text_draw.h"

#include <cmath>

const char *const ABOUT_LINES[3] = {"The Ancient Art of MULKEVAN", "rediscovered in 2006",
                                    "bend, hold and relax your way to victory"};
const char *const ABOUT_VERSION_LINE = "Mulkevan for Linux v3.9-beta2-HD";

namespace {

// The menu figure's frame around the window's centre.
constexpr float FIGURE_HALF_WIDTH = 172, FIGURE_HALF_HEIGHT = 225;

// The ABOUT screen.
constexpr float ABOUT_TITLE_Y = 30, ABOUT_LINES_Y = 150, ABOUT_LINE_STEP = 40;
constexpr float ABOUT_SHADOW = 2, ABOUT_BOTTOM_UP = 30;
constexpr float ABOUT_PICTURE_X = 500, ABOUT_PICTURE_Y = 200;
// Added once per drawing, not per millisecond, so the picture grows faster at a higher frame rate.
// After 1000 drawings the angle is 0.01 and the scale about 1.1.
constexpr double ABOUT_WOBBLE_STEP = 0.00001;
double about_wobble = 0;

int window_width() {
    return option_table[OPT_WIDTH].value;
}
int window_height() {
    return option_table[OPT_HEIGHT].value;
}

// A line in the text colour over its shadow in a colour of the set, moved by (dx, dy).
void draw_shadowed(const char *text, float y, int font, int shadow, float alpha, float dx,
                   float dy) {
    // The shadow goes first so that the text covers it where the two overlap.
    set_color_alpha(text_color_of(shadow), alpha);
    draw_text_centered_offset(text, y + dy, font, dx);
    set_color_index(text_color());
    draw_text_centered(text, y, font);
}

} // namespace

int state_has_backdrop(int state) {
    return menu_state_backdrop(state) != BACKDROP_NONE;
}

void draw_state_backdrop(int state) {
    switch (menu_state_backdrop(state)) {
    case BACKDROP_ABOUT:
        draw_about_screen();
        break;
    case BACKDROP_MENU:
        draw_menu_figure();
        break;
    default:
        break;
    }
}

void draw_menu_backdrop() {
    begin_2d();
    draw_state_backdrop(get_current_menu_state());
    end_2d();
    update_cursor_state(get_live_rules());
}

// The frame's corner comes from the window's centre: at 1280 x 720 it is (468, 135), which puts
// the splatter at (598, 405). The splatter is drawn before the background, so the background lies
// over it.
void draw_menu_figure() {
    float e = window_width() / 2.0f - FIGURE_HALF_WIDTH;
    float f = window_height() / 2.0f - FIGURE_HALF_HEIGHT;
    set_color_index(COLOR_WHITE);
    draw_ui_image(UI_SPLATT, e + 130, f + 270);
    draw_ui_image(UI_BACKGROUND, e, f);
    double t = get_play_context()->current_time;
    // The phase follows the clock, so the speed does not depend on the frame rate. Without a
    // second fighter k is 0 and w stays within -1 to 1; a ground impulse widens the logo's swing.
    double u = 0.003 * t, v = u / 2;
    const player_slot *second = get_player(1);
    double k = second ? second->ground_impulse : 0;
    double w = k * std::cos(u) + std::cos(v);
    draw_ui_image(UI_LOGO, static_cast<float>(e + 10 + std::sin(w)),
                  static_cast<float>(f + 10 + w));
    draw_ui_image(UI_HEADER, static_cast<float>(e + 105 + std::sin(v)), f + 45);
}

void draw_about_screen() {
    draw_shadowed("ABOUT", ABOUT_TITLE_Y, FONT_BIG, TEXT_SEL, 0.6f, ABOUT_SHADOW, ABOUT_SHADOW);
    about_wobble += ABOUT_WOBBLE_STEP;
    set_color_index(COLOR_WHITE);
    draw_ui_image_scaled(UI_SPLATT, ABOUT_PICTURE_X, ABOUT_PICTURE_Y,
                         static_cast<float>(1 + 10 * std::sin(about_wobble)));
    float y = ABOUT_LINES_Y;
    for (const char *line : ABOUT_LINES) {
        draw_shadowed(line, y, FONT_MEDIUM, TEXT_BG, 1, 0, ABOUT_SHADOW);
        y += ABOUT_LINE_STEP;
    }
    set_color_index(text_color());
    draw_text_centered(ABOUT_VERSION_LINE, window_height() - ABOUT_BOTTOM_UP, FONT_MEDIUM);
}
