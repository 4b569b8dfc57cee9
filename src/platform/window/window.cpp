/*
 * Owns the SDL window and the state that must outlive a change of video mode. init_sdl opens the
 * first window through set_video_mode, and later changes go through reinit_video, which calls it
 * again and then has the subsystems above rebuild their GL resources and screens through
 * window_import. A resize is only recorded when requested and is carried out by
 * apply_pending_resize, which falls back to the previous mode on failure. The option table carries
 * the wanted size in and the obtained size out, so code that needs the old size has to copy it
 * before a mode is set.
 */
#include "platform/window/window.h"

#include "platform/options.h"
#include "platform/window/quit_signals.h"
#include "platform/window/turn_alert.h"
#include "platform/window/window_hooks.h"
#include "platform/window/x11_handles.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <vector>

// The conversion reads only the 32 rows and the hot spot. The header and colour texts have no
// effect, so "X" comes out black although its colour text says #FF0000.
const char *const cursor_images[2][37] = {
    {// the outlined arrow
     "    32    32        3            1",
     "X c #FF0000",
     ". c #ffffff",
     "  c None",
     "X                               ",
     "XX                              ",
     "XXX                             ",
     "XXXX                            ",
     "XX.XX                           ",
     "XX..XX                          ",
     "XX...XX                         ",
     "XX....XX                        ",
     "XX.....XX                       ",
     "XX......XX                      ",
     "XX.......XX                     ",
     "XX........XX                    ",
     "XX........XXX                   ",
     "XX......XXX                     ",
     "XX....XXX                       ",
     "XX..XXX                         ",
     "XXXXX                           ",
     "XXX                             ",
     "X                               ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "0,0"},
    {// the filled arrow
     "    32    32        3            1",
     "X c #FF0000",
     ". c #ffffff",
     "  c None",
     ".                               ",
     "..                              ",
     ".X.                             ",
     ".XX.                            ",
     ".XXX.                           ",
     ".XXXX.                          ",
     ".XXXXX.                         ",
     ".XXXXXX.                        ",
     ".XXXXXXX.                       ",
     ".XXXXXXXX.                      ",
     ".XXXXXXXXX.                     ",
     ".XXXXXXXXXX.                    ",
     ".XXXXXXXXXXX.                   ",
     ".XXXXXXXXX.                     ",
     ".XXXXXXX.                       ",
     ".XXXXX.                         ",
     ".XXX.                           ",
     ".X.                             ",
     ".                               ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "                                ",
     "0,0"},
};

namespace {

constexpr int AUDIO_RATE = 22050;
constexpr int AUDIO_CHANNELS = 2;
constexpr int AUDIO_CHUNK = 4096;
constexpr int KEY_REPEAT_DELAY = 500;
constexpr int KEY_REPEAT_INTERVAL = 30;
constexpr int CAPTION_FRAMES = 100;
constexpr int SAFE_WINDOW_POS = 100;
constexpr int VERSION_TEXT_SIZE = 128;

// Stays 0 x 0 until set_video_mode first succeeds, and is recomputed on each later success.
video_size render_size = {0, 0};

// The window size from before full screen, put back when the window returns.
video_size saved_window_size = {0, 0};
// True while saved_window_size holds a size to return to. It also tells reinit_video whether full
// screen is being entered or was already on.
bool window_size_saved = false;

video_size pending_size = {0, 0};
bool resize_pending = false;

// The mode the window is in: its size, full screen or not, and the windowed size kept while
// in full screen. A resize that fails goes back to it.
struct window_mode {
    video_size size;
    bool fullscreen;
    video_size saved_size;
    bool size_saved;
};

SDL_Cursor *cursors[2] = {nullptr, nullptr};
// Index of the cursor last given to SDL. -1 means unknown, which makes the next set_cursor_shape
// call with mouse focus set it again.
int shown_cursor = -1;

bool picking_on = true;
int pick_value = 0;

char version_text[VERSION_TEXT_SIZE] = "";
bool caption_clock_started = false;
int caption_frames = 0;
Uint32 caption_ticks = 0;

bool audio_open = false;

// The user chose an SDL video driver other than X11.
bool other_video_driver() {
    const char *driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver && std::strcmp(driver, "x11") != 0;
}

// A connection to the X display, or null when there is none to open.
Display *open_display() {
    const char *name = std::getenv("DISPLAY");
    return name && *name ? XOpenDisplay(name) : nullptr;
}

void open_audio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0 ||
        Mix_OpenAudio(AUDIO_RATE, AUDIO_S16LSB, AUDIO_CHANNELS, AUDIO_CHUNK) < 0) {
        std::fprintf(stderr, "Unable to open audio: %s\n", Mix_GetError());
        audio_open = false;
        return;
    }
    audio_open = true;
}

