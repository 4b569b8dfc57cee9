/*
 * Draws the fighters, their floor shadows and their ghosts as three passes over the player slots,
 * and picks the colour, texture and alpha of each body and joint on the way. The three entry
 * points choose who is drawn and how, then hand each slot to the per-slot drawers, which skip
 * unbuilt slots and hidden fighters. Drawing also changes state: the plain body pass feeds the
 * height and speed records, and the body and joint drawers fade the bruises they have just shown.
 * Calling a drawer twice in a frame therefore fades twice.
 */
#include "render/fighter_passes.h"

#include "core/base/named_colors.h"
#include "core/content/body_layout.h"
#include "core/content/players.h"
#include "core/sim/fighter_build.h"
#include "core/sim/joint_motors.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "platform/options.h"
#include "render/camera/camera.h"
#include "render/current_color.h"
#include "render/fighter_parts.h"
#include "render/object_drawers.h"
#include "render/render_resources.h"
#include "render/texture.h"

#include <initializer_list>

namespace {

constexpr float BRUISE_SHOWN = 0.001f;
// Applied once per draw, not per second: a bruise of 1 drops below BRUISE_SHOWN after 688 draws.
constexpr float BODY_BRUISE_FADE = 0.99f;
// Joints recover much faster: a bruise of 1 drops below BRUISE_SHOWN after 135 draws.
constexpr float JOINT_BRUISE_FADE = 0.95f;
constexpr float RELAXED_RADIUS = 0.9f;    // a relaxed joint's sphere, of the joint's radius
constexpr float INNER_HALF_RADIUS = 0.8f; // the relax-coloured half of a moving joint
constexpr float WATCHED_ALPHA = 0.15f;    // fighters not yet in an online room's queue
constexpr float GHOST_ALPHA = 0.3f;
constexpr float GHOST_FADE_START = 0.5f;
constexpr int GHOST_FADE_FLAG = 1;
constexpr int HEAD = 0; // body 0, and its neck is joint 0

// Indexed by top_record_id. Zeroed entries mean that only a height or squared speed above 0 can
// become a record.
top_record records[TOP_RECORD_COUNT];

// The fighter a slot stands for: its own index, or for a ghost slot the fighter it follows.
int player_number(const game_state *state, const player_slot *p) {
    // With 2 players, slot 1 gives fighter 1, and ghost slot 3 gives 3 - 2 = 1 as well, so options
    // and camera rules treat a ghost like its fighter.
    return p->slot_index >= state->players ? p->slot_index - state->players : p->slot_index;
}

// Bruises fade only while this holds, so a paused turn or a ghost preview can be redrawn any
// number of times without healing anyone.
bool world_runs(const game_state *state) {
    return !state->waiting_for_input && state->ghost_mode == GHOST_OFF;
}

bool option_on(int option) {
    return option_table[option].value != 0;
}

// The "vamu" and "uke" options: whether the fighter is hidden.
bool hidden(int player) {
    // Every index other than 0 follows "uke", so in a match of more than two that option hides all
    // the others together.
    return player == 0 ? !option_on(OPT_VAMU) : !option_on(OPT_UKE);
}

// First-person views: the camera sits in fighter 0's head in mode 1, fighter 1's in mode 2.
bool seen_from_inside(int player, int part) {
    // Works for bodies and joints alike, because the head is body 0 and the neck joint 0. Callers
    // pass whichever index they are looping over.
    if (part != HEAD) return false;
    const int mode = get_camera_mode();
    return (mode == CAMERA_MODE_FIGHTER_0 && player == 0) ||
           (mode == CAMERA_MODE_FIGHTER_1 && player == 1);
}

// The fighter's textures of a body part or joint; none for a ghost slot.
struct part_textures {
    texture *image, *bump;
    // A bump map alone is enough to choose the textured drawer.
    bool any() const { return texture_is_loaded(image) || texture_is_loaded(bump); }
};

part_textures body_textures(int slot, int body) {
    const fighter_textures *t = get_fighter_textures(slot);
    // Without a texture set both pointers are null, so callers need no separate check for it.
    return t ? part_textures{t->part[body], t->part_bump[body]} : part_textures{};
}

part_textures joint_textures(int slot, int joint) {
    const fighter_textures *t = get_fighter_textures(slot);
    return t ? part_textures{t->joint[joint], t->joint_bump[joint]} : part_textures{};
}

void set_rgb_alpha(const float rgb[3], float alpha) {
    set_current_color(rgb[0], rgb[1], rgb[2], alpha);
}

// A customised colour, or the default row when it is 0.
void custom_or(int custom, int fallback, float rgb[3]) {
    get_color_rgb_or_default(custom, fallback, rgb);
}

// Mixes rgb toward the bruise colour by the bruise amount when "bruise" is on and the
// amount shows; 1 when it did.
bool apply_bruise(const player_slot *p, int index, float rgb[3]) {
    const float amount = p->bruise[index];
    // Written as a negated "greater than" so that a NaN amount also counts as no bruise.
    if (!option_on(OPT_BRUISE) || !(amount > BRUISE_SHOWN)) return false;
    blend_toward_color(p->customs.bruise_color, rgb, amount);
    return true;
}

void note_top(int id, double value, int player, int body) {
    // The comparison is strict, so on a tie the body noted first keeps the record.
    if (value > records[id].value) records[id] = {value, player, body};
}

void note_body_records(int player, int body, dBodyID id) {
    const dReal *p = dBodyGetPosition(id);
    const dReal *v = dBodyGetLinearVel(id);
    // Squared speed orders bodies just as speed does and saves the root: a velocity of (3, 4, 0)
    // is stored as 25, not 5. Code that shows the record must take the root itself.
    const double height = p[2], speed = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // The match record needs testing only when the frame record moves: every frame record was
    // offered to it too, so a lower height cannot beat it.
    if (height > records[FRAME_TOP_HEIGHT].value) {
        note_top(FRAME_TOP_HEIGHT, height, player, body);
        note_top(BEST_TOP_HEIGHT, height, player, body);
    }
    if (speed > records[FRAME_TOP_SPEED].value) {
        note_top(FRAME_TOP_SPEED, speed, player, body);
        note_top(BEST_TOP_SPEED, speed, player, body);
    }
}

// The colour of a broken joint: blood when dismembered, the fracture colour when fractured.
void broken_joint_color(const player_slot *p, int joint, float rgb[3]) {
    // Any broken state other than dismembered takes the fracture colour. Callers must have ruled
    // out JOINT_INTACT first.
    if (p->joints[joint].broken == JOINT_DISMEMBERED)
        custom_or(p->customs.blood_color, COLOR_RED, rgb);
    else
        get_color_rgb(COLOR_FRACTURE, rgb);
}

// A joint's geom in its set colour: textured when the joint has a texture, else in kind.
void draw_joint_geom(const player_slot *p, int slot, int joint, int kind) {
    // A texture overrides the kind asked for. The colour set beforehand still applies, which is
    // how a broken textured joint gets its blood or fracture colour.
    const part_textures t = joint_textures(slot, joint);
    const int reflect = p->customs.reflect_joints;
    if (t.any())
        draw_geom_by_class(p->joint_geoms[joint], DRAW_TEXTURED, t.image, t.bump, reflect);
    else
        draw_geom_by_class(p->joint_geoms[joint], kind, nullptr, nullptr, reflect);
}

// The state a joint shows: the queued state, or the motor's when none is queued.
int shown_state(int slot, int joint) {
    const int state = get_joint_state(slot, joint);
    // Values above MOTOR_RELAX are folded into it, so the drawing code has to tell only forward,
    // back, relax and the rest apart.
    return state >= MOTOR_RELAX ? MOTOR_RELAX : state;
}

// Both colours of a joint that shows its state.
struct state_colors {
    float force[3], relax[3];
};

state_colors joint_state_colors(const player_slot *p, int player, int joint, bool textured) {
    // White is the neutral start for a textured joint, which lets the image keep its own colours.
    state_colors c = {{1, 1, 1}, {1, 1, 1}};
    if (!textured) {
        custom_or(p->customs.force_colors[joint], COLOR_HOLD, c.force);
        custom_or(p->customs.relax_colors[joint], COLOR_RELAX, c.relax);
    }
    const play_context *context = get_play_context();
    // The highlight goes in before the bruise, so a bruise still shows on the selected joint. A
    // plain red (1, 0, 0) becomes (1, 0.7, 0.7), and the white of a textured joint becomes 1.9.
    if (context->selected_fighter == player && context->selected_joint == joint) {
        // A textured joint is lit up to twice white; a plain one is mostly white.
        const float base = textured ? 1.8f : 0.7f, own = textured ? 0.1f : 0.3f;
        for (float *rgb : {c.force, c.relax})
            for (int k = 0; k < 3; ++k) rgb[k] = base + own * rgb[k];
    }
    // Joint bruises follow the bodies' in one array: with 21 bodies, joint 3 is entry 24.
    const float amount = p->bruise[BODY_COUNT + joint];
    if (option_on(OPT_BRUISE) && amount > BRUISE_SHOWN) {
        blend_toward_color(p->customs.bruise_color, c.force, amount);
        blend_toward_color(p->customs.bruise_color, c.relax, amount);
    }
    return c;
}

// Draws one intact joint at its hinge anchor, turned and moving with the body it moves.
void draw_joint_state(const player_slot *p, int slot, int player, int joint, int kind,
                      float alpha) {
    // Position comes from the hinge, while rotation and velocities come from the moved body. The
    // radius is read from the joint's sphere geom, so a resized sphere is drawn at its new size.
    const int shown = shown_state(slot, joint);
    const dBodyID moved = p->bodies[joint_to_body(joint)];
    dVector3 anchor;
    dJointGetHingeAnchor(p->hinges[joint], anchor);
    const dReal *rotation = dBodyGetRotation(moved);
    const dReal *velocity = dBodyGetLinearVel(moved);
    const dReal *spin = dBodyGetAngularVel(moved);
    const float radius = static_cast<float>(dGeomSphereGetRadius(p->joint_spheres[joint]));
    const part_textures t = joint_textures(slot, joint);
    // Only the image counts as textured here. A joint with just a bump map has no colours of its
    // own and keeps its force and relax colours.
    const state_colors c = joint_state_colors(p, player, joint, texture_is_loaded(t.image));
    if (shown == MOTOR_FWD || shown == MOTOR_BACK) {
        // The axis is negated for back, so the force-coloured half changes sides. Without a joint
        // row it stays zero.
        const joint_def *row = get_joint_row(player, joint);
        float a[3] = {0, 0, 0};
        for (int k = 0; k < 3 && row; ++k)
            a[k] = shown == MOTOR_BACK ? -row->axis[k] : row->axis[k];
        set_rgb_alpha(c.force, alpha);
        draw_clipped_shape(anchor, rotation, nullptr, radius, a[0], a[1], a[2], CAP_CLOSED, t.image,
                           t.bump);
        // The second half uses the opposite axis and the smaller radius: for a joint of radius 0.5
        // and axis (1, 0, 0) going forward, the force half is drawn at 0.5 with (1, 0, 0) and the
        // relax half at 0.4 with (-1, 0, 0).
        set_rgb_alpha(c.relax, alpha);
        draw_clipped_shape(anchor, rotation, nullptr, radius * INNER_HALF_RADIUS, -a[0], -a[1],
                           -a[2], CAP_OPEN, t.image, t.bump);
        return;
    }
    // What is left is relax or a full-size sphere in the force colour. At a radius of 0.5 a
    // relaxed joint is drawn at 0.45.
    const bool relaxed = shown == MOTOR_RELAX;
    set_rgb_alpha(relaxed ? c.relax : c.force, alpha);
    draw_sphere_shape(anchor, velocity, spin, rotation, relaxed ? radius * RELAXED_RADIUS : radius,
                      t.any() ? DRAW_TEXTURED : kind, t.image, t.bump, p->customs.reflect_joints);
}

void draw_env_objects(int kind, bool only_visible) {
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        const env_object *object = get_env_object(i);
        if (!object || !object->geom) continue;
        if (only_visible && !object->record.visible) continue;
        const float *c = object->record.color;
        if (kind != DRAW_SHADOW) set_current_color(c[0], c[1], c[2], c[3]); // as the bodies'
        draw_geom_by_class(object->geom, kind, nullptr, nullptr, 0);
    }
}

