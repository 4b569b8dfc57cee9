// The fight scene in plain colours, which the fighter drawing passes replace: the ground,
// the floor shadows of both fighters and the objects, then their bodies and joints and the
// environment objects, each physics geom drawn by its class. Main thread only.
#pragma once

#include <ode/ode.h>

// The ground: an unlit square of half-size 100 at height 0 in GROUND_COLOR, drawn without
// depth writes so that the shadows lie on it.
constexpr float GROUND_COLOR[3] = {0.72f, 0.66f, 0.55f};
// The fighters' plain body and joint colours.
constexpr float FIGHTER_BODY_COLOR[2][3] = {{0.85f, 0.25f, 0.2f}, {0.2f, 0.35f, 0.85f}};
constexpr float FIGHTER_JOINT_COLOR[2][3] = {{0.35f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.35f}};

void draw_plain_fight_scene();

// One geom by its class in a draw mode: sphere, box, capsule, or a geom transform as the
// sphere it holds at the combined place. Other classes draw nothing.
void draw_geom_plain(dGeomID geom, int mode);
