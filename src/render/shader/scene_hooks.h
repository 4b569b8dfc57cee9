// The passes of the shader path's frame that the HUD draws above the renderer: the fighters'
// floor rings, their floor textures and the dojo boundary, for the live game state and rules.
// The frame calls them at their places (scene_pass.h). Each slot is a default that draws
// nothing until the program installs the HUD's. Main thread only.
#pragma once

struct shader_scene_seam {
    void (*draw_floor_rings)();    // the fighters' rings for the current game state
    void (*draw_floor_textures)(); // with the option "floortexture" on
    void (*draw_dojo_boundary)();
};

extern shader_scene_seam shader_scene;

// Installs the slots of table; its null slots, or all of them for a null table, take the
// defaults.
void set_shader_scene(const shader_scene_seam *table);