// The slot is also passed as the player whose selected joint is lit, so this suits fighter slots,
// where the two numbers agree, and not ghost slots.
void draw_with_states(game_state *state, int slot, float alpha) {
    draw_fighter_bodies(state, slot, DRAW_PLAIN, alpha);
    draw_fighter_joints_states(state, slot, slot, DRAW_PLAIN, alpha);
}

void draw_plain(game_state *state, int slot, float alpha) {
    draw_fighter_bodies(state, slot, DRAW_PLAIN, alpha);
    draw_fighter_joints_plain(state, slot, DRAW_PLAIN, alpha);
}

// Shadows need neither state colours nor textures, so the plain ghost drawer serves for the
// joints. It sets no colour for a shadow, which leaves the black given here unused.
void draw_shadows_of(game_state *state, int slot) {
    draw_fighter_bodies(state, slot, DRAW_SHADOW, 1);
    draw_ghost_joints(slot, COLOR_BLACK, DRAW_SHADOW, 1);
}

// Each pass starts in the HUD's text colour.
void start_pass() {
    // The current colour outlives a pass, so this gives each one a known start whatever was drawn
    // before it.
    set_color_alpha(core_hud.text_color(), 1);
}

// Online play: who is drawn solid depends on how many fighters the room's queue holds.
void draw_online_fighters(game_state *state, int fighters) {
    const int queued = get_play_context()->committed_fighter_count;
    // Nobody is committed yet: every fighter is faint and casts no shadow.
    if (queued <= 0) {
        draw_env_objects(DRAW_SHADOW, true);
        draw_env_objects(DRAW_PLAIN, true);
        for (int f = 0; f < fighters; ++f) draw_with_states(state, f, WATCHED_ALPHA);
        return;
    }
    // The first queued fighters are solid and cast shadows, the others are faint without one. With
    // 2 of 4 queued, fighters 0 and 1 get alpha 1, and 2 and 3 get 0.15.
    if (queued < fighters) {
        draw_env_objects(DRAW_SHADOW, false);
        for (int f = 0; f < queued; ++f) draw_shadows_of(state, f);
        draw_env_objects(DRAW_PLAIN, false);
        for (int f = 0; f < fighters; ++f)
            draw_with_states(state, f, f < queued ? 1 : WATCHED_ALPHA);
        return;
    }
    // A negative index means that this client has no fighter of its own and is watching.
    const int own = get_local_player();
    draw_env_objects(DRAW_SHADOW, false);
    for (int f = 0; f < fighters; ++f) draw_shadows_of(state, f);
    draw_env_objects(DRAW_PLAIN, false);
    // A player sees his own joint states only; a spectator sees everyone's.
    for (int f = 0; f < fighters; ++f) {
        if (own < 0 || f == own)
            draw_with_states(state, f, 1);
        else
            draw_plain(state, f, 1);
    }
}

