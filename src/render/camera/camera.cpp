/*
 * Keeps a single camera state and works out the eye and target points from it. Key and drag
 * handlers change angles, distances and velocities for the current mode, and update_auto_camera
 * then places the camera by that mode, unless the import hook or a recorded path takes over. The
 * default and head views use camera_apply_orbit, where azimuth runs from +x towards +y and points
 * from target to eye. The free and orbital views measure it from +y towards +x along the line of
 * sight. Some handlers leave the placing to the next update, so eye and target can lag behind the
 * angles until then.
 */
#include "render/camera/camera.h"

#include "platform/seam_table.h"

#include "core/base/float_copy.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/record/world_snapshots.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "platform/options.h"
#include "render/camera/camera_keys.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Multiplying by this turns degrees into radians, dividing turns radians into degrees; the state
// keeps its angles in degrees.
constexpr float DEG = 3.14159265358979323846f / 180.0f;
// Stopping short of 90 keeps the horizontal part of the view above zero (cos 80 is about 0.17), so
// place_free can still take a side vector from it.
constexpr float ELEVATION_LIMIT = 80.0f;
constexpr float DEFAULT_HEIGHT_MIN = -1.0f, DEFAULT_HEIGHT_MAX = 2.5f;
constexpr float DEFAULT_DISTANCE_MIN = 0.3f;
constexpr float ORBITAL_DISTANCE_MIN = 0.5f, ORBITAL_DISTANCE_MAX = 15.0f;
constexpr float SHOP_DISTANCE_MIN = 2.0f, SHOP_DISTANCE_MAX = 15.0f;
constexpr float EYE_FLOOR = 0.3f;
// Slightly above EYE_FLOOR, so that an eye put back at this height does not fail the same floor
// test again through rounding.
constexpr float ORBITAL_EYE_LIFT = 0.31f;
constexpr float FOCUS_MIN_HEIGHT = 1.1f;
constexpr double FAR_APART = 7.0;
constexpr double EXTENT_START_MIN = 10000000.0;

// Whatever is not set here starts at zero, the velocities, the height offset and the pending
// requests included.
camera_state start_camera() {
    camera_state start{};
    start.distance = 4.0f;
    start.camera_height = 2.1f;
    return start;
}

camera_state camera = start_camera();

// Without the scripts and the window the camera keeps its own way and nothing projects.
const camera_import_seam import_defaults = {
    .camera_hook = answer_slot<0>,
    .project_to_screen = answer_slot<0>,
};

// std::fmod keeps the sign of its first argument, so a negative remainder needs one more turn:
// -390 gives -30, then 330.
float wrap_degrees(float a) {
    a = std::fmod(a, 360.0f);
    return a < 0 ? a + 360.0f : a;
}

float clamp_elevation(float e) {
    return std::clamp(e, -ELEVATION_LIMIT, ELEVATION_LIMIT);
}

// The velocity a pair of opposite keys gives: both held 0, one its value, none unchanged.
float key_pair(int keys, int negative, int positive, float negative_value, float positive_value,
               float current) {
    bool n = (keys & negative) != 0;
    bool p = (keys & positive) != 0;
    if (n && p) return 0;
    if (n) return negative_value;
    if (p) return positive_value;
    // Passing the old velocity through lets the camera glide to a stop, because the update
    // functions shrink it after each move.
    return current;
}

// 2 when the simulation runs at 30 frames a second (each drawn frame stands for two), else 1.
float frame_step() {
    return option_table[OPT_FRAMERATE].value == 30 ? 2.0f : 1.0f;
}

void copy3(float out[3], const float in[3]) {
    for (int i = 0; i < 3; ++i) out[i] = in[i];
}

// Unit (x, y, z) into out; a zero vector leaves out as it was.
void normalize_into(float out[3], float x, float y, float z) {
    float length = std::sqrt(x * x + y * y + z * z);
    // An overflowed or NaN length is refused too, so a stored side or up vector keeps its last
    // good direction.
    if (length == 0 || !std::isfinite(length)) return;
    out[0] = x / length;
    out[1] = y / length;
    out[2] = z / length;
}

// The azimuth and elevation of the direction from eye to target; kept when the points meet.
void derive_angles() {
    float d[3];
    for (int i = 0; i < 3; ++i) d[i] = camera.target[i] - camera.eye[i];
    float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length == 0 || !std::isfinite(length)) return;
    // Measured from +y towards +x, in -90..270 degrees (the half turn added for a view
    // towards -y).
    if (d[0] != 0 || d[1] != 0) {
        // atan2 gives -180..180, and only the part below -90 is shifted: a direction of (-1, -1)
        // gives -135 and is stored as 225. A vertical view has no azimuth and skips this, keeping
        // the old one.
        float azimuth = std::atan2(d[0], d[1]) / DEG;
        camera.azimuth = azimuth < -90 ? azimuth + 360 : azimuth;
    }
    // Rounding can push the quotient just past 1, where asin would return NaN; the clamp prevents
    // that.
    camera.elevation = std::asin(std::clamp(d[2] / length, -1.0f, 1.0f)) / DEG;
}

