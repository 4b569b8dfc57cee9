/*
 * Draws the frame behind and around the menus: the fight with its markers, then either a state's
 * backdrop or the avatars and the 2D overlays. draw_hud is the entry; it emits flames, picks the
 * branch from the menu state and calls draw_fight_scene, which runs the 3D steps in a fixed order.
 * The drawing helpers rely on the current colour, so each caller sets it just before the shape.
 * Fighter heads and the altimeter's body are projected to window points during the 3D part, since
 * the later 2D pass no longer has those matrices. Drawing also changes state: the player rings
 * count down as they are drawn.
 */
#include "gui/hud/hud_scene.h"

#include "core/base/named_colors.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/match_result.h"
#include "core/record/world_snapshots.h"
#include "core/sim/damage.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "gui/base/gui_import.h"
#include "gui/chat/chat_render.h"
#include "gui/hud/hud_backdrops.h"
#include "gui/hud/hud_overlays.h"
#include "gui/hud/hud_text.h"
#include "gui/menus/menu_states.h"
#include "online/server_records.h"
#include "platform/options.h"
#include "platform/setup_settings.h"
#include "platform/window/projection.h"
#include "render/blood_sprites.h"
#include "render/camera/camera.h"
#include "render/camera/camera_path.h"
#include "render/current_color.h"
#include "render/draw2d.h"
#include "render/fight_scene.h"
#include "render/fighter_parts.h"
#include "render/fighter_passes.h"
#include "render/flames.h"
#include "render/fonts.h"
#include "render/markers.h"
#include "render/object_drawers.h"
#include "render/render_resources.h"
#include "render/scene.h"
#include "render/shader/scene_pass.h"
#include "render/text_draw.h"
#include "render/texture.h"
#include "render/trails.h"
#include "render/views.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// Three rows of four numbers, the physics library's rotation layout; the fourth of each row is
// padding.
constexpr float IDENTITY[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
constexpr float NO_MOTION[3] = {0, 0, 0};
constexpr float MARKER_HEIGHT = 0.01f; // of the dojo, the rings and the floor texture

constexpr float GRIP_RADIUS = 0.1f, GRIP_ALPHA = 0.5f;
constexpr float DEFAULT_GRIP_RGBA[4] = {0.5f, 1, 0.5f, 0.5f};
// Index 0 is the right hand and 1 the left. The snapshot's grip arrays are read with the same
// index, so the order here has to match theirs.
const int GRIP_HANDS[2] = {R_HAND, L_HAND};

constexpr float DOJO_CENTRE[2] = {1, -0.1f};
// Rule sizes are in hundredths of a scene unit: a dojosize of 400 becomes 4.
constexpr float DOJO_SCALE = 0.01f, DOJO_RING_WIDTH = 0.1f, DOJO_BORDER = 1;
enum { DOJO_SQUARE = 0, DOJO_ROUND = 1 };

constexpr float RING_INNER = 0.3f, RING_OUTER = 0.4f;
constexpr int RING_SEGMENTS = 32, RING_COUNTDOWN = 100;

constexpr float CROSS_RADIUS = 0.05f, CROSS_HEIGHT = 0.3f, CROSS_HALF = 0.8f;
constexpr float KEY_RADIUS = 0.1f, PATH_RADIUS_NOW = 0.2f, PATH_RADIUS = 0.05f;
constexpr int PATH_FRAMES = 2048, PATH_STEP = 2;
constexpr float HEAD_LIFT = 0.5f;
constexpr float SHOUT_SIZE = 1, SHOUT_ALPHA = 0.8f;
constexpr float FLOOR_QUAD_X = 2; // the quad spans x - 2 .. x: centred on the dojo

constexpr int AVATAR_SIZE = 32;
constexpr float SHADOW_SCALE = 1.4f, SHADOW_DROP = 0.25f;
constexpr float SPLIT_RADIUS = 1, SPLIT_LENGTH = 0.5f;
constexpr double PI = 3.14159265358979323846;
const float VIEW_CENTRE[3] = {0, 0, 0};

int window_width() {
    return option_table[OPT_WIDTH].value;
}
bool option_on(int id) {
    return option_table[id].value != 0;
}

// Draws in the current colour, so the caller sets that first. The shape call takes floats, hence
// the narrowing copy.
void draw_sphere_at(const double at[3], float radius) {
    const float p[3] = {static_cast<float>(at[0]), static_cast<float>(at[1]),
                        static_cast<float>(at[2])};
    draw_sphere_shape(p, NO_MOTION, NO_MOTION, IDENTITY, radius, DRAW_PLAIN, nullptr, nullptr, 0);
}

void set_grip_color(const player_slot *p) {
    // Colour 0 means that none was chosen and gives the default, which has the same alpha of 0.5.
    if (p->customs.grip_color)
        set_color_alpha(p->customs.grip_color, GRIP_ALPHA);
    else
        set_color_rgba(DEFAULT_GRIP_RGBA);
}

// Turns a texture that is not loaded into null, so callers have one test for "draw without a
// picture".
texture *loaded(texture *image) {
    return texture_is_loaded(image) ? image : nullptr;
}

// The member pointer picks which of the fighter's textures is wanted, so one function does the
// null and loaded checks for several of them.
texture *fighter_texture(int fighter, texture *fighter_textures::*which) {
    fighter_textures *t = get_fighter_textures(fighter);
    return t ? loaded(t->*which) : nullptr;
}

// A member pointer cannot name one element of an array, so the head, part 0, needs its own
// function.
texture *head_texture(int fighter) {
    fighter_textures *t = get_fighter_textures(fighter);
    return t ? loaded(t->part[0]) : nullptr;
}

// One ring of the player rings at the fighter's ground point.
void draw_ground_ring(const ground_impact &impact, int fighter, float inner, float outer,
                      float alpha) {
    const float centre[3] = {static_cast<float>(impact.position[0]),
                             static_cast<float>(impact.position[1]), MARKER_HEIGHT};
    // With a picture the ring is white at full alpha and the alpha argument is ignored; without
    // one it takes the impact's colour and fades by alpha.
    texture *image = fighter_texture(fighter, &fighter_textures::dq);
    if (image)
        set_color_alpha(COLOR_WHITE, 1);
    else
        set_color_alpha(impact.color, alpha);
    draw_flat_ring_textured(centre, inner, outer, RING_SEGMENTS, 1, 0, 360, 0, image);
}

// The avatar view's place of player (0..3) in the window, as (x, y) from the top left.
void avatar_place(int player, const match_result *result, int players, float *x, float *y) {
    // Even players stand at the right edge and odd ones at the left, two to a height. In a 1280
    // pixel wide window with four players, player 2 is at (1248, 80).
    const float row_y[4] = {32, 32, 80, 80};
    *x = player % 2 == 0 ? window_width() - AVATAR_SIZE : 0;
    *y = row_y[player];
    // With the win flag set the second pair moves up from 80 to 64.
    if (player >= 2 && result && result->win_flag) *y = 64;
    // Comes last because it replaces the table's 32 when there are only one or two players.
    if (player < 2 && players < 3) *y = 142;
}

void draw_head_picture(int player, int32_t t) {
    // The three angles are in radians and swing at different speeds, so the head's movement does
    // not visibly repeat. This one reaches 0.13, about 7.4 degrees.
    float s = static_cast<float>(std::sin(0.0003 * t) * 0.13);
    float c = static_cast<float>(std::cos(0.0002 * t) * 0.05);
    double u = PI * t / 10000.0;
    // cos(u) * tan(u) equals sin(u), so this is 0.405 * sin(sin(u)): at most about 0.34 radians,
    // with a full swing every 20000 units of t.
    float w = static_cast<float>(0.405 * std::sin(std::cos(u) * std::tan(u)));
    // Odd players stand on the other side, so two of their angles are mirrored; the tilt about x
    // is the same for both sides.
    if (player % 2 == 1) c = -c, w = -w;
    // The shadow's shift, turn and scale are kept between push and pop, so that they do not reach
    // the head drawn after it.
    glPushMatrix();
    glTranslatef(0, 0, -SHADOW_DROP);
    glRotatef(270, 1, 0, 0);
    glScalef(SHADOW_SCALE, 1, SHADOW_SCALE);
    set_color_index(COLOR_WHITE);
    draw_ui_image_quad(UI_AV_SHADOW, 0, 0, 0, 0);
    glPopMatrix();
    float rgb[3];
    // Part 0 is the head, as in head_texture.
    get_bodypart_rgb(player, 0, rgb);
    set_current_color(rgb[0], rgb[1], rgb[2], 1);
    glPushMatrix();
    // glRotated wants degrees. The calls multiply in order, so the sphere is turned about z first,
    // then y, then x.
    const double deg = 180 / PI;
    glRotated(s * deg, 1, 0, 0);
    glRotated(c * deg, 0, 1, 0);
    glRotated(w * deg, 0, 0, 1);
    texture *head = head_texture(player);
    draw_sphere_shape(VIEW_CENTRE, NO_MOTION, NO_MOTION, IDENTITY, 1,
                      head ? DRAW_TEXTURED : DRAW_PLAIN, head, nullptr, 0);
    glPopMatrix();
}

// The window points that the 2D pass places its texts at: the altimeter's body and each
// fighter's head, taken while the scene's matrices stand.
void take_window_points() {
    // Read on each call but used only when the altimeter option is on.
    const top_record *top = get_top_record(FRAME_TOP_HEIGHT);
    double point[3] = {0, 0, 0};
    // The point is passed as a pointer, so it holds the projected values by the time the setter
    // runs, whichever argument is worked out first. The flag is true when the projection
    // succeeded.
    if (option_on(OPT_ALTIMETER))
        set_altimeter_point(point, project_body_to_screen(top->player, top->body, point) == 0);
    // On failure point keeps an older value, so the setter must go by the flag and not by the
    // numbers.
    for (int slot = 0; slot < 4; ++slot)
        set_head_point(slot, point, project_above_body_to_screen(slot, 0, point) == 0);
}

// What lies on the floor on the fixed-function path (the shader path's scene pass draws it
// in its own place).
void draw_fixed_floor_items(const game_state *game, const game_rules *rules) {
    // Trails, flames and the floor texture each have an option; the dojo and the rings are drawn
    // without one and decide from the rules and the impacts.
    if (option_on(OPT_TRAILS)) draw_trails();
    if (option_on(OPT_PARTICLES)) draw_flames();
    if (option_on(OPT_FLOORTEXTURE)) draw_fighter_floor_texture();
    draw_dojo(rules);
    draw_player_rings(game, rules);
}

// The scene's items after the floor's, up to the shader path's scene pass and the shouts.
void draw_world_overlays(game_state *game) {
    if (option_on(OPT_BLOOD)) draw_blood();
    draw_ghosts(game);
    if (option_on(OPT_KEYFRAMES)) draw_camera_path_dots(game);
    // The cross marks the point the camera looks at, and is drawn in this one camera mode.
    if (get_camera_mode() == CAMERA_MODE_ORBITAL_2) draw_camera_target_cross();
    gui_import.run_draw3d_hooks();
    // Runs after the hooks and before the shouts, so hook drawing is already in the frame when the
    // shaded scene is drawn.
    draw_scene_shaded();
    if (option_on(OPT_SHOUT)) draw_shouts();
}

} // namespace

