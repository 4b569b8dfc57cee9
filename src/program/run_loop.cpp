/*
 * Runs the program from the opening of the window to its shutdown. run_main_loop prepares the
 * window, the sounds and the graphics; run_passes then alternates process_events, which turns SDL
 * events into callbacks and camera moves, with finish_frame, which measures the time, draws and
 * swaps. Both halves share the drag flag, the animation state and the GUI manager, which may be
 * null and is tested before it is called. A non-zero result from either half ends the run as
 * failed, while stop_main_loop ends it normally.
 */
#include "program/run_loop.h"

#include "core/content/settings.h"
#include "core/state/game_state.h"
#include "gui/gui_manager.h"
#include "platform/options.h"
#include "platform/window/projection.h"
#include "platform/window/quit_signals.h"
#include "platform/window/window.h"
#include "program/command_line.h"
#include "program/player_controls.h"
#include "program/profile_start.h"
#include "program/program_objects.h"
#include "render/assets/world_shader_settings.h"
#include "render/camera/camera.h"
#include "render/camera/camera_path.h"
#include "render/pov_export.h"
#include "render/scene.h"
#include "render/views.h"
#include "script/script_hooks.h"
#include "sound/sound_effects.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr int FRAMERATE_30 = 30;
constexpr int PASS_MS_AT_30 = 32;
constexpr int PASS_MS_OTHERWISE = 16;
constexpr int LONGEST_FRAME_MS = 200;
constexpr int CHATCACHE_TEXTURE = 3;
constexpr double FIELD_OF_VIEW = 50;

// Modifier bits of SDL 1.2.
constexpr int MOD_SHIFT = KMOD_LSHIFT | KMOD_RSHIFT;     // 0x3
constexpr int MOD_CTRL = KMOD_LCTRL | KMOD_RCTRL;        // 0xC0
constexpr int MOD_NUM_LEFT_CTRL = KMOD_NUM | KMOD_LCTRL; // 0x1040

// The event types the mouse-button callback is given (SDL 1.2's numbers).
constexpr int EVENT_MOUSE_DOWN = SDL_MOUSEBUTTONDOWN; // 5
constexpr int EVENT_MOUSE_UP = SDL_MOUSEBUTTONUP;     // 6

const char *const ANIMATION_FILE = "raytrace/animation.pov";

// Tested between passes. Nothing in this file sets it back to 1, so a stop requested before the
// loop begins means that no pass runs.
int running = 1;
// The tick count at the end of the frame limiter of the previous pass, once there was one.
int32_t last_pass_ticks = 0;
// Tells the first pass from a later one, since 0 is also a possible tick count.
bool passed_once = false;
// 1 while the right button holds the input grab; mouse motion then turns the camera instead of
// picking.
int dragging = 0;
int animation_on = 0;
int animation_frames = 0;
GuiManager *gui_manager = nullptr;

// The GUI manager at the window's size: null when it could not be made.
GuiManager *create_gui_manager() {
    return new (std::nothrow)
        GuiManager(option_table[OPT_WIDTH].value, option_table[OPT_HEIGHT].value);
}

// Starts or ends the recording. The flag is taken back when the file cannot be opened, so the next
// toggle tries to start again rather than to finish a stream that never began.
void toggle_animation() {
    if (!animation_on) {
        animation_on = 1;
        animation_frames = 0;
        if (pov_begin_animation(ANIMATION_FILE) != 0) {
            print_ingame_message("Unable to open raytrace/animation.pov");
            animation_on = 0;
        } else {
            print_ingame_message("Saving frames to raytrace/animation.pov. Hit ctrl-F7 to stop.");
        }
        return;
    }
    // Cleared before the stream is closed, so no further frame is written even when closing fails.
    animation_on = 0;
    // The file is put in place only now: the count is reported once it is there.
    if (pov_end_animation() != 0) {
        print_ingame_message("Unable to write raytrace/animation.pov");
        return;
    }
    char line[64];
    std::snprintf(line, sizeof line, "Wrote %i animation frames", animation_frames);
    print_ingame_message(line);
}

