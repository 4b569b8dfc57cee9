// The camera keyframes and the per-frame path they become, and the states of the recorder
// that makes and plays them (camera_path.h). A keyframe holds the look-at target first, then
// the eye. Main-thread data.
#pragma once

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
