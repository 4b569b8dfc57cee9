// The POV-Ray scene export: the state of the match as a scene for the POV-Ray ray tracer,
// one macro call per thing drawn (the camera, every blood drop, every joint and body of every
// fighter, the environment objects and the ground-impact rings). The macros are defined by
// "glossy.inc", which every scene includes and which the game ships in "raytrace/"; POV-Ray
// runs from there.
//
// A scene is written as a still (pov_write_scene: one file, one frame) or as an animation:
// pov_begin_animation opens the file, each pov_write_frame_case appends one frame as one case
// of a switch on POV-Ray's frame number, and pov_end_animation closes the switch and the file.
// Both kinds are written atomically: the file appears whole, and only when every write and
// the close succeeded; a failure leaves any older file as it was and answers non-zero.
// Numbers carry a decimal point whatever the user's locale (the program keeps LC_NUMERIC at
// "C"). Main thread only.
#pragma once

#include <cstdio>

// Writes the include line and the current frame to path. 0 when written; 1 when the file
// cannot be made or a write failed ("Unable to open %s" / "Unable to write %s" on the
// standard error stream), or when the camera's eye and target are one point as written
// (POV-Ray refuses such a camera; before the first frame the camera has no place yet:
// "Unable to write %s: the camera's eye is its target"); nothing is left at path then but
// what was there before.
int pov_write_scene(const char *path);

// Opens the animation at path and writes its head (the include line, "#switch
// (frame_number)"). 0 when opened; 1 with "Unable to open %s" on the standard error stream.
// An animation still open is ended first.
int pov_begin_animation(const char *path);

// Appends one frame as "#case (frame)" ... "#break". Nothing while no animation is open.
void pov_write_frame_case(int frame);

// Writes "#end" and puts the animation in place. 0 when the whole file was written; 1 when
// a write failed ("Unable to write %s" on the standard error stream, no file left) or no
// animation was open.
int pov_end_animation();

// Writes the records of the current frame, in order: the camera, the blood blob (256 drops),
// each fighter's 20 joints, each fighter's 21 bodies, the environment objects, the ground
// impacts. Things without a geom or body (no world built) write no line.
void pov_write_frame(FILE *out);
