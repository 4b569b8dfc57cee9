/*
 * Copies the live simulation state into a record chosen by frame number, and writes such a record
 * back into the simulation. Storing and restoring visit fighters, blood drops and environment
 * objects in the same order, with take_pose reading a geom's world pose and put_pose setting it.
 * Restoring creates nothing: it moves geoms that exist now and overwrites their values, so the
 * fighters must already be built. Two bounds, one per store, follow the highest slot written, and
 * a clear zeroes only up to them; a write that skipped note_written could therefore survive a
 * clear.
 */
#include "core/record/world_snapshots.h"

#include "core/content/players.h"
#include "core/record/written_slots.h"
#include "core/sim/env_object.h"
#include "core/sim/ode_util.h"
#include "core/sim/slot_rows.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "platform/string_util.h"

#include <ode/ode.h>

#include <cstdlib>
#include <cstring>

namespace {

// Null until allocated, and again after the free; slot_of turns that into a null slot for its
// callers.
world_snapshot *snapshots;
emote_cache *emotes;
int snapshot_playback;
// The 2048 snapshots take 16 kB each (32 MB) and a match writes as many as it has frames.
written_slots snapshots_written;
// Kept apart from the snapshots' bound because it rises only on frames where an emote is stored.
written_slots emotes_written;

// Index 0 is the right hand and 1 the left in hand_lengths, grip_anchors and grip_anchor_set.
constexpr int HANDS[2] = {R_HAND, L_HAND};

world_snapshot *slot_of(int frame) {
    if (!snapshots || frame < 0 || frame >= WORLD_SNAPSHOT_COUNT) return nullptr;
    return &snapshots[frame];
}

emote_cache *emote_slot_of(int frame) {
    if (!emotes || frame < 0 || frame >= WORLD_SNAPSHOT_COUNT) return nullptr;
    return &emotes[frame];
}

// A null geom leaves the pose as it was, which is all zeros in a freshly cleared slot. The
// rotation has 12 values because ODE pads its three rows to four; positions are narrowed to float.
void take_pose(dGeomID geom, snapshot_pose *pose) {
    if (!geom) return;
    dVector3 position;
    dMatrix3 rotation;
    geom_world_transform(geom, position, rotation);
    for (int i = 0; i < 3; ++i) pose->position[i] = static_cast<float>(position[i]);
    for (int i = 0; i < 12; ++i) pose->rotation[i] = rotation[i];
}

// A pose never stored is all zeros, which is no rotation.
bool pose_stored(const snapshot_pose *pose) {
    // The rows of a rotation matrix have length 1, so a real one has a nonzero value. The position
    // could not serve as the test, since the origin is a valid place.
    for (double v : pose->rotation)
        if (v != 0) return true;
    return false;
}

// The geom (or the geom its transform holds) back at the pose: a transform is placed so that
// its held geom lands there. A geom on a body moves the body with it.
void put_pose(dGeomID geom, const snapshot_pose *pose) {
    // A geom that was absent when the frame was stored stays where it is now.
    if (!geom || !pose_stored(pose)) return;
    dMatrix3 rotation;
    for (int i = 0; i < 12; ++i) rotation[i] = pose->rotation[i];
    dVector3 position = {pose->position[0], pose->position[1], pose->position[2], 0};
    dGeomID held = held_geom(geom);
    if (held) {
        // outer rotation = R R_held^T; outer position = p - outer rotation p_held.
        dMatrix3 outer;
        // With identity rotations, a held geom at offset (0, 0, 1) and a stored position (2, 0,
        // 5), the transform goes to (2, 0, 4), which puts the held geom back at height 5.
        dMultiply2_333(outer, rotation, dGeomGetRotation(held));
        dVector3 offset;
        dMultiply0_331(offset, outer, dGeomGetPosition(held));
        for (int i = 0; i < 3; ++i) position[i] -= offset[i];
        for (int i = 0; i < 12; ++i) rotation[i] = outer[i];
    }
    dGeomSetPosition(geom, position[0], position[1], position[2]);
    dGeomSetRotation(geom, rotation);
}

bool is_box(dGeomID geom) {
    return geom && dGeomGetClass(geom) == dBoxClass;
}

// Relies on the caller having zeroed the record: whatever is skipped here, from an unbuilt fighter
// to a hand that is no box, reads as zero later.
void store_fighter(fighter_snapshot *s, int i) {
    const player_slot *p = get_built_slot(i);
    if (!p) return;
    if (const ground_impact *impact = get_ground_impact(i)) s->impact = *impact;
    s->injury = p->injury;
    s->ground_window[0] = p->ground_start_frame;
    s->ground_window[1] = p->ground_last_frame;
    s->ground_window[2] = p->ground_length;
    for (int j = 0; j < JOINT_COUNT; ++j) {
        take_pose(p->joint_geoms[j], &s->joint_geoms[j]);
        s->broken[j] = p->joints[j].broken;
        // The bruise array holds the bodies first, so joint j is at BODY_COUNT + j.
        s->joint_hits[j] = p->bruise[BODY_COUNT + j];
    }
    for (int b = 0; b < BODY_COUNT; ++b) {
        take_pose(p->body_geoms[b], &s->body_geoms[b]);
        s->body_damage[b] = p->bruise[b];
    }
    for (int h = 0; h < 2; ++h) {
        dGeomID hand = p->body_geoms[HANDS[h]];
        if (is_box(hand)) {
            dVector3 lengths;
            dGeomBoxGetLengths(hand, lengths);
            for (int k = 0; k < 3; ++k) s->hand_lengths[h][k] = lengths[k];
        }
        dJointID grip = p->grip_joints[HANDS[h]];
        // The type is tested because dJointGetHingeAnchor accepts only a hinge; a null grip gives
        // 0.
        s->grip_anchor_set[h] = grip && dJointGetType(grip) == dJointTypeHinge;
        if (s->grip_anchor_set[h]) {
            dVector3 anchor;
            dJointGetHingeAnchor(grip, anchor);
            for (int k = 0; k < 3; ++k) s->grip_anchors[h][k] = anchor[k];
        }
    }
}

// The grip anchors are not applied here; they can only be read from the snapshot.
void restore_fighter(const fighter_snapshot *s, int i) {
    player_slot *p = get_built_slot(i);
    if (!p) return;
    if (ground_impact *impact = get_ground_impact(i)) *impact = s->impact;
    p->injury = s->injury;
    p->ground_start_frame = s->ground_window[0];
    p->ground_last_frame = s->ground_window[1];
    p->ground_length = s->ground_window[2];
    // The joints first: the body geoms, which are their bodies' own poses, have the last word.
    for (int j = 0; j < JOINT_COUNT; ++j) {
        put_pose(p->joint_geoms[j], &s->joint_geoms[j]);
        p->joints[j].broken = s->broken[j];
        p->bruise[BODY_COUNT + j] = s->joint_hits[j];
    }
    for (int b = 0; b < BODY_COUNT; ++b) {
        put_pose(p->body_geoms[b], &s->body_geoms[b]);
        p->bruise[b] = s->body_damage[b];
    }
    for (int h = 0; h < 2; ++h) {
        dGeomID hand = p->body_geoms[HANDS[h]];
        const double *l = s->hand_lengths[h];
        // The stored lengths are zeros when the hand was no box at that frame, so the sides are
        // tested before ODE gets them.
        if (is_box(hand) && shape_sides_fit(SHAPE_BOX, l[0], l[1], l[2]))
            dGeomBoxSetLengths(hand, l[0], l[1], l[2]);
    }
}

} // namespace

