// Whether the renderer needs power-of-two sizes for what it copies from the window, and the
// sizes that follow: set by init_renderer (renderer_start.h) from the GL it got, read by the
// passes that copy the screen and by the video set-up. Main thread.
#pragma once

// The flag := needed (1 for a renderer that needs power-of-two targets), and the copy sizes
// taken from the "width" and "height" options.
void set_pow2_targets(int needed);

// The sizes that screen copies cover: the window size, each rounded up to a power of two
// while the renderer needs that.
int pow2_targets();
int pow2_width();
int pow2_height();
// One window dimension as the renderer needs it (the video set-up's render size).
int renderer_size(int window_size);
