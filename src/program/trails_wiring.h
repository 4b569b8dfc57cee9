// The wiring of the trails and flames: the renderer's slots (made and freed with the graphics,
// the flames emitted in the HUD pass, the trails and the flames drawn), the core's trail slots
// (each match frame, a new match, the shop's colours and lifetimes) and the customisation
// loading's trail and flame texture loaders, installed into the live tables so that what
// others installed stays.
#pragma once

void install_trails_and_flames();