// Returns 0 on success and 1 when the player or the body is missing. On failure out is left as it
// was, so callers must test the result.
int project_body_to_screen(int player, int body, double out[3]) {
    player_slot *slot = get_player(player);
    if (!slot || body < 0 || body >= BODY_COUNT || !slot->bodies[body]) return 1;
    const dReal *at = dBodyGetPosition(slot->bodies[body]);
    project_to_screen(at[0], at[1], at[2], out);
    return 0;
}

int project_above_body_to_screen(int player, int body, double out[3]) {
    player_slot *slot = get_player(player);
    if (!slot || body < 0 || body >= BODY_COUNT || !slot->bodies[body]) return 1;
    const dReal *at = dBodyGetPosition(slot->bodies[body]);
    // The lift is added in world space along z before projecting, so its size on the screen
    // shrinks with distance.
    project_to_screen(at[0], at[1], at[2] + HEAD_LIFT, out);
    return 0;
}

void draw_grip_markers() {
    const game_state *game = get_game_state();
    // Null outside playback, and also when playback has no snapshot for this frame; the live
    // joints are then used.
    const world_snapshot *shot =
        snapshot_playback_on() ? get_world_snapshot(game->frame_counter) : nullptr;
    for (int f = 0; f < match_fighter_count(); ++f) {
        const player_slot *p = get_player(f);
        for (int h = 0; h < 2; ++h) {
            double at[3];
            if (shot) {
                // A hand that grips nothing has no anchor, so its stored numbers must not be
                // drawn.
                if (!shot->fighters[f].grip_anchor_set[h]) continue;
                for (int k = 0; k < 3; ++k) at[k] = shot->fighters[f].grip_anchors[h][k];
            } else {
                dJointID grip = p->grip_joints[GRIP_HANDS[h]];
                if (!grip) continue;
                dVector3 anchor;
                dJointGetHingeAnchor(grip, anchor);
                // The physics library's number type may be float or double, so the anchor is
                // copied number by number.
                for (int k = 0; k < 3; ++k) at[k] = anchor[k];
            }
            // Set again for each marker, as each fighter can have a different colour.
            set_grip_color(p);
            draw_sphere_at(at, GRIP_RADIUS);
        }
    }
}

