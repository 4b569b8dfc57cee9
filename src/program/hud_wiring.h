// The HUD's wiring: its centre messages and text colours behind the core's HUD table, the
// text colour set of the menu state behind the renderer's import, its floor items behind the shader
// path's scene, and the online services and the player controls behind the GUI's import. Main
// thread only.
#pragma once

void install_hud();