// The callback gets the key first, and a consumed Ctrl+F7 does not toggle the recording.
void key_down(const SDL_KeyboardEvent &key, const main_callbacks *callbacks) {
    int consumed =
        callbacks->key ? callbacks->key(key.keysym.sym, key.keysym.unicode, key.keysym.mod, 1) : 0;
    if (!consumed && key.keysym.sym == SDLK_F7 && (key.keysym.mod & MOD_CTRL)) toggle_animation();
}

// Ctrl+Return on release switches the full screen; with Num Lock on only left Control with
// Return or keypad Enter does.
bool is_fullscreen_key(int symbol, int modifiers) {
    // The modifiers are compared whole, not masked, so Ctrl+Shift+Return does not match. Num Lock
    // adds its own bit, 0x1000 with left Control's 0x40 making 0x1040, which is why it needs the
    // second test.
    if (symbol == SDLK_RETURN && (modifiers == KMOD_RCTRL || modifiers == KMOD_LCTRL)) return true;
    return modifiers == MOD_NUM_LEFT_CTRL && (symbol == SDLK_RETURN || symbol == SDLK_KP_ENTER);
}

// A release that switches the full screen ends here and does not reach the callback, although the
// press of the same key did.
void key_up(const SDL_KeyboardEvent &key, const main_callbacks *callbacks) {
    if (is_fullscreen_key(key.keysym.sym, key.keysym.mod)) {
        toggle_fullscreen();
        return;
    }
    if (callbacks->key) callbacks->key(key.keysym.sym, key.keysym.unicode, key.keysym.mod, 0);
}

void pick_at(int kind, int click, int x, int y, const main_callbacks *callbacks) {
    double near_point[3];
    double far_point[3];
    unproject_ray(x, y, near_point, far_point);
    if (callbacks->pick) callbacks->pick(kind, click, near_point, far_point, x, y);
}

// A left click picks before the button callback hears of the press, so that callback already finds
// the new selection. Shift is passed on as the pick's kind.
void mouse_down(const SDL_MouseButtonEvent &button, const main_callbacks *callbacks) {
    if (button.button == SDL_BUTTON_LEFT) {
        pick_at(SDL_GetModState() & MOD_SHIFT, 1, button.x, button.y, callbacks);
    } else if (button.button == SDL_BUTTON_RIGHT) {
        dragging = 1;
        grab_input();
    }
    if (callbacks->mouse_button)
        callbacks->mouse_button(EVENT_MOUSE_DOWN, button.button, button.x, button.y);
}

void mouse_up(const SDL_MouseButtonEvent &button, const main_callbacks *callbacks) {
    if (callbacks->mouse_button)
        callbacks->mouse_button(EVENT_MOUSE_UP, button.button, button.x, button.y);
    // The drag flag is tested so that a release without a drag does not let go of a grab that was
    // not made here.
    if (dragging && (button.button == SDL_BUTTON_RIGHT || button.button == SDL_BUTTON_WHEELUP)) {
        release_input();
        dragging = 0;
    }
}

void mouse_motion(const SDL_MouseMotionEvent &motion, const main_callbacks *callbacks) {
    if (dragging) {
        int kind = (SDL_GetModState() & MOD_SHIFT) ? CAMERA_DRAG_SHIFT : CAMERA_DRAG_PLAIN;
        camera_drag(kind, motion.xrel, motion.yrel);
        return;
    }
    if (SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE) SDL_ShowCursor(SDL_ENABLE);
    // The state field is non-zero while any button is held. Such a move goes to the scripts' hook
    // and picks nothing; only a move with all buttons up is a hover.
    if (motion.state)
        hook_mouse_move(get_scripting(), motion.x, motion.y);
    else
        pick_at(0, 0, motion.x, motion.y, callbacks);
}

// Video is set up again only when the window comes back from being minimised and the noreload
// option is 0. A failure travels up through dispatch_event and ends the loop.
int application_state(const SDL_ActiveEvent &active) {
    if ((active.state & SDL_APPACTIVE) && active.gain && option_table[OPT_NORELOAD].value == 0)
        return reinit_video();
    return 0;
}

