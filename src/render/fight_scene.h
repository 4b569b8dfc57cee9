// The floor of the fight scene, which the HUD pass composes whole: the ground, and the start
// of a fight frame with the fighters' floor shadows. Main thread only.
#pragma once

// The ground: an unlit square of half-size 100 at height 0 in GROUND_COLOR, drawn without
// depth writes so that the shadows lie on it. It is drawn first, right after the clear.
constexpr float GROUND_COLOR[3] = {0.72f, 0.66f, 0.55f};
void draw_ground();

struct game_state;

// The start of a fight frame: on the shader path its sky and backdrop (setup_lights), where
// the passes only queue, else the ground; then the floor shadows (draw_fighter_shadows). On
// the fixed-function path these go to the driver here, before the fighters: a tiled software
// rasterizer then clears and fills the floor's tiles on its threads while the fighters' many
// small triangles are still being set up, instead of after the last one.
void draw_floor_and_shadows(game_state *state);