void draw_dojo(const game_rules *rules) {
    // Without rules there is no size or shape to draw.
    if (!rules) return;
    float size = DOJO_SCALE * rules->dojosize;
    set_color_index(text_color());
    if (rules->dojotype == DOJO_SQUARE) {
        draw_square_marker(DOJO_CENTRE[0], DOJO_CENTRE[1], MARKER_HEIGHT, 0, DOJO_BORDER, size);
    } else if (rules->dojotype == DOJO_ROUND) {
        const float centre[3] = {DOJO_CENTRE[0], DOJO_CENTRE[1], MARKER_HEIGHT};
        // The ring grows inwards: at size 4 it runs from 3.9 to 4, so its outer edge is the limit.
        // A type other than square or round draws nothing.
        draw_flat_ring(centre, size - DOJO_RING_WIDTH, size, RING_SEGMENTS, 1, 0, 360, 0);
    }
}

void draw_player_rings(const game_state *game, const game_rules *rules) {
    for (int f = 0; f < match_fighter_count(); ++f) {
        ground_impact *impact = get_ground_impact(f);
        const player_slot *p = get_player(f);
        // A negative frame marks an impact that has not happened.
        if (!impact || impact->frame < 0) continue;
        int period = rules ? rules->dqtimeout : 0;
        // The first case is a fighter on the ground in this very frame. Testing period for 0 also
        // keeps the division below valid.
        if (period != 0 && p->ground_length != 0 && impact->frame == game->frame_counter) {
            // The ring grows denser as the timeout nears: 5 frames of 20 give an alpha of 0.25,
            // and from 20 on it stays at 1.
            float alpha = std::fmin(static_cast<float>(p->ground_length) / period, 1.0f);
            draw_ground_ring(*impact, f, RING_INNER, RING_OUTER, alpha);
        } else if (impact->countdown > 0) {
            // Afterwards the ring spreads and fades. At countdown 75 grown is 25, so the radii are
            // 7.5 and 10, and the alpha is 0.75 cubed, about 0.42.
            float grown = static_cast<float>(RING_COUNTDOWN - impact->countdown);
            float c = static_cast<float>(impact->countdown) / RING_COUNTDOWN;
            draw_ground_ring(*impact, f, grown * RING_INNER, grown * RING_OUTER, c * c * c);
            // The countdown falls once per call and not by time, so an extra call in a frame would
            // make the ring fade faster.
            --impact->countdown;
        }
    }
}

