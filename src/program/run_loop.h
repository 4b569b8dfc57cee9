// The run: media start-up, the loop of passes (events with the frame limiter, then the
// frame), and shutdown; the dispatch of input events to the run's callbacks; the fixed
// OpenGL state. Main thread only.
#pragma once

#include <cstdint>

union SDL_Event;

// The callbacks game_main hands to the run. The run and the event dispatch call a slot only
// when it is set.
struct main_callbacks {
    // Once, after the profile has started.
    void (*init)();
    // Once or twice a pass, from render_frame; arg is always 0.
    void (*frame)(int arg);
    // Key symbol, 16-bit character, modifier bits, 1 down / 0 up; non-zero when consumed.
    int (*key)(int symbol, int character, int modifiers, int down);
    // Event type (5 down, 6 up), button, x, y.
    void (*mouse_button)(int type, int button, int x, int y);
    // Modifier kind, 1 click / 0 hover, the pick ray's two points, x, y.
    void (*pick)(int kind, int click, const double near_point[3], const double far_point[3], int x,
                 int y);
};

// The run: "chatcache" := 3; load_settings (with the command-line mod); init_sdl of the size
// options; the sounds loaded when the audio device opened; init_gl_state; the world preset;
// init_graphics; the GUI manager; start_profile; the init callback; then passes (process_events,
// finish_frame) while the running flag is set; then save_settings, free_graphics, the sounds
// freed when the audio device is open, shutdown_sdl, and the GUI manager deleted. 0 when the run
// was stopped. 1 when it had no window: init_sdl failed (then nothing else is done), init_graphics
// failed, or a pass lost the window (then the run ends at once, without save_settings).
int run_main_loop(const main_callbacks *callbacks);

// The second command-line scan: the renderer's clear colour becomes 1, 1, 1 and its texture
// and shadow flags are cleared; then from argv[1] on "-notex" clears the texture flag,
// "-noshadow" and "-noshadows" the shadow flag, and "-full" and "-pause" are accepted and
// change nothing. Then run_main_loop (callbacks), which returns when the run has ended, and
// its answer. width and height are the size options, which the run reads itself.
int parse_video_options(int argc, const char *const *argv, int width, int height,
                        const main_callbacks *callbacks);

// One pass's events: the frame limiter while "fixedframerate" is on, every pending event
// dispatched (then handed to the GUI's input queue), then the held camera keys applied.
// 0; 1 when an event's video reset failed, and then no further event is handled.
int process_events(const main_callbacks *callbacks);

// The handling of one event by type (the GUI is not involved): quit, keys (Ctrl+F7 toggles
// the POV-Ray animation, Ctrl+Return on release the full screen), buttons (picking, the
// right-button drag with the input grabbed), motion (dragging the camera, or picking) and
// re-activation (reinit_video unless "noreload"). 0; 1 when the video reset failed.
int dispatch_event(const SDL_Event *event, const main_callbacks *callbacks);

// The milliseconds the frame limiter waits: the minimum pass time (32 ms when framerate is
// 30, else 16) less the time since the previous pass (previous_ticks: when its limiter
// ended), or 0 when that has passed already. The first pass (previous_ticks null) has no
// frame before it to keep its distance from: it does not wait, and its frame is the sooner up.
int frame_limiter_wait(const int32_t *previous_ticks, int32_t now, int framerate);

// The rest of the pass: update_frame_delta and render_frame, the GUI's logic and drawing, the
// buffer swap, the animation frame while recording, the caption, and a pending resize.
// 0; 1 when the resize's video reset failed.
int finish_frame(const main_callbacks *callbacks);

// The frame time of a pass in milliseconds: one that is not positive or exceeds 200 is 200.
int clamp_frame_time(int milliseconds);

// The game state's frame time := the ticks since its last ticks (clamped), last ticks := now.
void update_frame_delta();

// The fixed OpenGL state, set at start and after every new video mode: the viewport of the
// size options, the clear values, depth test (less) and face culling, a 50-degree
// perspective, alpha blending and lights 0 and 1.
void init_gl_state();

// End the loop after the current pass (the console's and the menus' quit commands).
void stop_main_loop();

// Ends a right-button camera drag (a popup took the press): the input released, the cursor
// shown and the drag flag cleared. Without a drag the cursor is shown all the same.
void end_camera_drag();

// Deletes the GUI manager (when there is one) and makes a new one: a video reset.
void recreate_gui_manager();
void quit_main_loop();

// Flips the "fullscreen" option and requests a video reset at the current size.
void toggle_fullscreen();
