// The world-shader settings shown: after a change the shader path rebuilds its sky and sun
// textures, and the fixed-function path picks the GUI's text colour set. The settings
// themselves, their file format and their start values are world_shader_settings.h's.
#pragma once

// Shows the current settings: the sky and sun textures again when the shaders are active,
// else the GUI's text colour set for the current menu state.
void apply_world_shader();

// set_background of the first three values (the fourth is not used), then
// apply_world_shader; the result of set_background.
int set_world_shader(unsigned id, float a, float b, float c, float d);

// Reads the world-shader file at path and shows the result once. Returns 0, or 1 when it
// does not open (nothing changes).
int load_world_shader(const char *path);