void draw_ghost_of(const game_state *state, int fighter, float alpha) {
    // Ghost slots follow the fighters' slots: with 2 players, the ghost of fighter 1 is slot 3.
    // This is the inverse of player_number.
    const int slot = state->players + fighter;
    const player_slot *p = get_built_slot(slot);
    if (!p) return;
    draw_ghost_bodies(slot, DRAW_PLAIN, alpha);
    draw_ghost_joints(slot, p->color_index, DRAW_PLAIN, alpha);
}

// The ghost skip: a hidden fighter's ghost is left out while the ghost slot is disabled.
bool ghost_hidden(const game_state *state, const player_slot *p) {
    return p->disabled && hidden(player_number(state, p));
}

} // namespace

const top_record *get_top_record(int id) {
    // The pointer leads into the live table, so its values change with the next main pass. Copy
    // them to keep them.
    return id >= 0 && id < TOP_RECORD_COUNT ? &records[id] : nullptr;
}

void clear_best_top_records() {
    records[BEST_TOP_HEIGHT] = {};
    records[BEST_TOP_SPEED] = {};
}

void draw_fighter_shadows(game_state *state) {
    start_pass();
    const play_context *context = get_play_context();
    // Live online play leaves before the batch is opened, so begin_shape_batch and end_shape_batch
    // stay paired. A replay gets its shadows here even when online.
    if (context->replay_mode == REPLAY_OFF && is_online()) return;
    const int fighters = match_fighter_count();
    begin_shape_batch();
    for (int f = 0; f < fighters; ++f) draw_fighter_bodies(state, f, DRAW_SHADOW, 1);
    for (int f = 0; f < fighters; ++f) draw_ghost_joints(f, COLOR_BLACK, DRAW_SHADOW, 1);
    draw_env_objects(DRAW_SHADOW, true);
    end_shape_batch();
}