// Both attributes change together, so that the second try in set_video_mode does not still ask for
// samples.
void set_multisampling(bool on) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, on ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, on ? 4 : 0);
}

// A window whose top-left corner lies outside the screen is moved to (100, 100).
void keep_window_on_screen() {
    x11_handles x;
    if (get_x11_handles(&x) != 0) return;
    Display *display = static_cast<Display *>(x.display);
    x.lock();
    Window root = DefaultRootWindow(display);
    Window child;
    int left = 0;
    int top = 0;
    XWindowAttributes screen_area;
    // The window's own origin is translated to root coordinates, since its attributes would give a
    // position relative to a parent such as the window manager's frame. On a screen 1920 wide, a
    // left edge at 1919 stays and one at 1920 is moved.
    if (XTranslateCoordinates(display, x.window, root, 0, 0, &left, &top, &child) &&
        XGetWindowAttributes(display, root, &screen_area) &&
        (left < 0 || top < 0 || left >= screen_area.width || top >= screen_area.height)) {
        XMoveWindow(display, x.window, SAFE_WINDOW_POS, SAFE_WINDOW_POS);
        XSync(display, False);
    }
    x.unlock();
}

video_size fullscreen_mode(video_size wanted) {
    SDL_Rect **modes = SDL_ListModes(nullptr, SDL_OPENGL | SDL_FULLSCREEN);
    std::vector<video_size> list;
    // SDL returns null when no mode fits and -1 when any size is possible. Neither may be walked
    // as an array, and both leave the list empty, so the wanted size is used as it is.
    if (modes && modes != reinterpret_cast<SDL_Rect **>(-1))
        for (int i = 0; modes[i]; ++i) list.push_back({modes[i]->w, modes[i]->h});
    return choose_fullscreen_mode(list.data(), static_cast<int>(list.size()), wanted);
}

// A software OpenGL driver builds each frame's command lists in blocks it takes from the heap
// and frees once the frame is drawn: with the C library's default trim threshold the freed top
// of the heap went back to the system every frame and the next frame took it again page by
// page, each page faulted in and zeroed (about 3 ms of a frame with the HUD's texts). The heap
// keeps this much freed memory for the next frame instead.
constexpr int KEPT_FREE_HEAP = 64 << 20;

// Setting the threshold explicitly also stops glibc from adjusting it by itself while the program
// runs.
void keep_freed_heap() {
    mallopt(M_TRIM_THRESHOLD, KEPT_FREE_HEAP);
}

// The mode of the open window; false when none is open.
bool current_mode(window_mode *out) {
    const SDL_Surface *screen = SDL_GetVideoSurface();
    if (!screen) return false;
    *out = {{screen->w, screen->h},
            (screen->flags & SDL_FULLSCREEN) != 0,
            saved_window_size,
            window_size_saved};
    return true;
}

// The options and the kept windowed size as they were in mode.
void put_back(const window_mode &mode) {
    option_table[OPT_WIDTH].value = mode.size.width;
    option_table[OPT_HEIGHT].value = mode.size.height;
    option_table[OPT_FULLSCREEN].value = mode.fullscreen ? 1 : 0;
    saved_window_size = mode.saved_size;
    window_size_saved = mode.size_saved;
}

} // namespace