// Returns out, or null with out untouched when the slot or the body does not exist. The body index
// is not checked, so callers must stay within the bodies array.
const float *body_position(int player, int body, float out[3]) {
    player_slot *slot = get_player(player);
    if (!slot || !slot->bodies[body]) return nullptr;
    const dReal *p = dBodyGetPosition(slot->bodies[body]);
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(p[i]);
    return out;
}

// The fighters taking part: slots below the player count that have been built.
int active_fighters(const game_state *g) {
    return std::min(
        {g->players, static_cast<int32_t>(FIGHTER_COUNT), static_cast<int32_t>(get_slots_built())});
}

// The mean position of body over the active fighters: 0 when there is one.
int mean_body_position(const game_state *g, int body, double out[3]) {
    double sum[3] = {0, 0, 0};
    int count = 0;
    float p[3];
    for (int i = 0; i < active_fighters(g); ++i) {
        // A fighter without this body is left out of both the sum and the divisor. If none has it,
        // the function returns 1 and out keeps what the caller put there.
        if (!body_position(i, body, p)) continue;
        for (int k = 0; k < 3; ++k) sum[k] += p[k];
        ++count;
    }
    if (count == 0) return 1;
    for (int k = 0; k < 3; ++k) out[k] = sum[k] / count;
    return 0;
}

// The fighter the automatic camera follows, or -1.
int focus_fighter(const game_state *g) {
    const play_context *ctx = get_play_context();
    // An online client without a slot of its own follows nobody, which sends fighters_focus to the
    // mean of the active fighters.
    if (is_online() && ctx->own_slot == -1) return -1;
    int f = ctx->selected_fighter;
    return f >= 0 && f < active_fighters(g) ? f : -1;
}

// The focus point of mode 0: 0 when the fighters gave one.
int fighters_focus(const game_state *g, double f[3]) {
    constexpr int HIPS = 3, CHEST = 2;
    int focus = focus_fighter(g);
    if (focus < 0) return mean_body_position(g, HIPS, f);
    float p[3];
    if (is_online()) {
        if (!body_position(focus, CHEST, p)) return 1;
        for (int k = 0; k < 3; ++k) f[k] = p[k];
        return 0;
    }
    float a[3], b[3];
    double apart = 0;
    // Only slots 0 and 1 are measured, however many fighters there are. If either chest is
    // missing, apart stays 0 and the mean is used.
    if (body_position(0, CHEST, a) && body_position(1, CHEST, b))
        apart = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                          (a[2] - b[2]) * (a[2] - b[2]));
    if (apart > FAR_APART && body_position(focus, CHEST, p)) {
        for (int k = 0; k < 3; ++k) f[k] = p[k];
        return 0;
    }
    return mean_body_position(g, CHEST, f);
}

// The zoom velocity from how far the fighters reach out from the screen centre.
void smart_zoom_velocity() {
    int w = option_table[OPT_WIDTH].value;
    int h = option_table[OPT_HEIGHT].value;
    double max_x, min_x, max_y, min_y;
    get_fighters_screen_extent(&max_x, &min_x, &max_y, &min_y);
    // The larger distance of the two edges from the centre counts, so a pair standing off to one
    // side widens the view as much as a pair spread evenly.
    double ex = std::max(std::fabs(max_x - w / 2), std::fabs(min_x - w / 2));
    double ey = std::max(std::fabs(max_y - h / 2), std::fabs(min_y - h / 2));
    float &v = camera.zoom_velocity;
    // Positive velocity moves the camera away. The limits scale with the window: at a width of
    // 800, an extent of 300 only brakes an inward zoom, 400 adds 0.003 outward and 460 adds 0.005.
    // The max with 0 drops any inward speed left at the two outer limits. Height is looked at only
    // while the width is within its limit.
    if (ex > w * 280 / 800) {
        if (v < 0) v += 0.005f;
        if (ex > w * 450 / 800)
            v = std::max(v, 0.0f) + 0.005f;
        else if (ex > w * 380 / 800)
            v = std::max(v, 0.0f) + 0.003f;
    } else if (ey > h * 170 / 600) {
        if (v < 0) v += 0.005f;
        if (ey > h * 350 / 600)
            v = std::max(v, 0.0f) + 0.005f;
        else if (ey > h * 250 / 600)
            v = std::max(v, 0.0f) + 0.003f;
    } else if (ex >= w * 180 / 800 || ey >= h * 110 / 600) {
        // The band between the limits damps the velocity instead of steering it, which keeps the
        // zoom from swinging between in and out.
        v *= 0.6f;
    } else {
        v -= 0.005f;
    }
}