void draw_camera_target_cross() {
    const float *t = get_camera_target();
    const double at[3] = {t[0], t[1], t[2]};
    set_color_index(COLOR_BLUE);
    draw_sphere_at(at, CROSS_RADIUS);
    // The upright line ends at height 0.3 above the ground, not 0.3 above the target, so its
    // length depends on the target's height.
    const double up[3] = {t[0], t[1], CROSS_HEIGHT};
    const double x0[3] = {t[0] - CROSS_HALF, t[1], t[2]}, x1[3] = {t[0] + CROSS_HALF, t[1], t[2]};
    const double y0[3] = {t[0], t[1] - CROSS_HALF, t[2]}, y1[3] = {t[0], t[1] + CROSS_HALF, t[2]};
    draw_line_3d(at, up);
    draw_line_3d(x0, x1);
    draw_line_3d(y0, y1);
}

void draw_camera_path_dots(const game_state *game) {
    for (int k = 0; k < CAMERA_KEY_COUNT; ++k) {
        int frame;
        double target[3], eye[3];
        // A result other than 0 means that this slot holds no key, and target and eye are then
        // unset.
        if (get_camera_key(k, &frame, target, eye) != 0) continue;
        set_color_index(COLOR_BLUE);
        draw_sphere_at(eye, KEY_RADIUS);
    }
    // Frames 0 to 2046 in steps of 2 make 1024 lookups; entries that are not there are skipped.
    for (int frame = 0; frame < PATH_FRAMES; frame += PATH_STEP) {
        float target[3], eye[3];
        if (get_camera_path_entry(frame, target, eye) != 0) continue;
        const double at[3] = {eye[0], eye[1], eye[2]};
        // The dot of the current frame is black and four times as large, 0.2 against 0.05, so it
        // stands out from the red path.
        bool now = frame == game->frame_counter;
        set_color_index(now ? COLOR_BLACK : COLOR_RED);
        draw_sphere_at(at, now ? PATH_RADIUS_NOW : PATH_RADIUS);
    }
}