int init_sdl(int width, int height) {
    keep_freed_heap();
    watch_quit_signals();
    // The probe stays connected while SDL connects: an X server resets when its last client
    // leaves and refuses connections meanwhile, and SDL opens, closes and opens again.
    Display *probe = nullptr;
    if (!other_video_driver()) {
        probe = open_display();
        if (!probe) {
            std::fputs("No display: set DISPLAY or run under xvfb-run\n", stderr);
            return 1;
        }
    }
    int started = SDL_Init(SDL_INIT_VIDEO);
    if (probe) XCloseDisplay(probe);
    if (started < 0) {
        std::fprintf(stderr, "Unable to initialize SDL: %s\n", SDL_GetError());
        return 1;
    }
    // set_video_mode leaves SDL running when it fails, so it is stopped here.
    if (set_video_mode(width, height) != 0) {
        SDL_Quit();
        return 1;
    }
    open_audio();
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY, KEY_REPEAT_INTERVAL);
    SDL_EnableUNICODE(1);
    cursors[0] = create_cursor(cursor_images[0]);
    cursors[1] = create_cursor(cursor_images[1]);
    // A missing cursor is only reported. set_cursor_shape ignores a null entry, and the previous
    // cursor stays.
    if (!cursors[0] || !cursors[1]) std::fputs("Failed to create custom cursor\n", stderr);
    if (cursors[0]) {
        SDL_SetCursor(cursors[0]);
        shown_cursor = 0;
    }
    SDL_WM_SetCaption("MULKEVAN", nullptr);
    return 0;
}

int set_video_mode(int width, int height) {
    // The shader path's shadow volumes need the stencil, and its depth copies 24 bits.
    bool shaders = option_table[OPT_SHADERS].value != 0;
    // SDL uses these attributes when it creates the context, so they must all be set before
    // SDL_SetVideoMode. Changing one later has no effect until the next mode is set.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, shaders ? 24 : 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, shaders ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The chat's default cache copies its text out of the frame with the text's coverage in
    // the frame's alpha.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    set_multisampling(option_table[OPT_ANTIALIASING].value != 0);
    bool fullscreen = option_table[OPT_FULLSCREEN].value != 0;
    Uint32 flags = SDL_OPENGL | (fullscreen ? SDL_FULLSCREEN : 0);
    SDL_Surface *screen = SDL_SetVideoMode(width, height, 0, flags);
    if (!screen) {
        std::fprintf(stderr, "Unable to create OpenGL FSAA screen: %s\n", SDL_GetError());
        std::fputs("Trying without FSAA instead\n", stderr);
        set_multisampling(false);
        screen = SDL_SetVideoMode(width, height, 0, flags);
        if (!screen) {
            std::fprintf(stderr, "Unable to create OpenGL screen: %s\n", SDL_GetError());
            return 1;
        }
    }
    // SDL may give a different size from the one asked for, and the render size below is computed
    // from the real one.
    option_table[OPT_WIDTH].value = screen->w;
    option_table[OPT_HEIGHT].value = screen->h;
    if (!fullscreen) keep_window_on_screen();
    render_size = {window_import.render_size(screen->w), window_import.render_size(screen->h)};
    // This function runs again on each video reset, so SDL_ttf is started only if it is not
    // running yet. A failure here is reported but does not fail the video mode.
    if (!TTF_WasInit() && TTF_Init() < 0)
        std::fprintf(stderr, "SDL_ttf Init failed %s\n", TTF_GetError());
    return 0;
}