// Integrates the zoom velocity into auto_distance and hands the result to the camera's distance,
// so a distance set elsewhere is overwritten while this runs. Inward speed is capped at 0.1 a
// call; at the nearest distance the velocity is cleared so that it does not build up against the
// stop.
void smart_zoom() {
    smart_zoom_velocity();
    float &v = camera.zoom_velocity;
    v = std::max(v, -0.1f);
    camera.auto_distance += v;
    if (camera.auto_distance < 0.1f) {
        camera.auto_distance = 0.1f;
        v = 0;
    }
    // A reset replaces the distance just computed, and the request is used up here. The division
    // is between integers: a dojosize of 500 gives 2 + 6.5 = 8.5, and sizes up to 100 give 5.
    if (camera.reset_request) {
        camera.reset_request = 0;
        int n = std::abs(get_live_rules()->dojosize);
        camera.auto_distance = n < 101 ? 5.0f : n / 200 + 6.5f;
        v = 0;
    }
    camera_set_distance(camera.auto_distance);
}

void place_default(const game_state *g, float smoothing) {
    double f[3] = {0, 0, 0};
    // When no fighter gives a focus, f is still zero from its initialiser; during snapshot
    // playback its height is raised to 2.1.
    if (fighters_focus(g, f) != 0 && snapshot_playback_on()) f[2] = 2.1;
    // Smoothing is the share of the way held back: from 0 towards 10 with 0.75, the focus moves to
    // 2.5. At 0 it jumps straight to the new point.
    if (smoothing != 0)
        for (int k = 0; k < 3; ++k) f[k] -= (f[k] - camera.previous_focus[k]) * smoothing;
    // Stored even without smoothing, so that switching it on later starts from the latest focus
    // and not from an old one.
    for (int k = 0; k < 3; ++k) camera.previous_focus[k] = f[k];
    // The smart zoom starts from the distance in force at the first placement; the flag keeps
    // later placements from overwriting its running value.
    if (!camera.auto_distance_taken) {
        camera.auto_distance = camera.distance;
        camera.auto_distance_taken = 1;
    }
    if (option_table[OPT_SMARTCAM].value && get_play_context()->replay_mode != REPLAY_OFF)
        smart_zoom();
    // Height and target must both be set before camera_apply_orbit, which computes the eye from
    // them. The eye height follows the unlowered focus, while the target sits 0.5 below it.
    camera.camera_height = std::max(static_cast<float>(f[2]), FOCUS_MIN_HEIGHT);
    camera.target[0] = static_cast<float>(f[0]);
    camera.target[1] = static_cast<float>(f[1]);
    camera.target[2] = static_cast<float>(f[2] - 0.5);
    camera_apply_orbit();
}

// Mode 1 and 2: from one fighter's head towards the other's.
void place_head_view(int from, int to) {
    constexpr int HEAD = 0;
    float eye[3], target[3];
    if (!body_position(from, HEAD, eye) || !body_position(to, HEAD, target)) return;
    // The order matters: camera_orbit_target also computes an orbit eye, which
    // set_camera_pos_height then replaces with the head's position. If either head is missing, the
    // camera stays where it was.
    camera_orbit_target(target);
    set_camera_pos_height(eye);
}

// The free camera's frame from its angles; the eye stays above the floor.
void place_free() {
    camera.eye[2] = std::max(camera.eye[2], EYE_FLOOR);
    float az = camera.azimuth * DEG, el = camera.elevation * DEG;
    float *view = camera.view;
    view[0] = std::cos(el) * std::sin(az);
    view[1] = std::cos(el) * std::cos(az);
    view[2] = std::sin(el);
    for (int k = 0; k < 3; ++k) camera.target[k] = camera.eye[k] + view[k];
    // At azimuth 0 and elevation 0 the view is (0, 1, 0), the side (1, 0, 0) and the up vector,
    // view cross side, comes out as (0, 0, -1). A positive up_velocity therefore lowers the free
    // camera, and Q, which gives -1, raises it.
    normalize_into(camera.side, view[1], -view[0], 0);
    const float *s = camera.side;
    normalize_into(camera.up, view[1] * s[2] - view[2] * s[1], view[2] * s[0] - view[0] * s[2],
                   view[0] * s[1] - view[1] * s[0]);
}

