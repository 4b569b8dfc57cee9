// The passes of the shader path's frame that other modules draw: the fluid blood with its floor
// image and stains, and the HUD's floor rings, floor textures and dojo boundary (for the live
// game state and rules). The frame calls them at their places (draw_list.h); the trails and
// flames it reaches through the renderer's import. Each slot is a default that draws nothing
// until its module installs the real one. Main thread only.
#pragma once

struct shader_scene_seam {
    void (*clear_fluid_blood)();      // the frame's drops and their clusters emptied
    void (*draw_blood_floor_image)(); // before the soft shadows
    void (*draw_stains)();            // over the floor
    void (*draw_fluid_blood)(float time);
    void (*draw_floor_rings)();    // the fighters' rings for the current game state
    void (*draw_floor_textures)(); // with the option "floortexture" on
    void (*draw_dojo_boundary)();
};

extern shader_scene_seam shader_scene;

// Installs the slots of table; its null slots, or all of them for a null table, take the
// defaults.
void set_shader_scene(const shader_scene_seam *table);