world_snapshot *alloc_world_snapshots() {
    if (!snapshots) {
        snapshots =
            static_cast<world_snapshot *>(std::calloc(WORLD_SNAPSHOT_COUNT, sizeof *snapshots));
        // Memory from calloc is zero throughout, so the bound starts again at 0.
        snapshots_written = {};
    }
    return snapshots;
}

void free_world_snapshots(world_snapshot *store) {
    // Only the store held here is freed; null or another pointer is ignored.
    if (!store || store != snapshots) return;
    std::free(snapshots);
    snapshots = nullptr;
    snapshot_playback = 0;
}

emote_cache *alloc_emote_cache() {
    if (!emotes) {
        emotes = static_cast<emote_cache *>(std::calloc(WORLD_SNAPSHOT_COUNT, sizeof *emotes));
        emotes_written = {};
    }
    return emotes;
}

void free_emote_cache(emote_cache *cache) {
    if (!cache || cache != emotes) return;
    std::free(emotes);
    emotes = nullptr;
}

void store_world_snapshot(int frame) {
    world_snapshot *s = slot_of(frame);
    if (!s) return;
    // Storing frame 9 raises the bound to 10, so the next clear covers slots 0 to 9.
    note_written(snapshots_written, frame);
    // A frame can be stored again, and values of its earlier contents must not show through where
    // a geom is now missing.
    std::memset(s, 0, sizeof *s);
    s->used = 1;
    for (int i = 0; i < FIGHTER_COUNT; ++i) store_fighter(&s->fighters[i], i);
    for (int d = 0; d < BLOOD_DROP_COUNT; ++d) {
        const blood_drop *drop = get_blood_drop(d);
        if (!drop->geom) continue;
        const dReal *position = dGeomGetPosition(drop->geom);
        for (int k = 0; k < 3; ++k) s->drop_positions[d][k] = static_cast<float>(position[k]);
        s->drop_life[d] = drop->life;
    }
    for (int o = 0; o < ENV_OBJECT_COUNT; ++o) take_pose(get_env_object(o)->geom, &s->objects[o]);
}

