// The wiring of the trails: the core's trail table whole (each match frame, a new
// match, the shop's colours and lifetimes).
#pragma once

void install_trails();
