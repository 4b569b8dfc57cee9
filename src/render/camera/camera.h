// The camera of the 3D view: one eye and one look-at target that the scene hands to gluLookAt
// every frame, placed by one of seven modes. Angles are in degrees. The state is one global
// record; everything here needs no window (screen positions come through the camera's
// import below). The modes' vocabulary stays here: the core asks only whether the automatic
// camera is on, and the program hands over held keys and drags for the mode to take.
// Main-thread data.
#pragma once

#include "render/camera/camera_keys.h"

struct game_state;

enum camera_mode_id {
    CAMERA_MODE_DEFAULT = 0,   // automatic framing, orbit, zoom and height keys
    CAMERA_MODE_FIGHTER_0 = 1, // from fighter 0's head towards fighter 1's
    CAMERA_MODE_FIGHTER_1 = 2, // from fighter 1's head towards fighter 0's
    CAMERA_MODE_FREE = 3,      // keys move the eye; the target one unit ahead
    CAMERA_MODE_ORBITAL = 4,   // keys move the target; the eye on a sphere around it
    CAMERA_MODE_ORBITAL_2 = 5, // the same as 4
    CAMERA_MODE_SHOP = 6,      // the customisation shop's preview
    CAMERA_MODE_COUNT = 7
};

// The right-button drags: plain, or with Shift held.
enum camera_drag_kind {
    CAMERA_DRAG_PLAIN = 1,
    CAMERA_DRAG_SHIFT = 2,
};

// The held camera keys as bits: W (keypad 8, up), S (keypad 2, down), A (keypad 4, left),
// D (keypad 6, right), Q, E; with Shift held the same keys give the SHIFT bits instead.
enum camera_key_bit {
    CAMKEY_W = 1,
    CAMKEY_S = 2,
    CAMKEY_A = 4,
    CAMKEY_D = 8,
    CAMKEY_Q = 16,
    CAMKEY_E = 32,
    CAMKEY_SHIFT_W = 64,
    CAMKEY_SHIFT_S = 128,
    CAMKEY_SHIFT_A = 256,
    CAMKEY_SHIFT_D = 512,
    CAMKEY_SHIFT_Q = 1024,
    CAMKEY_SHIFT_E = 2048,
};

struct camera_state {
    float eye[3];
    float target[3];
    float azimuth;   // kept in 0..360 by the updates
    float elevation; // kept in -80..80 by the updates
    float distance;  // orbit distance from the target
    float camera_height;
    float height_offset;           // added to the camera height
    float view[3], side[3], up[3]; // unit vectors of the free camera
    // The key velocities: forward is also the zoom, pitch also the height.
    float yaw_velocity, forward_velocity, pitch_velocity, up_velocity, side_velocity;
    float shop_focus[2];
    float shop_spread; // tangent of the shop camera's angle
    camera_mode_id mode;
    camera_recording recording_state;
    double previous_focus[3];           // the smoothed focus point of mode 0
    float zoom_velocity, auto_distance; // the smart zoom of mode 0
    int auto_distance_taken;            // 1 once the automatic distance took the distance
    unsigned char reset_request;        // set by reset_auto_camera
};

camera_state *get_camera_state();
// Every field to its start value (eye and target at the origin, distance 4, camera height
// 2.1, mode 0, recording off) and no keyframes.
void reset_camera();

// The camera's import: what it needs from the window and the scripts above it, one table
// handed over once. Every slot is always callable.
struct camera_import_seam {
    // The scripts' "camera" hook: non-zero takes the camera over for the frame. Default 0.
    int (*camera_hook)();
    // The world point in window pixels (x, y from the top, depth); non-zero when it projects.
    // Default: nothing projects.
    int (*project_to_screen)(double x, double y, double z, double out[3]);
};

extern camera_import_seam camera_import;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_camera_import(const camera_import_seam *table);

// Placement primitives. The orbit placement: eye = target + distance (cos az, sin az) in x
// and y, eye z = height offset + camera height.
void camera_apply_orbit();
// The target := target, then the orbit placement.
void camera_orbit_target(const float target[3]);
void camera_orbit_target(const double target[3]);
// The eye := eye, and its z becomes the camera height.
void set_camera_pos_height(const float eye[3]);
float *get_camera_pos();
float *get_camera_target();
// The live target and eye as doubles.
void get_camera(double target[3], double eye[3]);
// The target (or the eye) := the point; the azimuth and elevation follow the direction from
// eye to target (kept as they were when the two points meet).
void set_camera_target(const float target[3]);
void place_camera(const float eye[3]);
// The azimuth from the target towards the eye (kept when the eye is straight above or below
// it); camera height 1.69, height offset 0; the orbit placement.
void camera_sync_angles();
void camera_set_angles(int azimuth, float height_offset, float distance);
void camera_set_distance(float distance);
// The point distance from the eye towards the target (the eye itself when they meet).
void camera_point_ahead(float distance, float out[3]);
// The horizontal unit vector to the right of the view, cached in the state; the cached one
// when the view is vertical.
void get_camera_side(float out[3]);

camera_mode_id get_camera_mode();
// The mode alone (the shop scene and the scripts); an out-of-range mode is ignored.
void set_camera_mode(int mode);
// 1 while the mode is the automatic camera (CAMERA_MODE_DEFAULT), else 0.
int auto_camera_on();

// The largest and smallest window x and y of every body of the active fighters, starting from
// 0 (largest) and 10000000 (smallest); points that do not project are left out.
void get_fighters_screen_extent(double *max_x, double *min_x, double *max_y, double *min_y);

// The per-drawn-frame placement by the mode; smoothing 0..1 eases the automatic framing
// (the option "smoothcam" 0 turns it off). Plays the keyframe path while it plays.
void update_auto_camera(const game_state *g, float smoothing);
// The easing of the automatic framing the game uses.
constexpr float AUTO_CAMERA_SMOOTHING = 0.97f;
// The automatic camera from azimuth at the default distance (0.014 x dojo size for dojos
// between 400 and 691), height offset 1, and a smart-zoom reset; then placed at once.
void reset_auto_camera(const game_state *g, float azimuth, float default_distance);
// The same at distance 4.5.
void reset_auto_camera_default(const game_state *g, float azimuth);

// The held-key update of one frame for the current mode (bits: camera_key_bit): the
// automatic, free, orbital (both) and shop cameras move; the head views take no keys.
void camera_update_keys(int keys);
// A right-button drag (kind: camera_drag_kind; dx, dy the relative mouse motion) for the
// current mode, with the same modes as the keys.
void camera_drag(int kind, int dx, int dy);
// The same for one mode each, whatever the current mode.
void camera_update_default(int keys);
void camera_update_free(int keys);
void camera_update_orbital(int keys);
void camera_update_shop(int keys);
void camera_drag_default(int kind, int dx, int dy);
void camera_drag_free(int dx, int dy);
void camera_drag_orbital(int kind, int dx, int dy);
void camera_drag_shop(int kind, int dx, int dy);

// The shop camera beside fighter 0, turned by angle degrees to the side.
void init_shop_camera(float angle);
