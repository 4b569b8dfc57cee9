// The renderer's import, installed once, whole: the chat overlay made and freed with the
// graphics, and the GUI's text colour set for the menu state shown with changed world-shader
// settings. Main thread only.
#pragma once

void install_render_import();