int reinit_video() {
    // The menu state is read before the screens are closed, because it is needed at the end to
    // reopen the same menu.
    int menu = window_import.menu_state();
    if (menu != 0) window_import.close_overlay_screens();
    // These are references into the option table, so set_video_mode changes them too. The windowed
    // size therefore has to be saved before that call.
    int32_t &width = option_table[OPT_WIDTH].value;
    int32_t &height = option_table[OPT_HEIGHT].value;
    int failed = 0;
    if (option_table[OPT_FULLSCREEN].value) {
        // Saved once per stay in full screen: a later reset there must not save the
        // full-screen size as the window's.
        if (!window_size_saved) {
            saved_window_size = {width, height};
            window_size_saved = true;
        }
        video_size mode = fullscreen_mode({width, height});
        failed = set_video_mode(mode.width, mode.height);
    } else {
        // After full screen the options hold the full-screen size, so the saved size replaces
        // them. Clearing the flag lets the next switch to full screen save a fresh size.
        if (window_size_saved) {
            width = saved_window_size.width;
            height = saved_window_size.height;
            window_size_saved = false;
        }
        failed = set_video_mode(width, height);
    }
    // Stopping here skips the release and rebuilding of the graphics. The options may already be
    // changed by then, and apply_pending_resize puts them back.
    if (failed) return 1;
    window_import.init_gl_state();
    window_import.free_graphics();
    if (window_import.init_graphics() != 0) return 1;
    window_import.recreate_gui();
    window_import.reload_all_customs();
    clear_turn_alert();
    if (menu != 0)
        window_import.open_menu_state(menu);
    else
        window_import.show_hud();
    window_import.chat_relayout();
    return 0;
}

// With widths 1920, 1600, 1280 and 1024 and a wanted width of 1200, the choice moves from 1920 to
// 1600 to 1280, and 1024 is too narrow. For 2000 nothing qualifies and the first entry stays,
// which is why the list must start with the largest. Heights are not compared: among equal widths
// the strict comparison keeps the one listed first.
video_size choose_fullscreen_mode(const video_size *modes, int count, video_size wanted) {
    if (!modes || count <= 0) return wanted;
    video_size taken = modes[0];
    for (int i = 1; i < count; ++i)
        if (modes[i].width >= wanted.width && modes[i].width < taken.width) taken = modes[i];
    return taken;
}

video_size get_render_size() {
    return render_size;
}

void request_resize(int width, int height) {
    pending_size = {width, height};
    resize_pending = true;
}

int apply_pending_resize() {
    if (!resize_pending) return RESIZE_NONE;
    // Cleared before the attempt, so a size that fails is not tried again at the end of each
    // following frame.
    resize_pending = false;
    window_mode before = {};
    // The snapshot must come before the options are overwritten, since reinit_video changes both
    // them and the saved windowed size.
    bool known = current_mode(&before);
    option_table[OPT_WIDTH].value = pending_size.width;
    option_table[OPT_HEIGHT].value = pending_size.height;
    if (reinit_video() == 0) return RESIZE_APPLIED;
    if (!known) return RESIZE_FAILED;
    put_back(before);
    std::fprintf(stderr, "Keeping the video mode %ix%i\n", before.size.width, before.size.height);
    return reinit_video() == 0 ? RESIZE_KEPT : RESIZE_FAILED;
}

void update_fps_caption() {
    Uint32 now = SDL_GetTicks();
    if (!caption_clock_started) {
        caption_clock_started = true;
        caption_ticks = now;
        caption_frames = 0;
    }
    if (++caption_frames < CAPTION_FRAMES) return;
    // The unsigned subtraction stays right even when SDL's millisecond counter wraps. 100 frames
    // in 2000 ms give 100 * 1000 / 2000 = 50 fps.
    Uint32 elapsed = now - caption_ticks;
    if (elapsed < 1) elapsed = 1; // 100 frames within one tick
    char caption[VERSION_TEXT_SIZE + 32];
    std::snprintf(caption, sizeof caption, "MULKEVAN %s fps:%.0f", version_text,
                  CAPTION_FRAMES * 1000.0 / elapsed);
    SDL_WM_SetCaption(caption, nullptr);
    caption_frames = 0;
    caption_ticks = now;
}

// Null gives an empty text, and a longer text is cut to fit. The caption buffer relies on this
// limit: it adds 32 bytes for the fixed words and the number.
void set_version_text(const char *text) {
    std::snprintf(version_text, sizeof version_text, "%s", text ? text : "");
}

