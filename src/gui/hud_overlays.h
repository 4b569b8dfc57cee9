// The frame's 2D pass over the fight scene, in window pixels: the scripts' draw2d hooks and
// then the chat log. Not drawn in a frame's second pass. Main thread only.
#pragma once

void draw_hud_overlays();
