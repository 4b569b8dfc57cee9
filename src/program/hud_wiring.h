// The HUD's wiring: the core's HUD table whole (the centre messages, the text colours, the
// speed records and the console's message lines), and the shader path's scene table whole:
// the HUD's floor items (the fighters' rings and floor textures, the dojo's boundary).
// Main thread only.
#pragma once

void install_hud();