// Steps back from the target along the line of sight, leaving the target fixed. A positive
// elevation looks upwards, so it puts the eye below the target.
void place_orbital() {
    float az = camera.azimuth * DEG, el = camera.elevation * DEG;
    camera.eye[0] = camera.target[0] - camera.distance * std::cos(el) * std::sin(az);
    camera.eye[1] = camera.target[1] - camera.distance * std::cos(el) * std::cos(az);
    camera.eye[2] = camera.target[2] - camera.distance * std::sin(el);
}

// Circles the eye round shop_focus and looks past it: the target is moved sideways, at right
// angles to the line from focus to eye. The shift grows with the distance (spread 0.2 at distance
// 5 gives 1), so the fighter keeps its place off centre while zooming. Target and eye share one
// height, so the view is level.
void place_shop() {
    float az = camera.azimuth * DEG;
    float r = camera.distance * std::cos(camera.elevation * DEG);
    camera.eye[0] = camera.shop_focus[0] + r * std::sin(az);
    camera.eye[1] = camera.shop_focus[1] + r * std::cos(az);
    camera.eye[2] = camera.height_offset + camera.camera_height;
    float m = camera.shop_spread * camera.distance;
    camera.target[0] = camera.shop_focus[0] + m * std::sin(az + 90 * DEG);
    camera.target[1] = camera.shop_focus[1] + m * std::cos(az + 90 * DEG);
    camera.target[2] = camera.eye[2];
}

// The shop's easing near the limits: direction < 0 zooms in (or lowers), > 0 out (or raises).
float shop_zoom_easing(float direction) {
    // Full speed from one unit or more before the limit, then slower in proportion: zooming in at
    // distance 2.5 gives 0.5, and 0 at the limit itself.
    if (direction < 0) return std::min(1.0f, camera.distance - SHOP_DISTANCE_MIN);
    if (direction > 0) return std::min(1.0f, SHOP_DISTANCE_MAX - camera.distance);
    return 1;
}

// The bounds are for height_offset, not for the eye. With a camera_height of 2.1 they are -1.8 and
// 1.6, which puts the eye between 0.3 and 3.7.
float shop_height_low() {
    return 0.3f - camera.camera_height;
}
float shop_height_high() {
    return camera.camera_height - 0.5f;
}

// The room left towards the limit the height moves to, at most 1 and never negative (a
// negative factor would turn the movement round).
float shop_height_easing(float direction) {
    float room = 1;
    if (direction < 0) room = camera.height_offset - shop_height_low();
    if (direction > 0) room = shop_height_high() - camera.height_offset;
    return std::clamp(room, 0.0f, 1.0f);
}

// An eye below 0.4 leaves the range empty: the offset then takes its upper limit.
void clamp_shop_height() {
    // std::clamp is undefined when the lower bound exceeds the upper one, so the bounds are
    // applied one after the other, the upper last.
    camera.height_offset =
        std::min(std::max(camera.height_offset, shop_height_low()), shop_height_high());
}

} // namespace

SEAM_TABLE(camera_import_seam, camera_import, import_defaults);

// Hands out the live state, so writes through the pointer take effect without any clamping or new
// placement.
camera_state *get_camera_state() {
    return &camera;
}

// The fresh state also clears auto_distance_taken, so the next default placement starts the smart
// zoom from the start distance again.
void reset_camera() {
    camera = start_camera();
    clear_camera_keys();
}

// Puts the eye on a horizontal circle round the target. Its height comes from camera_height and
// height_offset alone, not from the target: azimuth 90, distance 4, target (1, 0, 1) and
// camera_height 2.1 with no offset give the eye (1, 4, 2.1).
void camera_apply_orbit() {
    float az = camera.azimuth * DEG;
    camera.eye[0] = camera.target[0] + camera.distance * std::cos(az);
    camera.eye[1] = camera.target[1] + camera.distance * std::sin(az);
    camera.eye[2] = camera.height_offset + camera.camera_height;
}

void camera_orbit_target(const float target[3]) {
    copy3(camera.target, target);
    camera_apply_orbit();
}

void camera_orbit_target(const double target[3]) {
    camera_orbit_target(floats<3>(target).v);
}

// The height is stored as well because camera_apply_orbit rebuilds the eye's z from camera_height
// and would otherwise bring back the old one.
void set_camera_pos_height(const float eye[3]) {
    copy3(camera.eye, eye);
    camera.camera_height = eye[2];
}

// The pointer is to the live eye; writing through it does not update the angles as place_camera
// does.
float *get_camera_pos() {
    return camera.eye;
}

float *get_camera_target() {
    return camera.target;
}