void draw_fighters(game_state *state) {
    // Must come before any body is drawn, since draw_fighter_bodies compares each body with these
    // two entries as it goes.
    records[FRAME_TOP_HEIGHT] = {};
    records[FRAME_TOP_SPEED] = {};
    start_pass();
    const play_context *context = get_play_context();
    const int fighters = match_fighter_count();
    begin_shape_batch();
    // A replay shows the replay colours of the joints, not their states, and it is tested first so
    // that it wins over online play.
    if (context->replay_mode != REPLAY_OFF) {
        for (int f = 0; f < fighters; ++f) draw_plain(state, f, 1);
        draw_env_objects(DRAW_PLAIN, true);
    } else if (!is_online()) {
        for (int f = 0; f < fighters; ++f) draw_with_states(state, f, 1);
        draw_env_objects(DRAW_PLAIN, true);
    } else {
        draw_online_fighters(state, fighters);
    }
    end_shape_batch();
}

void draw_ghosts(game_state *state) {
    // With ghosts off, ghost_alpha keeps its last value. With the fade flag it starts at 0.5 at
    // time 0 and reaches 0 when ghost_time equals ghost_length.
    if (state->ghost_mode != GHOST_OFF) {
        // A preview of no length has nothing to fade over: it shows at the fade's start.
        if (state->ghost_flags & GHOST_FADE_FLAG)
            state->ghost_alpha = state->ghost_length > 0
                                     ? GHOST_FADE_START - GHOST_FADE_START * (state->ghost_time /
                                                                              state->ghost_length)
                                     : GHOST_FADE_START;
        else
            state->ghost_alpha = GHOST_ALPHA;
    }
    // The hinge axes are drawn in every ghost mode, also when ghosts are off, so this loop has to
    // stay ahead of the early return below.
    for (int j = 0; j < ENV_JOINT_COUNT; ++j) draw_joint_axis(get_env_joint(j));
    const float alpha = state->ghost_alpha;
    if (state->ghost_mode == GHOST_ALL) {
        if (option_on(OPT_VAMU)) draw_ghost_of(state, 0, alpha);
        if (option_on(OPT_UKE)) draw_ghost_of(state, 1, alpha);
    } else if (state->ghost_mode == GHOST_ONE) {
        // A selection other than fighter 0 or 1 draws no fighter ghost, but the object ghosts
        // still follow.
        const int selected = get_play_context()->selected_fighter;
        if ((selected == 0 && option_on(OPT_VAMU)) || (selected == 1 && option_on(OPT_UKE)))
            draw_ghost_of(state, selected, alpha);
    } else {
        return;
    }
    draw_env_object_ghosts(DRAW_PLAIN, alpha);
}

