// The renderer's import, installed once, whole: the chat overlay made and freed with the
// graphics, the GUI's text colour set for the menu state shown with changed world-shader
// settings, and the scripts' 2D and 3D drawing hooks on the host in the program's record that
// game_main keeps (before it is made, or when it could not be, they do nothing). Main thread
// only.
#pragma once

struct program_objects;

void install_render_import(const program_objects &objects);
