// The fighters' flames: each of fighters 0 and 1 has five flame records (its customisation's
// flame_record, flame_params.h) and a flame texture; each record emits into its own particle
// context (fighter x 5 + record) and is drawn as camera-facing textured squares.
//
// emit_flames, once per drawn frame while the world runs: for each fighter whose flame texture
// is loaded, three random numbers r0, r1, r2 in [-1, 1) are drawn once (2 x a number of the
// particle layer's RANMAR generator - 1), then each record with a raw age_limit and a raw
// emit_amount other than 0 sets the source state and runs its actions from its scaled
// parameters, in this order: time step; size (jittered by size_random and r0 within 0..1);
// target size; velocity (jittered, within -10..10, turned with the body when rotatable);
// colour; target colour; starting age; the source at the emitting body (a sphere's shell, a
// box's extent scaled by emit_scale, or its centre); then gravitate, damping (unless raw 100),
// follow, the floor sink (particles below z = 0 die), the body sink, the orbit, gravity (when
// any raw component is set), the random displacement, move and kill-old. jitter(base, amount)
// is the base when the amount is 0, else base + amount x (r0, r1, r2) held to the range. The
// body indices come from records whose values set_flame_param held to 0..20.
//
// draw_flames, only after a frame that emitted: every particle of the records with a raw
// age_limit above 0 as a square of half-size its size, blended additively (raw blend 1) or by
// zero / one minus the source colour, coloured by its RGBA times sunshine_color on the shader
// path and times 0.5 on the fixed-function one; on the shader path with "reflection" on a
// mirrored copy below the floor in its colour times mirror_color times sunshine_color.
//
// load_flame_texture reads the image "flame" from "custom/<name>" (the fighter's name through
// the plain-name check), else from "custom/uke", and prints "failed to load
// custom/uke/flame.tga\n" on the standard error stream when both fail. Main thread; the
// textures and the drawing need the GL context.
#pragma once

struct particle_calls;
struct texture;

enum { FLAME_FIGHTERS = 2 };

// The 10 particle contexts (their particle layer) and the 2 flame texture objects. 0, or 1
// when the particle memory was refused.
int init_flames();
void free_flames();
void load_flame_texture(int fighter);
// Fighter 0..1's flame texture object; null outside or before init_flames.
texture *get_flame_texture(int fighter);
void emit_flames();
void draw_flames();
// 1 when the last emit_flames emitted from some record.
int flames_emitted();

// The particle layer emit_flames calls: calls (kept, not copied), or the layer's own table
// when calls is null.
void set_flame_particle_calls(const particle_calls *calls);