void get_camera(double target[3], double eye[3]) {
    for (int k = 0; k < 3; ++k) {
        target[k] = camera.target[k];
        eye[k] = camera.eye[k];
    }
}

// The angles are derived again from the new line of sight, in the free camera's convention, so
// that place_free continues in the same direction.
void set_camera_target(const float target[3]) {
    copy3(camera.target, target);
    derive_angles();
}

void place_camera(const float eye[3]) {
    copy3(camera.eye, eye);
    derive_angles();
}

// Takes the azimuth from target to eye, as camera_apply_orbit measures it: an eye straight towards
// -y gives -90, stored as 270. The eye keeps only this direction; its distance becomes
// camera.distance and its height 1.69.
void camera_sync_angles() {
    float dx = camera.eye[0] - camera.target[0];
    float dy = camera.eye[1] - camera.target[1];
    if (dx != 0 || dy != 0) camera.azimuth = wrap_degrees(std::atan2(dy, dx) / DEG);
    camera.camera_height = 1.69f;
    camera.height_offset = 0;
    camera_apply_orbit();
}

// Stores the values only; the eye moves at the next placement.
void camera_set_angles(int azimuth, float height_offset, float distance) {
    camera.azimuth = static_cast<float>(azimuth);
    camera.height_offset = height_offset;
    camera.distance = distance;
}

void camera_set_distance(float distance) {
    camera.distance = distance;
}

// A point on the line of sight, distance away from the eye. When eye and target coincide, the unit
// vector stays zero and the result is the eye itself.
void camera_point_ahead(float distance, float out[3]) {
    float unit[3] = {0, 0, 0};
    normalize_into(unit, camera.target[0] - camera.eye[0], camera.target[1] - camera.eye[1],
                   camera.target[2] - camera.eye[2]);
    for (int k = 0; k < 3; ++k) out[k] = camera.eye[k] + distance * unit[k];
}

// Refreshes the stored side vector from eye and target before copying it. For a vertical view the
// last stored one is returned.
void get_camera_side(float out[3]) {
    normalize_into(camera.side, camera.target[1] - camera.eye[1],
                   -(camera.target[0] - camera.eye[0]), 0);
    copy3(out, camera.side);
}

camera_mode_id get_camera_mode() {
    return camera.mode;
}

// Numbers outside the modes are ignored. Angles, distance and velocities carry over into the new
// mode.
void set_camera_mode(int mode) {
    if (mode >= 0 && mode < CAMERA_MODE_COUNT) camera.mode = static_cast<camera_mode_id>(mode);
}

int auto_camera_on() {
    return camera.mode == CAMERA_MODE_DEFAULT ? 1 : 0;
}

// Bounds of all bodies of the active fighters that project to the screen. When none does, the
// maxima stay 0 and the minima stay at EXTENT_START_MIN.
void get_fighters_screen_extent(double *max_x, double *min_x, double *max_y, double *min_y) {
    *max_x = 0;
    *max_y = 0;
    *min_x = EXTENT_START_MIN;
    *min_y = EXTENT_START_MIN;
    const game_state *g = get_game_state();
    float p[3];
    double screen[3];
    for (int i = 0; i < active_fighters(g); ++i)
        for (int b = 0; b < BODY_COUNT; ++b) {
            if (!body_position(i, b, p)) continue;
            if (!camera_import.project_to_screen(p[0], p[1], p[2], screen)) continue;
            *max_x = std::max(*max_x, screen[0]);
            *min_x = std::min(*min_x, screen[0]);
            *max_y = std::max(*max_y, screen[1]);
            *min_y = std::min(*min_y, screen[1]);
        }
}

void update_auto_camera(const game_state *g, float smoothing) {
    if (option_table[OPT_SMOOTHCAM].value == 0) smoothing = 0;
    // A non-zero answer from the hook means that the camera is left alone, recorded path and mode
    // included.
    if (camera_import.camera_hook() != 0) return;
    if (camera.recording_state == CAMERA_REC_PLAYING) {
        float target[3], eye[3];
        // While a path plays it overrides the mode; a frame without an entry leaves the camera
        // still instead of falling back to the mode.
        if (get_camera_path_entry(g->frame_counter, target, eye) == 0) {
            camera_orbit_target(target);
            set_camera_pos_height(eye);
        }
        return;
    }
    switch (camera.mode) {
    case CAMERA_MODE_DEFAULT:
        place_default(g, smoothing);
        break;
    case CAMERA_MODE_FIGHTER_0:
        place_head_view(0, 1);
        break;
    case CAMERA_MODE_FIGHTER_1:
        place_head_view(1, 0);
        break;
    case CAMERA_MODE_FREE:
        place_free();
        break;
    case CAMERA_MODE_ORBITAL:
    case CAMERA_MODE_ORBITAL_2:
        place_orbital();
        break;
    case CAMERA_MODE_SHOP:
        place_shop();
        break;
    default:
        break;
    }
}

