/*
 * Drives the camera recorder by changing one state, held in the camera's global record, and
 * reporting the changes in the chat. A match restart moves it from armed to recording and from
 * recording to playback, while the other commands arm, cancel, save keys or toggle playback.
 * Playback runs in the default camera mode, so both ways of starting it select that mode.
 */
#include "render/camera/camera_path.h"

#include "core/state/message_kinds.h"
#include "core/state/seams.h"
#include "render/camera/camera.h"

namespace {

// Indexed by camera_recording, so the order must follow that enum.
const char *const STATE_TEXTS[] = {"free-cam disabled", "recording will start next rewind",
                                   "recording camera movements", "playing camera movements"};

// Indexed by modes 0 to 5. The shop mode has no text, and choose_camera_mode returns before
// looking one up for it.
const char *const MODE_MESSAGES[] = {
    "Default Camera enabled",
    "Vamu Camera enabled",
    "Uke Camera enabled",
    "Free Camera enabled, use W/S/A/D/Q/E + SHIFT to control",
    "Free Orbital Camera enabled, use W/S/A/D/Q/E + SHIFT to control",
    "Free Orbital Camera enabled, use W/S/A/D/Q/E + SHIFT to control",
};

void say(const char *text) {
    core_hud.print_message(text, MSG_INGAME);
}

void say_state() {
    say(free_cam_state_text(get_camera_recording_state()));
}

void start_playback() {
    build_camera_path();
    set_camera_recording_state(CAMERA_REC_PLAYING);
    set_camera_mode(CAMERA_MODE_DEFAULT);
}

} // namespace

const char *free_cam_state_text(int state) {
    return state >= CAMERA_REC_OFF && state <= CAMERA_REC_PLAYING ? STATE_TEXTS[state] : "";
}

camera_recording get_camera_recording_state() {
    return get_camera_state()->recording_state;
}

void set_camera_recording_state(camera_recording state) {
    get_camera_state()->recording_state = state;
}

void arm_camera_recording() {
    clear_camera_keys();
    set_camera_recording_state(CAMERA_REC_ARMED);
    say_state();
    say("keyframes cleared!");
}

void cancel_camera_recording() {
    clear_camera_keys();
    set_camera_recording_state(CAMERA_REC_OFF);
    int mode = get_camera_mode();
    // The target is set to itself: the camera stays where it is, and the call serves to bring the
    // angles in line with the present eye and target.
    if (mode >= CAMERA_MODE_FREE && mode <= CAMERA_MODE_ORBITAL_2)
        set_camera_target(get_camera_target());
    say("keyframes cleared!");
}

void save_camera_keyframe(int frame) {
    // A first save at frame 50 stores the same view at 0 and 50, so the path begins at frame 0. A
    // first save at frame 0 writes the same slot twice.
    if (!has_camera_keys()) set_camera_key(0, get_camera_target(), get_camera_pos());
    set_camera_key(frame, get_camera_target(), get_camera_pos());
    say("keyframe saved!");
}

void toggle_camera_playback() {
    if (get_camera_recording_state() == CAMERA_REC_PLAYING) {
        set_camera_recording_state(CAMERA_REC_OFF);
    } else {
        // Plays the path as last built; step_camera_recording is where it is rebuilt.
        set_camera_recording_state(CAMERA_REC_PLAYING);
        set_camera_mode(CAMERA_MODE_DEFAULT);
    }
    say_state();
}

void choose_camera_mode(const game_state *g, int mode) {
    if (mode < CAMERA_MODE_DEFAULT || mode > CAMERA_MODE_ORBITAL_2) return;
    set_camera_mode(mode);
    // Playback ends before the placement below, so mode 0 is framed automatically instead of from
    // the path.
    if (get_camera_recording_state() == CAMERA_REC_PLAYING)
        set_camera_recording_state(CAMERA_REC_OFF);
    say(MODE_MESSAGES[mode]);
    if (mode == CAMERA_MODE_DEFAULT) update_auto_camera(g, AUTO_CAMERA_SMOOTHING);
}

void step_camera_recording() {
    switch (get_camera_recording_state()) {
    case CAMERA_REC_ARMED:
        set_camera_recording_state(CAMERA_REC_RECORDING);
        say("recording has started");
        break;
    case CAMERA_REC_RECORDING:
        start_playback();
        say("recording is complete");
        break;
    default:
        // Reached when the recorder is off or already playing.
        if (!has_camera_keys()) {
            set_camera_recording_state(CAMERA_REC_OFF);
        } else if (get_camera_recording_state() == CAMERA_REC_OFF) {
            start_playback();
            say("viewing with keyframes");
        } else {
            // Already playing: the rebuild takes in keys saved since the last one, and no message
            // is printed.
            build_camera_path();
        }
        break;
    }
}