void restore_world_snapshot(int frame) {
    const world_snapshot *s = slot_of(frame);
    // An unused slot is all zeros; applying it would wipe injuries, bruises and broken states.
    if (!s || !s->used) return;
    for (int i = 0; i < FIGHTER_COUNT; ++i) restore_fighter(&s->fighters[i], i);
    for (int d = 0; d < BLOOD_DROP_COUNT; ++d) {
        blood_drop *drop = get_blood_drop(d);
        if (!drop->geom) continue;
        const float *position = s->drop_positions[d];
        dGeomSetPosition(drop->geom, position[0], position[1], position[2]);
        drop->life = s->drop_life[d];
    }
    for (int o = 0; o < ENV_OBJECT_COUNT; ++o) put_pose(get_env_object(o)->geom, &s->objects[o]);
}

void clear_world_snapshots() {
    // Without a store this only resets the bound.
    clear_written(snapshots, snapshots_written);
    snapshot_playback = 0;
}

int world_snapshot_used(int frame) {
    const world_snapshot *s = slot_of(frame);
    return s ? s->used : 0;
}

int first_snapshot_used() {
    return world_snapshot_used(0);
}

// Points into the store itself, so storing that frame again or clearing changes what the caller
// sees, and freeing ends it. An unused frame inside the range gives a zeroed record, not null;
// test its used flag.
const world_snapshot *get_world_snapshot(int frame) {
    return slot_of(frame);
}

void set_snapshot_playback(int on) {
    snapshot_playback = on != 0;
}

int snapshot_playback_on() {
    return snapshot_playback;
}

// The record is not zeroed first, unlike a world snapshot: a text stays until another replaces it
// or the cache is cleared.
void store_emote_cache(int frame) {
    emote_cache *e = emote_slot_of(frame);
    if (!e) return;
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        const player_slot *p = get_built_slot(i);
        // The emote's own frame must match, so a text still held by the slot on later frames is
        // kept once, at the frame it was set.
        if (!p || p->emote.text[0] == '\0' || p->emote.frame != frame) continue;
        note_written(emotes_written, frame);
        n_strncpyz(e->text[i], p->emote.text, EMOTE_TEXT_SIZE);
        e->used = 1;
    }
}

void play_emote_cache(int frame) {
    const emote_cache *e = emote_slot_of(frame);
    if (!e) return;
    for (int i = 0; i < FIGHTER_COUNT; ++i) {
        // The empty text decides for each fighter; the record's used flag says only that at least
        // one of them had an emote.
        if (e->text[i][0] == '\0') continue;
        char text[EMOTE_TEXT_SIZE];
        n_strncpyz(text, e->text[i], sizeof text);
        set_player_emote(i, text, PLAYBACK_EMOTE_SECONDS);
    }
}

void clear_emote_cache() {
    clear_written(emotes, emotes_written);
}