void reset_auto_camera(const game_state *g, float azimuth, float default_distance) {
    // The request waits until smart_zoom next runs, which may be later than the update below.
    camera.reset_request = 1;
    int dojo = get_live_rules()->dojosize;
    // Sizes 401 to 690 scale the distance, 500 giving 7; other sizes take the caller's default.
    float distance = dojo > 400 && dojo < 691 ? 0.014f * dojo : default_distance;
    camera_set_angles(static_cast<int>(azimuth), 1.0f, distance);
    // Smoothing 0 makes the view jump to its new place instead of drifting there.
    update_auto_camera(g, 0);
}

void reset_auto_camera_default(const game_state *g, float azimuth) {
    reset_auto_camera(g, azimuth, 4.5f);
}

void camera_update_default(int keys) {
    // Movement is scaled to steps of 16 units of frame_time: 32 gives k = 2, which doubles the
    // move and applies the decay twice through std::pow.
    float k = get_game_state()->frame_time / 16.0f;
    // Smart zoom would overwrite a distance chosen by hand, so the zoom and height keys switch it
    // off; turning leaves it on.
    if (keys & (CAMKEY_W | CAMKEY_S | CAMKEY_SHIFT_W | CAMKEY_SHIFT_S))
        option_table[OPT_SMARTCAM].value = 0;
    // The velocity fields are shared between modes: forward_velocity is the zoom here and in the
    // shop, but travel in the free and orbital views.
    float &zoom = camera.forward_velocity;
    float &height = camera.pitch_velocity;
    float &yaw = camera.yaw_velocity;
    zoom = key_pair(keys, CAMKEY_W, CAMKEY_S, -1, 1, zoom);
    height = key_pair(keys, CAMKEY_SHIFT_S, CAMKEY_SHIFT_W, -1, 1, height);
    yaw = key_pair(keys, CAMKEY_A, CAMKEY_D, -2, 2, yaw);
    // Applied second, so the shifted keys win over the plain ones and turn at half their speed. At
    // k = 1 a plain key turns 3 degrees a call.
    yaw = key_pair(keys, CAMKEY_SHIFT_A, CAMKEY_SHIFT_D, -1, 1, yaw);
    camera.azimuth += yaw * k * 1.5f;
    camera.distance += zoom * k * 0.2f;
    camera.height_offset += height * k * 0.1f;
    yaw *= std::pow(0.8f, k);
    height *= std::pow(0.7f, k);
    zoom *= std::pow(0.7f, k);
    camera.azimuth = wrap_degrees(camera.azimuth);
    camera.height_offset = std::clamp(camera.height_offset, DEFAULT_HEIGHT_MIN, DEFAULT_HEIGHT_MAX);
    camera.distance = std::max(camera.distance, DEFAULT_DISTANCE_MIN);
    camera_apply_orbit();
}

// A dx of 100 turns the camera by 20 degrees. A dy of 100 moves it 1 unit away in a plain drag, or
// lowers it by 1 in a shifted one.
void camera_drag_default(int kind, int dx, int dy) {
    camera.azimuth = wrap_degrees(camera.azimuth + 0.2f * dx);
    if (kind == CAMERA_DRAG_PLAIN)
        camera.distance = std::max(camera.distance + 0.01f * dy, DEFAULT_DISTANCE_MIN);
    else if (kind == CAMERA_DRAG_SHIFT)
        camera.height_offset =
            std::clamp(camera.height_offset - 0.01f * dy, DEFAULT_HEIGHT_MIN, DEFAULT_HEIGHT_MAX);
    option_table[OPT_SMARTCAM].value = 0;
    camera_apply_orbit();
}