void cursor_image_bits(const char *const image[37], uint8_t data[CURSOR_BYTES],
                       uint8_t mask[CURSOR_BYTES], int *hot_x, int *hot_y) {
    std::memset(data, 0, CURSOR_BYTES);
    std::memset(mask, 0, CURSOR_BYTES);
    for (int row = 0; row < CURSOR_SIZE; ++row) {
        const char *text = image[4 + row];
        for (int col = 0; text && col < CURSOR_SIZE && text[col]; ++col) {
            // Each row takes 4 bytes. Row 2, column 10 falls in byte 2 * 4 + 10 / 8 = 9, with bit
            // 0x80 >> 2 = 0x20.
            int byte = row * (CURSOR_SIZE / 8) + col / 8;
            uint8_t bit = static_cast<uint8_t>(0x80 >> (col % 8));
            if (text[col] == 'X') {
                data[byte] |= bit;
                mask[byte] |= bit;
            } else if (text[col] == '.') {
                mask[byte] |= bit;
            }
        }
    }
    // Both coordinates are reset when only one could be read, so a half-read hot spot is not used.
    if (!image[36] || std::sscanf(image[36], "%d,%d", hot_x, hot_y) != 2) *hot_x = *hot_y = 0;
}

// SDL copies the two planes into the cursor, so the local arrays may go out of scope. The caller
// owns the result, and shutdown_sdl frees the two kept in cursors.
SDL_Cursor *create_cursor(const char *const image[37]) {
    uint8_t data[CURSOR_BYTES];
    uint8_t mask[CURSOR_BYTES];
    int hot_x;
    int hot_y;
    cursor_image_bits(image, data, mask, &hot_x, &hot_y);
    return SDL_CreateCursor(data, mask, CURSOR_SIZE, CURSOR_SIZE, hot_x, hot_y);
}

// A different cursor asked for without mouse focus is not recorded as shown, so callers should
// repeat the call, and it takes effect once the focus is back. Repeating it with focus costs
// nothing, as the cursor already shown is not set again.
void set_cursor_shape(int which) {
    int wanted = which ? 1 : 0;
    bool focus = (SDL_GetAppState() & SDL_APPMOUSEFOCUS) != 0;
    if (wanted == shown_cursor) {
        if (!focus) shown_cursor = -1;
        return;
    }
    if (!focus || !cursors[wanted]) return;
    SDL_SetCursor(cursors[wanted]);
    shown_cursor = wanted;
}

void grab_input() {
    SDL_ShowCursor(SDL_DISABLE);
    // SDL returns the grab mode actually in force, so comparing it with the request shows whether
    // the grab took.
    if (SDL_WM_GrabInput(SDL_GRAB_ON) != SDL_GRAB_ON)
        std::fputs("Failed to set GrabInput to SDL_GRAB_ON\n", stderr);
}

void release_input() {
    if (SDL_WM_GrabInput(SDL_GRAB_OFF) != SDL_GRAB_OFF)
        std::fputs("Failed to unset GrabInput\n", stderr);
    SDL_ShowCursor(SDL_ENABLE);
}

bool has_input_focus() {
    return (SDL_GetAppState() & SDL_APPINPUTFOCUS) != 0;
}

// The early return keeps a repeated call from wiping a pick value stored since the switch.
void disable_world_picking() {
    if (!picking_on) return;
    picking_on = false;
    pick_value = 0;
}

void enable_world_picking() {
    if (picking_on) return;
    picking_on = true;
    pick_value = 0;
}

bool world_picking_enabled() {
    return picking_on;
}

int world_pick_value() {
    return pick_value;
}

// The value is stored whether picking is on or off. The next real switch clears it.
void set_world_pick_value(int value) {
    pick_value = value;
}

int audio_is_open() {
    return audio_open ? 1 : 0;
}

void shutdown_sdl() {
    // The loop variable is a reference to the array's pointer, so setting it to null clears the
    // entry itself. With the audio flag cleared as well, a second call frees and closes nothing
    // twice.
    for (SDL_Cursor *&cursor : cursors) {
        if (cursor) SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    shown_cursor = -1;
    if (audio_open) {
        Mix_CloseAudio();
        audio_open = false;
    }
    SDL_Quit();
}