// The held camera keys: they end a keyframe playback, move the camera, and keep the hover
// mark of world picking under the mouse while the view moves.
void apply_held_input() {
    int keys = held_camera_keys();
    if (get_camera_recording_state() == CAMERA_REC_PLAYING) {
        // With no key held the playback keeps the camera. A held key ends the playback and moves
        // the camera in the same pass.
        if (!keys) return;
        set_camera_recording_state(CAMERA_REC_OFF);
    }
    camera_update_keys(keys);
    if (world_picking_enabled() && keys) {
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        double near_point[3];
        double far_point[3];
        unproject_ray(x, y, near_point, far_point);
        pick_body_part(0, 0, near_point, far_point);
    }
}

int32_t ticks_now() {
    return static_cast<int32_t>(SDL_GetTicks());
}

void limit_frame_rate() {
    int wait = frame_limiter_wait(passed_once ? &last_pass_ticks : nullptr, ticks_now(),
                                  option_table[OPT_FRAMERATE].value);
    if (wait > 0) SDL_Delay(static_cast<Uint32>(wait));
    // Read again after the delay, so the next pass is measured from the end of the wait and not
    // from its start.
    last_pass_ticks = ticks_now();
    passed_once = true;
}

// The GUI manager, the profile and the init callback, then passes while the running flag
// is set. 0 when the loop was stopped; 1 when a pass lost the window.
int run_passes(const main_callbacks *callbacks) {
    // Made before start_profile, which opens the first menu, and after the window exists.
    gui_manager = create_gui_manager();
    start_profile();
    if (callbacks->init) callbacks->init();
    while (running)
        if (process_events(callbacks) != 0 || finish_frame(callbacks) != 0) return 1;
    return 0;
}

} // namespace

// The steps depend on each other: the GL state needs the context that init_sdl makes. If init_sdl
// fails nothing else is undone here, but a later failure still passes through the whole teardown
// below.
int run_main_loop(const main_callbacks *callbacks) {
    option_table[OPT_CHATCACHE].value = CHATCACHE_TEXTURE;
    load_settings(command_line_mod());
    if (init_sdl(option_table[OPT_WIDTH].value, option_table[OPT_HEIGHT].value) != 0) return 1;
    if (audio_is_open()) load_sounds();
    init_gl_state();
    apply_world_preset();
    int failed = init_graphics();
    if (!failed) failed = run_passes(callbacks);
    // A run without a window leaves the settings file as it was, so that the options it
    // failed with do not come back at the next start.
    if (!failed) save_settings(get_settings_store());
    free_graphics();
    // The sounds go before the audio device closes with SDL.
    if (audio_is_open()) free_sounds();
    shutdown_sdl();
    delete gui_manager;
    gui_manager = nullptr;
    return failed;
}

int process_events(const main_callbacks *callbacks) {
    // The wait comes before the polling, so events that arrive during it are still handled in this
    // pass.
    if (option_table[OPT_FIXEDFRAMERATE].value) limit_frame_rate();
    SDL_Event event;
    while (poll_event(&event)) {
        if (gui_manager && (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP))
            gui_manager->takeQueuedKeys();
        if (dispatch_event(&event, callbacks) != 0) return 1;
        // The GUI gets each event after the callbacks. The pointer is tested again because
        // recreate_gui_manager can replace it or leave it null.
        if (gui_manager) gui_manager->pushInput(event);
    }
    apply_held_input();
    return 0;
}

// Only an activation event can give a non-zero result; a quit just clears the running flag and
// returns 0.
int dispatch_event(const SDL_Event *event, const main_callbacks *callbacks) {
    switch (event->type) {
    case SDL_QUIT:
        stop_main_loop();
        break;
    case SDL_KEYDOWN:
        key_down(event->key, callbacks);
        break;
    case SDL_KEYUP:
        key_up(event->key, callbacks);
        break;
    case SDL_MOUSEBUTTONDOWN:
        mouse_down(event->button, callbacks);
        break;
    case SDL_MOUSEBUTTONUP:
        mouse_up(event->button, callbacks);
        break;
    case SDL_MOUSEMOTION:
        mouse_motion(event->motion, callbacks);
        break;
    case SDL_ACTIVEEVENT:
        return application_state(event->active);
    default:
        break;
    }
    return 0;
}

