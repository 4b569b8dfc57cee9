// The colours behind the world the ray-trace programs read: the floor's and the fog's, from
// the live world look. Main thread, GL context current.
#pragma once

// The floor colour: floor_color x (ambient_color + s x sunshine_color) with s the sun's height
// when sharp_shadow is on, else floor_color x ambient_color; alpha 1.
void compute_floor_color(float out[4], int with_sun);
// The fog: background_color with -1 / (fog_distance ln 2) in the fourth place.
void compute_fog_color(float out[4]);

// The ray-trace programs' "fogcolor" and "floorcolor" (the floor colour with the sun term).
void set_background_uniforms(unsigned program);
