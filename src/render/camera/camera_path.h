// The camera keyframes and the per-frame path they become, and the recorder's state machine
// (the keys "i", "k", Shift+"k", "5", a camera mode chosen, a match restart). A keyframe
// holds the look-at target first, then the eye. Messages go to the chat as kind 4.
// Main-thread data.
#pragma once

struct game_state;

enum {
    CAMERA_KEY_SLOTS = 256,
    CAMERA_KEY_LAST_FRAME = 2048, // the last frame a keyframe may have
    CAMERA_PATH_FRAMES = 2048,    // path entries: frames 0..2047
};

enum camera_recording {
    CAMERA_REC_OFF = 0,
    CAMERA_REC_ARMED = 1,     // recording starts at the next restart
    CAMERA_REC_RECORDING = 2, // a keyframe every tenth frame
    CAMERA_REC_PLAYING = 3,   // the automatic camera plays the path
};

struct camera_key {
    int used;
    int frame; // 0..2048
    float target[3];
    float eye[3];
};

struct camera_path_entry {
    int used;
    float target[3];
    float eye[3];
};

// Stores a keyframe in the first slot that is free or holds the same frame: 0. A frame
// outside 0..2048 prints "invalid keyframe %i\n" to the standard error stream, and with 256
// keys of other frames nothing is stored: 1.
int set_camera_key(int frame, const float target[3], const float eye[3]);
int set_camera_key(int frame, const double target[3], const double eye[3]);
// Both tables zeroed.
void clear_camera_keys();
int has_camera_keys(); // 1 when slot 0 is in use
// Slot index (0..255): 0 when it is in use, with its frame, target and eye; else 1 and the
// outputs untouched.
int get_camera_key(int index, int *frame, double target[3], double eye[3]);
// Sorts the keys by frame and fills the path by cubic interpolation between them, the last
// key repeated where fewer than four are left.
void build_camera_path();
// The path entry of frame: 0 when it is in use (target and eye filled), 1 otherwise and for
// any frame outside 0..2047.
int get_camera_path_entry(int frame, float target[3], float eye[3]);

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
