// The window: SDL's start and end, the OpenGL video mode, the full video reset and the
// deferred resize, the caption with the frame rate, the two mouse cursors, the input grab,
// and the picking switch. Main thread only.
//
// The window size lives in the "width" and "height" options; set_video_mode writes the size
// it obtained back into them. Steps that belong to the subsystems above (the GL resources,
// the GUI, the menus, the chat) go through window_import (window_hooks.h).
#pragma once

#include <cstdint>

struct SDL_Cursor;

// Starts SDL's video and audio parts, opens the window (set_video_mode), opens the audio
// device (22050 Hz, signed 16-bit little-endian, 2 channels, 4096-sample chunks), sets key
// repeat (500 ms, 30 ms) and Unicode key translation, builds and shows the cursors, and sets
// the caption "MULKEVAN" (the sounds are the caller's to load once audio_is_open says the
// device opened): 0; else 1 with SDL stopped again, after one reason on the standard error
// stream: "No display: set DISPLAY or run under xvfb-run" when there is no X display to open
// (DISPLAY unset, empty or unreachable, and no other SDL video driver chosen), "Unable to
// initialize SDL: %s" when SDL's video part does not start, set_video_mode's lines when the
// window does not open. Without an audio device: "Unable to open audio: %s" and the game runs
// silent. SIGINT and SIGTERM are taken before SDL starts (watch_quit_signals, quit_signals.h):
// the first arrives as SDL's quit event through poll_event, a second ends the program at
// once. First of all it has the process's heap keep up to 64 MB of freed memory rather than
// give it back to the system (a software OpenGL driver frees and takes again megabytes every
// frame).
int init_sdl(int width, int height);

// Opens the OpenGL window of the size: 16-bit depth (plus 8-bit stencil with "shaders"),
// double buffered, 4-sample multisampling with "antialiasing", full screen with
// "fullscreen". Without multisampling on a second try when the first fails ("Unable to
// create OpenGL FSAA screen: %s", "Trying without FSAA instead"); when that fails too,
// "Unable to create OpenGL screen: %s" and 1, with SDL left running for its caller to stop.
// Else 0: stores the size obtained in "width" and "height", moves a window whose top-left
// corner is off the screen to (100, 100), computes the render size and starts SDL_ttf when
// it is not started ("SDL_ttf Init failed %s" on failure).
int set_video_mode(int width, int height);

// The full video reset: closes a GUI screen that is shown, opens the window again (full
// screen in the mode chosen by choose_fullscreen_mode, the windowed size saved and put back
// when leaving full screen), then init_gl_state, free_graphics, init_graphics, a new GUI,
// reload_all_customs, clear_turn_alert, the menu state reopened (or the HUD shown) and the
// chat laid out again. 0; 1 when the window did not open or init_graphics failed: the steps
// after it are skipped and the run cannot go on.
int reinit_video();

struct video_size {
    int width;
    int height;
};

// The full-screen mode for a wanted size from a mode list sorted from largest to smallest:
// the smallest mode at least as wide as wanted.width, or the largest when none is. With no
// list (count 0: any size possible, or none known) the wanted size itself.
video_size choose_fullscreen_mode(const video_size *modes, int count, video_size wanted);

// The render size: the window size, each dimension passed through the renderer's size.
video_size get_render_size();

// Records a new window size for the end of the frame; a later request replaces it.
void request_resize(int width, int height);

// At the end of a frame: when a resize is pending, copies its size into "width" and
// "height", runs reinit_video and clears it. When that reset fails, the mode the window was
// in (its size, full screen or not) is put back with a second reset, after "Keeping the video
// mode %ix%i" on the standard error stream. What happened, a resize_result.
enum resize_result {
    RESIZE_NONE = 0,    // none was pending
    RESIZE_APPLIED = 1, // the video reset was done
    RESIZE_FAILED = 2,  // no mode could be had, the previous one neither: the run cannot go on
    RESIZE_KEPT = 3,    // the new mode failed; the window is back in its previous mode
};
int apply_pending_resize();

// Once per frame after the swap: on every 100th frame sets the caption "MULKEVAN %s fps:%.0f"
// with the version text and the frame rate over those 100 frames. The first call starts the
// clock (and is the first frame).
void update_fps_caption();

// The version text shown in the caption (at most 127 characters are kept).
void set_version_text(const char *text);

// The two cursor images: 37 texts each (header, three colours, 32 rows, hot spot "x,y").
// 0 is the outlined arrow, 1 the filled one.
extern const char *const cursor_images[2][37];

constexpr int CURSOR_SIZE = 32;
constexpr int CURSOR_BYTES = CURSOR_SIZE * CURSOR_SIZE / 8;

// The bit planes of a cursor image: "X" sets the data and mask bits (black), "." the mask
// bit only (white), anything else neither (transparent); eight pixels to a byte, the
// leftmost the highest bit. A row shorter than 32 is padded with transparent pixels. The
// hot spot is read from the 37th text with "%d,%d" (0, 0 when it does not read).
void cursor_image_bits(const char *const image[37], uint8_t data[CURSOR_BYTES],
                       uint8_t mask[CURSOR_BYTES], int *hot_x, int *hot_y);

// A 32 x 32 SDL cursor from an image (null when SDL cannot build it).
SDL_Cursor *create_cursor(const char *const image[37]);

// Shows cursor 1 when which is non-zero, else cursor 0, while the window has the mouse
// focus. When the requested cursor is shown already and the focus is gone, the shown cursor
// is forgotten so that it is set again when the focus returns.
void set_cursor_shape(int which);

// Hides the cursor and grabs the input ("Failed to set GrabInput to SDL_GRAB_ON" when the
// grab does not take); release_input undoes both ("Failed to unset GrabInput").
void grab_input();
void release_input();

// True while the window has the keyboard focus.
bool has_input_focus();

// The picking switch of the 3D view: off while a menu is open. Each switch clears the pick
// value; switching to the state already set does nothing.
void disable_world_picking();
void enable_world_picking();
bool world_picking_enabled();

// The current pick value that the picking code keeps here (0: nothing picked).
int world_pick_value();
void set_world_pick_value(int value);

// 1 while the audio device is open.
int audio_is_open();

// Frees the cursors, closes the audio device when it is open and quits SDL.
void shutdown_sdl();