void camera_update_free(int keys) {
    float t = frame_step();
    camera.forward_velocity = key_pair(keys, CAMKEY_S, CAMKEY_W, -1, 1, camera.forward_velocity);
    camera.side_velocity = key_pair(keys, CAMKEY_A, CAMKEY_D, -1, 1, camera.side_velocity);
    camera.up_velocity = key_pair(keys, CAMKEY_Q, CAMKEY_E, -1, 1, camera.up_velocity);
    camera.up_velocity = key_pair(keys, CAMKEY_SHIFT_Q, CAMKEY_SHIFT_E, -1, 1, camera.up_velocity);
    camera.pitch_velocity =
        key_pair(keys, CAMKEY_SHIFT_S, CAMKEY_SHIFT_W, -1, 1, camera.pitch_velocity);
    camera.yaw_velocity =
        key_pair(keys, CAMKEY_SHIFT_A, CAMKEY_SHIFT_D, -1, 1, camera.yaw_velocity);
    camera.azimuth = wrap_degrees(camera.azimuth + t * camera.yaw_velocity * 1.5f);
    camera.elevation = clamp_elevation(camera.elevation + t * camera.pitch_velocity * 1.5f);
    // The frame must be rebuilt after the angles change and before the move, so that travel
    // follows the new direction.
    place_free();
    for (int k = 0; k < 3; ++k) {
        float move = 0.1f * t *
                     (camera.forward_velocity * camera.view[k] +
                      camera.side_velocity * camera.side[k] + camera.up_velocity * camera.up[k]);
        // Eye and target move by the same amount, which keeps the line of sight. The floor for the
        // eye is applied at the next place_free.
        camera.eye[k] += move;
        camera.target[k] += move;
    }
    camera.forward_velocity *= std::pow(0.8f, t);
    camera.side_velocity *= std::pow(0.8f, t);
    camera.up_velocity *= std::pow(0.8f, t);
    camera.yaw_velocity *= std::pow(0.7f, t);
    camera.pitch_velocity *= std::pow(0.6f, t);
}

void camera_drag_free(int dx, int dy) {
    camera.azimuth = wrap_degrees(camera.azimuth + 0.2f * dx);
    camera.elevation = clamp_elevation(camera.elevation - 0.2f * dy);
}

void camera_update_orbital(int keys) {
    float t = frame_step();
    camera.forward_velocity = key_pair(keys, CAMKEY_S, CAMKEY_W, -1, 1, camera.forward_velocity);
    camera.side_velocity = key_pair(keys, CAMKEY_D, CAMKEY_A, -1, 1, camera.side_velocity);
    camera.up_velocity = key_pair(keys, CAMKEY_E, CAMKEY_Q, -1, 1, camera.up_velocity);
    camera.pitch_velocity =
        key_pair(keys, CAMKEY_SHIFT_W, CAMKEY_SHIFT_S, -1, 1, camera.pitch_velocity);
    camera.yaw_velocity =
        key_pair(keys, CAMKEY_SHIFT_D, CAMKEY_SHIFT_A, -2, 2, camera.yaw_velocity);
    if (keys & CAMKEY_SHIFT_Q) camera.distance -= 0.1f;
    if (keys & CAMKEY_SHIFT_E) camera.distance += 0.1f;
    camera.distance = std::clamp(camera.distance, ORBITAL_DISTANCE_MIN, ORBITAL_DISTANCE_MAX);
    camera.azimuth = wrap_degrees(camera.azimuth + t * camera.yaw_velocity * 1.5f);
    camera.elevation = clamp_elevation(camera.elevation + t * camera.pitch_velocity * 1.5f);
    float az = camera.azimuth * DEG;
    // Built from the azimuth alone, so moving ahead or sideways stays level whatever the
    // elevation.
    float ahead[3] = {std::sin(az), std::cos(az), 0};
    float left[3] = {-std::cos(az), std::sin(az), 0};
    float lift[3] = {0, 0, 1};
    for (int k = 0; k < 3; ++k) {
        float move = 0.025f * t *
                     (camera.forward_velocity * ahead[k] + camera.side_velocity * left[k] +
                      camera.up_velocity * lift[k]);
        camera.eye[k] += move;
        camera.target[k] += move;
    }
    if (camera.eye[2] < EYE_FLOOR) {
        // The elevation is solved from place_orbital's height formula so that the next placement
        // keeps the eye at this height: target height 1.31 and distance 4 give a sine of 0.25,
        // about 14.5 degrees. The clamp covers a target farther above the floor than the distance
        // reaches.
        camera.eye[2] = ORBITAL_EYE_LIFT;
        float s = (camera.target[2] - ORBITAL_EYE_LIFT) / camera.distance;
        camera.elevation = std::asin(std::clamp(s, -1.0f, 1.0f)) / DEG;
    }
    camera.target[2] = std::max(camera.target[2], EYE_FLOOR);
    camera.forward_velocity *= std::pow(0.7f, t);
    camera.side_velocity *= std::pow(0.7f, t);
    camera.up_velocity *= std::pow(0.7f, t);
    camera.yaw_velocity *= std::pow(0.7f, t);
    camera.pitch_velocity *= std::pow(0.6f, t);
}

