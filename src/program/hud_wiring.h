// The HUD's wiring: the core's HUD table whole (the centre messages, the text colours, the
// speed records and the console's message lines), and the text colour set of the menu state
// behind the renderer's import (installed into the live table, so that what others installed
// stays). Main thread only.
#pragma once

void install_hud();