void draw_fighter_bodies(game_state *state, int slot, int kind, float alpha) {
    player_slot *p = get_built_slot(slot);
    if (!p) return;
    const int player = player_number(state, p);
    // Fighter 0 hidden by "vamu" keeps its bodies while it takes part in the fight.
    if (hidden(player) && !(player == 0 && !p->disabled)) return;
    const bool shadow = kind == DRAW_SHADOW;
    // Only a non-shadow draw fades, so a frame with both a shadow pass and a main pass weakens a
    // bruise once.
    const bool fade = !shadow && world_runs(state);
    for (int b = 0; b < BODY_COUNT; ++b) {
        // A shadow takes the shadow colour: none is set, so the shadows run on in one batch.
        if (!shadow) {
            float rgb[3];
            get_part_colour(slot, b, rgb);
            // The colour is mixed before the amount shrinks, so this frame shows the full bruise.
            // A body's bruise stays as it is while the option is off or the amount is too small to
            // show.
            if (apply_bruise(p, b, rgb) && fade) p->bruise[b] *= BODY_BRUISE_FADE;
            set_rgb_alpha(rgb, alpha);
        }
        // Skipping comes after the colour step, so the bruise on a head hidden by the first-person
        // camera goes on fading.
        if (seen_from_inside(player, b) || !p->body_geoms[b]) continue;
        if (kind != DRAW_PLAIN) {
            draw_geom_by_class(p->body_geoms[b], kind, nullptr, nullptr, 0);
            continue;
        }
        // Only plain draws reach this point, so shadows never count towards the records, and
        // neither does a head that the camera sits in.
        note_body_records(player, b, p->bodies[b]);
        const part_textures t = body_textures(slot, b);
        const int reflect = b == HEAD ? p->customs.reflect_head : p->customs.reflect_bodies;
        draw_geom_by_class(p->body_geoms[b], t.any() ? DRAW_TEXTURED : DRAW_PLAIN, t.image, t.bump,
                           reflect);
    }
}

