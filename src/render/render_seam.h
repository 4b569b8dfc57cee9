// The renderer's import: what it asks of the modules above it, one table handed over once by
// the program's wiring. The renderer's start and release reach the chat's overlay; showing
// changed world-shader settings on the fixed-function path reaches the GUI's text colour set.
// Everything of the renderer's own (the shader path, the textures, the fonts, the trails and
// flames, bump mapping) it calls directly. Every slot is always callable: until something is
// installed it is a default that does nothing; tests install recorders. Main thread only.
#pragma once

struct render_import_seam {
    // The GUI's text colour set for the current menu state.
    void (*select_text_color_set)();
    // The chat overlay's start and release, with the renderer's.
    void (*init_chat_overlay)();
    void (*free_chat_overlay)();
};

extern render_import_seam render_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_render_import(const render_import_seam *table);
