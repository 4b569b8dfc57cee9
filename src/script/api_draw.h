// The script functions that draw and that read and write the chat: textures and the current
// colour, 2D quads, disks and text for the draw2d hook, 3D shapes and rings for the draw3d
// hook, the screen projection of world points, the chat's lines and its input line; one row
// each in draw_functions. They draw at once with the current OpenGL state through the
// renderer's drawers (the boxed text and the chat through the script import), so outside the
// drawing hooks their picture is overdrawn; 2D drawing first turns face culling off, and an
// untextured one texturing, whatever the drawer before it left. Each checks the count and kinds
// of the arguments it reads first (its usage text), then its indices: a player in 0..players-1,
// a joint in 0..19, a body in 0..20, a chat line in 0..lines-1, each refused with its short
// message. A disk's slices and loops and a text drawn are held to their bounds (script_args.h);
// the glyphs of a text, the quads of a disk and the window pixels a 2D quad or disk may cover
// are spent from the script call's budget (script_host.h) before they are drawn. A texture slot
// or a font outside its table draws nothing; a texture name passes the plain-path check before
// it is loaded. Main thread only, inside a script chunk or a hook call.
#pragma once

#include "script/script_function.h"

// The rows, ending at a null row.
extern const script_function draw_functions[];