void draw_shouts() {
    int32_t now = get_play_context()->current_time;
    for (int k = 0; k < 4; ++k) {
        const shout_record *shout = get_shout(k);
        // The null test must come first, as the other two read the record.
        if (!shout || !shout_is_shown(shout, now) || !shout->text[0]) continue;
        const float *at = shout->position, *facing = shout->facing;
        set_color_alpha(COLOR_BLACK, SHOUT_ALPHA);
        draw_text_3d(FONT_MEDIUM, at[0], at[1], at[2], facing[0], facing[1], facing[2], SHOUT_SIZE,
                     shout->text);
    }
}

void draw_fighter_floor_texture() {
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        texture *image = fighter_texture(f, &fighter_textures::ground);
        if (!image) continue;
        set_color_index(COLOR_WHITE);
        // x comes to 1 + 2 - 1 = 2, so the quad spans 0 to 2 around the dojo's centre at 1.
        texture_draw_quad(image, DOJO_CENTRE[0] + FLOOR_QUAD_X - 1, DOJO_CENTRE[1], MARKER_HEIGHT,
                          1, 0);
        // One floor picture is enough: the first fighter with a loaded one wins, and a second one
        // would lie at the same height in the same place.
        return;
    }
}

void draw_hud_icons(const match_result *result) {
    int players = get_game_state()->players;
    int32_t t = get_play_context()->current_time;
    // The limit of 4 matches the height table in avatar_place, which would be read past its end
    // otherwise.
    for (int player = 0; player < players && player < 4; ++player) {
        if (!get_player(player)->customs.avatar) continue;
        float x, y;
        avatar_place(player, result, players, &x, &y);
        // Each avatar gets its own small view centred on the origin, so draw_head_picture needs no
        // window position.
        set_view(x, y, AVATAR_SIZE, AVATAR_SIZE, VIEW_CENTRE);
        draw_head_picture(player, t);
    }
}