void camera_drag_orbital(int kind, int dx, int dy) {
    camera.azimuth = wrap_degrees(camera.azimuth + 0.2f * dx);
    if (kind == CAMERA_DRAG_PLAIN)
        camera.distance =
            std::clamp(camera.distance + 0.01f * dy, ORBITAL_DISTANCE_MIN, ORBITAL_DISTANCE_MAX);
    else if (kind == CAMERA_DRAG_SHIFT)
        camera.elevation = clamp_elevation(camera.elevation - 0.2f * dy);
}

// Circles the position of fighter 0's joint geom 1, or the origin when there is none. The
// camera_height and elevation are taken as they stand, and everything set here must come before
// place_shop reads it.
void init_shop_camera(float angle) {
    player_slot *fighter = get_player(0);
    camera.shop_focus[0] = camera.shop_focus[1] = 0;
    if (fighter && fighter->joint_geoms[1]) {
        const dReal *p = dGeomGetPosition(fighter->joint_geoms[1]);
        camera.shop_focus[0] = static_cast<float>(p[0]);
        camera.shop_focus[1] = static_cast<float>(p[1]);
    }
    camera.shop_spread = std::tan(angle * DEG);
    camera.height_offset = 0;
    camera.azimuth = 150;
    camera.distance = 5;
    place_shop();
}

void camera_update_shop(int keys) {
    float t = frame_step();
    float &zoom = camera.forward_velocity;
    float &height = camera.pitch_velocity;
    float &yaw = camera.yaw_velocity;
    // Each side of a pair is a mask of two keys, and either one is enough.
    zoom = key_pair(keys, CAMKEY_W | CAMKEY_SHIFT_Q, CAMKEY_S | CAMKEY_SHIFT_E, -0.5f, 0.5f, zoom);
    yaw = key_pair(keys, CAMKEY_D | CAMKEY_SHIFT_D, CAMKEY_A | CAMKEY_SHIFT_A, -2, 2, yaw);
    height =
        key_pair(keys, CAMKEY_E | CAMKEY_SHIFT_S, CAMKEY_Q | CAMKEY_SHIFT_W, -0.5f, 0.5f, height);
    // Easing is measured before the move: at distance 2.5, zoom -0.5 and t = 1, the factor 0.5
    // gives a step of -0.05. The clamps afterwards catch a step that would still pass the limit.
    float e = shop_zoom_easing(zoom);
    float h = shop_height_easing(height);
    camera.azimuth = wrap_degrees(camera.azimuth + t * yaw * 1.5f);
    camera.distance =
        std::clamp(camera.distance + t * zoom * e * 0.2f, SHOP_DISTANCE_MIN, SHOP_DISTANCE_MAX);
    camera.height_offset += t * height * h * 0.1f;
    clamp_shop_height();
    yaw *= std::pow(0.7f, t);
    zoom *= std::pow(0.7f, t);
    height *= std::pow(0.7f, t);
}

void camera_drag_shop(int kind, int dx, int dy) {
    camera.azimuth = wrap_degrees(camera.azimuth + 0.2f * dx);
    if (kind == CAMERA_DRAG_PLAIN) {
        float e = shop_zoom_easing(static_cast<float>(dy));
        camera.distance =
            std::clamp(camera.distance + e * dy * 0.01f, SHOP_DISTANCE_MIN, SHOP_DISTANCE_MAX);
    } else if (kind == CAMERA_DRAG_SHIFT) {
        // The sign is turned because a positive dy lowers the camera, so the room has to be
        // measured towards the lower limit.
        float h = shop_height_easing(static_cast<float>(-dy));
        camera.height_offset -= dy * h * 0.005f;
        clamp_shop_height();
    }
}

void camera_update_keys(int keys) {
    switch (camera.mode) {
    case CAMERA_MODE_DEFAULT:
        camera_update_default(keys);
        break;
    case CAMERA_MODE_FREE:
        camera_update_free(keys);
        break;
    case CAMERA_MODE_ORBITAL:
    case CAMERA_MODE_ORBITAL_2:
        camera_update_orbital(keys);
        break;
    case CAMERA_MODE_SHOP:
        camera_update_shop(keys);
        break;
    default: // the head views follow the fighters alone
        break;
    }
}

// Sends a drag to the handler of the current mode; the two head views ignore it.
void camera_drag(int kind, int dx, int dy) {
    switch (camera.mode) {
    case CAMERA_MODE_DEFAULT:
        camera_drag_default(kind, dx, dy);
        break;
    case CAMERA_MODE_FREE:
        camera_drag_free(dx, dy);
        break;
    case CAMERA_MODE_ORBITAL:
    case CAMERA_MODE_ORBITAL_2:
        camera_drag_orbital(kind, dx, dy);
        break;
    case CAMERA_MODE_SHOP:
        camera_drag_shop(kind, dx, dy);
        break;
    default:
        break;
    }
}