void draw_fighter_joints_plain(game_state *state, int slot, int kind, float alpha) {
    player_slot *p = get_built_slot(slot);
    if (!p) return;
    const int player = player_number(state, p);
    if (hidden(player)) return;
    const bool fade = world_runs(state);
    for (int j = 0; j < JOINT_COUNT; ++j) {
        const int index = BODY_COUNT + j;
        if (seen_from_inside(player, j) || !p->joint_geoms[j]) continue;
        float rgb[3];
        if (p->joints[j].broken != JOINT_INTACT) {
            broken_joint_color(p, j, rgb);
        } else {
            // A textured joint starts from white so that its image is not tinted. Otherwise the
            // replay colour is used, and white again when that is 0.
            const int base = texture_is_loaded(joint_textures(slot, j).image)
                                 ? COLOR_WHITE
                                 : p->customs.replay_colors[j];
            custom_or(base, COLOR_WHITE, rgb);
            apply_bruise(p, index, rgb);
        }
        set_rgb_alpha(rgb, alpha);
        draw_joint_geom(p, slot, j, kind);
        // The fade runs whether or not the bruise was shown, so joints recover even with the
        // "bruise" option off.
        if (fade) p->bruise[index] *= JOINT_BRUISE_FADE;
    }
}

void draw_fighter_joints_states(game_state *state, int slot, int player, int kind, float alpha) {
    player_slot *p = get_built_slot(slot);
    if (!p) return;
    // Visibility goes by the slot's own fighter. The player argument only selects the highlight
    // and the joint row.
    if (hidden(player_number(state, p))) return;
    const bool fade = world_runs(state);
    for (int j = 0; j < JOINT_COUNT; ++j) {
        if (seen_from_inside(player_number(state, p), j) || !p->joint_geoms[j]) continue;
        if (p->joints[j].broken != JOINT_INTACT) {
            float rgb[3];
            broken_joint_color(p, j, rgb);
            set_rgb_alpha(rgb, alpha);
            draw_joint_geom(p, slot, j, kind);
            // A broken joint leaves here, so its bruise is neither shown nor faded.
            continue;
        }
        draw_joint_state(p, slot, player, j, kind, alpha);
        if (fade) p->bruise[BODY_COUNT + j] *= JOINT_BRUISE_FADE;
    }
}

void draw_ghost_bodies(int slot, int kind, float alpha) {
    const player_slot *p = get_built_slot(slot);
    const game_state *state = get_game_state();
    if (!p || ghost_hidden(state, p)) return;
    const int player = player_number(state, p);
    float rgb[3];
    // One colour serves the whole ghost: the customised ghost colour, or the slot's colour index
    // when that is 0.
    custom_or(p->customs.ghost_color, p->color_index, rgb);
    for (int b = 0; b < BODY_COUNT; ++b) {
        if (seen_from_inside(player, b) || !p->body_geoms[b]) continue;
        set_rgb_alpha(rgb, alpha);
        draw_geom_by_class(p->body_geoms[b], kind, nullptr, nullptr, 0);
    }
}

void draw_ghost_joints(int slot, int color, int kind, float alpha) {
    const player_slot *p = get_built_slot(slot);
    const game_state *state = get_game_state();
    if (!p || ghost_hidden(state, p)) return;
    const int player = player_number(state, p);
    float rgb[3];
    custom_or(p->customs.ghost_color, color, rgb);
    for (int j = 0; j < JOINT_COUNT; ++j) {
        if (seen_from_inside(player, j) || !p->joint_geoms[j]) continue;
        if (kind != DRAW_SHADOW) set_rgb_alpha(rgb, alpha); // as the bodies' shadows
        draw_geom_by_class(p->joint_geoms[j], kind, nullptr, nullptr, 0);
    }
}

void draw_env_object_ghosts(int kind, float alpha) {
    for (int i = 0; i < ENV_OBJECT_COUNT; ++i) {
        const env_object *copy = get_env_object_copy(i);
        if (!copy || !copy->geom || !copy->record.visible) continue;
        // An object that cannot move has no predicted place to show; its ghost would lie on the
        // object itself.
        if (copy->record.flags & ENV_FLAG_STATIC) continue;
        const float *c = copy->record.color;
        // The alphas multiply, so an object of alpha 0.5 in a preview of alpha 0.3 is drawn at
        // 0.15.
        set_current_color(c[0], c[1], c[2], c[3] * alpha);
        draw_geom_by_class(copy->geom, kind, nullptr, nullptr, 0);
    }
}

void draw_body_preview(float a, float b, float c) {
    // The scaled layout is built in local tables, so a preview leaves the fighters in the slots
    // untouched.
    body_def bodies[BODY_COUNT];
    joint_def joints[JOINT_COUNT];
    build_scaled_body_layout(bodies, joints, a, b, c);
    draw_body_layout(bodies, joints);
}
