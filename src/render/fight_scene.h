// The fixed-function fight scene of a drawn frame until the HUD pass draws it: the ground,
// then the fighter passes (fighter_passes.h): the floor shadows, the fighters and the
// objects, the ghosts and the objects' hinges, then the blood drops. Main thread only.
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

// Nothing while no world exists. With the shaders active the shader path's frame start
// (setup_lights) takes the ground's place and its scene pass (draw_scene_shaded) ends it.
void draw_fight_scene();
