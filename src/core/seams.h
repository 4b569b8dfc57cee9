// The seams through which the core reaches the subsystems above it. Each concern has one
// table of function pointers and one global instance of it; the program's wiring installs
// the real functions once at start-up, tests install recorders. Every slot is always
// callable: until something is installed it is a default that does nothing.
#pragma once

// The HUD (the window's 2D overlay).
struct core_hud_seam {
    // Shows three centred lines for seconds in a font and colour; pause also halts the
    // simulation while the match runs; shadow_color 0 draws no shadow.
    void (*centerprint)(int font, int color, int seconds, const char *line1, const char *line2,
                        const char *line3, int pause, int shadow_color);
    // The colour index of the current HUD text colour set's text colour.
    int (*text_color)();
};

extern core_hud_seam core_hud;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_core_hud(const core_hud_seam *table);