void draw_hud_timed_icons() {
    // These pictures have places for the two sides only, so a match with more players shows none
    // of them.
    if (get_game_state()->players > FIGHTER_COUNT) return;
    int32_t t = get_play_context()->current_time;
    for (int f = 0; f < FIGHTER_COUNT && f < get_game_state()->players; ++f) {
        const player_customs &c = get_player(f)->customs;
        texture *split = fighter_texture(f, &fighter_textures::split_colour);
        // Both split colours must be chosen and the picture loaded; one colour alone shows
        // nothing.
        if (!c.split_colors[0] || !c.split_colors[1] || !split) continue;
        // Leaves room for the avatar and the icon when the player has them. With both, the inset
        // is 64, so in a 1280 pixel wide window fighter 0 is at 1280 - 32 - 64 = 1184 and fighter
        // 1 at 64.
        float inset = (c.avatar ? AVATAR_SIZE : 0) + (c.icon ? AVATAR_SIZE : 0);
        float x = f == 0 ? window_width() - AVATAR_SIZE - inset : inset;
        // 142 is also the height avatar_place gives the first pair in a match of one or two, so
        // the pictures form one line.
        set_view(x, 142, AVATAR_SIZE, AVATAR_SIZE, VIEW_CENTRE);
        float turn = static_cast<float>(std::sin(0.001 * t) * 0.1);
        // A quarter turn about the y axis with a swing of up to 0.1 radians, mirrored between the
        // two sides.
        float angle = 1.57f + (f == 0 ? turn : -turn);
        float rotation[12] = {std::cos(angle),  0, std::sin(angle), 0, 0, 1, 0, 0,
                              -std::sin(angle), 0, std::cos(angle), 0};
        set_color_index(COLOR_WHITE);
        draw_capsule_shape(VIEW_CENTRE, NO_MOTION, NO_MOTION, rotation, SPLIT_LENGTH, SPLIT_RADIUS,
                           DRAW_TEXTURED, split, nullptr, 0);
    }
}

void draw_fight_scene(const game_rules *rules) {
    game_state *game = get_game_state();
    // The light is placed before the drawing that is lit by it.
    place_scene_light();
    draw_floor_and_shadows(game);
    draw_fighters(game);
    draw_grip_markers();
    // Must run before anything changes the scene's matrices, or the 2D texts would land in the
    // wrong place.
    take_window_points();
    // With shaders on, the scene pass inside draw_world_overlays draws these items, so drawing
    // them here too would double them.
    if (!shaders_active()) draw_fixed_floor_items(game, rules);
    draw_world_overlays(game);
}

void draw_hud(const game_rules *rules, const match_result *result) {
    game_state *game = get_game_state();
    // Flames stop while the game waits for input or shows a ghost; the flame editor and frame 0
    // are let through below.
    bool running = !game->waiting_for_input && game->ghost_mode == GHOST_OFF;
    if (option_on(OPT_PARTICLES) &&
        (running || game->flame_editor_flag == 1 || game->frame_counter == 0))
        emit_flames();
    // Emission above still happens in a second pass; all that follows is done once per frame.
    if (is_second_pass()) return;
    refresh_chat_view(); // before the scene: the copy cache draws into the frame and clears it
    set_color_index(COLOR_BLUE);
    int state = get_current_menu_state();
    // States without a fight scene get the menu backdrop and nothing else from here.
    if (!menu_state_scene(state)) {
        draw_menu_backdrop();
        return;
    }
    // Moves the camera before the scene is drawn, so this frame already shows the new view.
    update_auto_camera(game, AUTO_CAMERA_SMOOTHING);
    draw_fight_scene(rules);

    // For these states the backdrop takes the place of the avatars and overlays, but the fight has
    // been drawn beneath it.
    if (state_has_backdrop(state)) {
        begin_2d();
        draw_state_backdrop(state);
        end_2d();
        update_cursor_state(rules);
        return;
    }
    if (option_on(OPT_AVATAR)) {
        // The avatars are drawn on the fixed-function path, with matrix calls and current colours.
        set_shaders_active(0);
        if (is_online()) {
            // The small views change the projection, so it is saved around them for the overlays
            // that follow.
            push_preview_projection();
            draw_hud_icons(result);
            draw_hud_timed_icons();
            pop_preview_projection();
        }
        // Set again from the option, not from a saved value, so the option decides the state after
        // this block, online or not.
        set_shaders_active(option_table[OPT_SHADERS].value);
    }
    draw_hud_overlays(game, rules, result);
}
