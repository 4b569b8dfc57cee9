// Setting an option by its name (the scripts and the menus): the rows of the rendering
// effects that the renderer chooses for itself are refused. Main-thread data.
#pragma once

// The row named exactly name takes value: 0 done; 1 when no row has the name; 2 for the rows
// "fluid" to "shaders", which stay as they are. "chatcache" also has the chat drawn again.
int set_option_by_name(const char *name, int value);