// Gives the milliseconds still missing from the shortest pass. At framerate 30 that is 32, so 10
// elapsed gives a wait of 22 and 40 gives 0; any other framerate uses 16. A null previous count,
// the first pass, does not wait.
int frame_limiter_wait(const int32_t *previous_ticks, int32_t now, int framerate) {
    if (!previous_ticks) return 0;
    int minimum = framerate == FRAMERATE_30 ? PASS_MS_AT_30 : PASS_MS_OTHERWISE;
    // Ticks wrap after 49 days; the difference of the two stays right across the wrap.
    int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(*previous_ticks));
    return elapsed >= 0 && elapsed < minimum ? minimum - elapsed : 0;
}

// The time is measured before drawing, so the frame uses the fresh value. The GUI is drawn over
// the scene and before the swap, or it would miss this frame.
int finish_frame(const main_callbacks *callbacks) {
    update_frame_delta();
    render_frame(option_table[OPT_WIDTH].value, option_table[OPT_HEIGHT].value, callbacks->frame,
                 0);
    if (gui_manager) gui_manager->logicAndDraw();
    SDL_GL_SwapBuffers();
    // Incremented before the write, so frames are numbered from 1 and the last number equals the
    // count reported at the end.
    if (animation_on) pov_write_frame_case(++animation_frames);
    update_fps_caption();
    // A resize waits until the frame is complete, so the size does not change in the middle of
    // drawing.
    return apply_pending_resize() == RESIZE_FAILED ? 1 : 0;
}

// Keeps the result within 1 to 200: 16 stays 16, while 0, -5 and 350 all give 200.
int clamp_frame_time(int milliseconds) {
    return milliseconds <= 0 || milliseconds > LONGEST_FRAME_MS ? LONGEST_FRAME_MS : milliseconds;
}

void update_frame_delta() {
    game_state *game = get_game_state();
    int32_t now = static_cast<int32_t>(SDL_GetTicks());
    // Subtracting as unsigned values keeps the difference right when the tick count wraps. A long
    // pause is cut to 200 by the clamp, so the game does not jump by the whole gap.
    int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(game->last_ticks));
    game->frame_time = clamp_frame_time(elapsed);
    game->last_ticks = now;
}

// Needs a current GL context. The blend function is chosen here, but blending itself is not
// switched on.
void init_gl_state() {
    glViewport(0, 0, option_table[OPT_WIDTH].value, option_table[OPT_HEIGHT].value);
    glClearAccum(1, 1, 1, 0);
    glClearDepth(1);
    glDepthFunc(GL_LESS);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    set_perspective(FIELD_OF_VIEW);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLfloat ambient[] = {0, 0, 0, 1};
    const GLfloat white[] = {1, 1, 1, 1};
    // A negative diffuse colour makes the second light take brightness away from the surfaces that
    // face it.
    const GLfloat negative[] = {-1, -1, -1, 1};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, negative);
    glLightfv(GL_LIGHT1, GL_SPECULAR, white);
}

// Takes effect at the loop's next test, so the current pass still handles its remaining events and
// draws its frame.
void stop_main_loop() {
    running = 0;
}

void end_camera_drag() {
    release_input();
    dragging = 0;
}

// The old manager is deleted before the new one is made from the current size options, so pointers
// to it or its parts must not be kept across this call. If the allocation fails, the loop goes on
// without a GUI.
void recreate_gui_manager() {
    delete gui_manager;
    gui_manager = create_gui_manager();
}

void quit_main_loop() {
    stop_main_loop();
}

// Only flips the option and asks for a resize to the same size; the window itself changes when
// finish_frame applies the pending request.
void toggle_fullscreen() {
    option_table[OPT_FULLSCREEN].value = option_table[OPT_FULLSCREEN].value ? 0 : 1;
    request_resize(option_table[OPT_WIDTH].value, option_table[OPT_HEIGHT].value);
}

int parse_video_options(int argc, const char *const *argv, int, int,
                        const main_callbacks *callbacks) {
    set_clear_color(1, 1, 1);
    set_texture_flag(0);
    set_shadow_flag(0);
    // Starts at 1 because argv[0] is the program's name. An unknown argument is passed over
    // without an error.
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        if (!std::strcmp(argument, "-notex"))
            set_texture_flag(0);
        else if (!std::strcmp(argument, "-noshadow") || !std::strcmp(argument, "-noshadows"))
            set_shadow_flag(0);
        // "-full" and "-pause" are accepted as they are.
    }
    return run_main_loop(callbacks);
}
