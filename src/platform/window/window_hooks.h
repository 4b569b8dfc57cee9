// The window layer's import: what it needs from the subsystems built on top of it (the
// renderer's GL resources, the GUI, the customisations, the menus, the chat and the scene
// exporter), one table handed over once. The program's wiring installs the real functions at
// start-up; tests install recorders. Every slot is always callable: until something is
// installed it is a default that does nothing (and answers as the window layer alone would).
#pragma once

struct window_import_seam {
    // The fixed OpenGL state set after every new video mode.
    void (*init_gl_state)();
    // Frees, then reloads, every render resource and the fonts; the reload gives 0, or 1
    // when the fonts did not load (the run cannot go on). Default: nothing, 0.
    void (*free_graphics)();
    int (*init_graphics)();
    // Deletes the GUI manager and creates a new one.
    void (*recreate_gui)();
    // Reloads every fighter's customisation.
    void (*reload_all_customs)();
    // The menu state shown (0: none, the game screen).
    int (*menu_state)();
    // Closes the GUI screens shown over the game.
    void (*close_overlay_screens)();
    // Reopens menu state `state`, or shows the HUD.
    void (*open_menu_state)(int state);
    void (*show_hud)();
    // Lays the chat lines out again for the new window size.
    void (*chat_relayout)();
    // The renderer's size for one window dimension: the dimension itself, or what the
    // renderer needs instead (a power of two when its flag says so). Default: the dimension.
    int (*render_size)(int window_size);
    // Writes the scene as a POV-Ray file: 0 when written. Default: 1, nothing written.
    int (*pov_write_scene)(const char *path);
    // Shows a line in the chat as an in-game message.
    void (*chat_message)(const char *text);
};

extern window_import_seam window_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_window_import(const window_import_seam *table);
