// The wiring of the trails and flames: the renderer's slots (made and freed with the graphics,
// the flames emitted in the HUD pass, the trails and the flames drawn), installed into the
// live table so that what others installed stays, and the core's trail table whole (each
// match frame, a new match, the shop's colours and lifetimes).
#pragma once

void install_trails_and_flames();
