// The wiring of the renderer's blood behind the core's blood table, installed once: a drop's
// floor hit leaves its stain, and the stains are cleared.
#pragma once

void install_blood();
