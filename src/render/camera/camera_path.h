// The camera recorder's state machine (the keys "i", "k", Shift+"k", "5", a camera mode
// chosen, a match restart) over the keyframes and the path of camera_keys.h. Messages go to
// the chat as kind 4. Main-thread data.
#pragma once

#include "render/camera/camera_keys.h"

struct game_state;

const char *free_cam_state_text(int state); // "" for an unknown state
camera_recording get_camera_recording_state();
void set_camera_recording_state(camera_recording state);

// "i": keys cleared, armed; prints the state text and "keyframes cleared!".
void arm_camera_recording();
// Shift+"k": keys cleared, recording off; the free cameras take their angles from the eye
// and target; prints "keyframes cleared!".
void cancel_camera_recording();
// "k": a key at frame 0 first when there is none, then one at frame with the live camera;
// prints "keyframe saved!".
void save_camera_keyframe(int frame);
// "5": playback on (in mode 0) or off; prints the state text.
void toggle_camera_playback();
// A camera mode chosen by the keys (0..5): ends the playback and prints the mode's message;
// mode 0 is placed at once.
void choose_camera_mode(const game_state *g, int mode);
// A match restart: armed starts recording, recording ends in playback, keys restart the
// playback; without keys the recorder goes off.
void step_camera_recording();
