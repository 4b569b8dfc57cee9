// The match frame against the bare physics frame of the same world, in the same run: the
// default world with both fighters moving and in contact. For each of a few states in which
// the fighters touch, the world is put back into that state and one match frame (game_step)
// is timed, then put back again and one bare frame is timed: the game's own guarded physics
// step (step_world: its near callback with every skip and surface the match has, the step,
// the emptied contact group), with no replay records, no damage pass, no hooks or sounds;
// the contact records its near callback takes are dropped unread. The counter "vs_bare" is
// the match frame's time over the bare frame's (goal: at most 1.05); "step_us" and "bare_us"
// are the two per frame.
//
// Putting the world back means the whole match state the frame reads: the match reset
// (grips, blood, counters), the fighters placed in their stance with their hinges attached
// there as at the match's start, then every body's recorded state, the turn's motors and
// the turn running. Both frames then solve the same constraints; the benchmark checks, from
// the first contact state, that a frame gives the same bodies whatever frame ran before it.
//
// The ghost preview the same way: from each contact state both fighters are copied into
// their ghosts, and one preview frame (ghost_step) is timed against the bare frame of the
// ghosts' space (step_world of that space), copied afresh ("vs_bare", goal: at most 1.10);
// and one frame of the stored path (ghost_playback_step) against that bare frame
// ("vs_bare", goal: at most 0.1).
//
// Each of these three ratios is a figure (bench_figures.h), printed at the end as its min /
// median / max over the repetitions.
//
// Also: the match frame with all 256 blood drops in flight against the same frame with none
// ("vs_none"), a whole turn of 10 frames without the ghost preview, and a new_game that
// rebuilds the world.
#include "bench_figures.h"
#include "core/content/game_rules.h"
#include "core/content/players.h"
#include "core/match/game_step.h"
#include "core/match/ghost_preview.h"
#include "core/match/match_reset.h"
#include "core/match/new_game.h"
#include "core/match/turns.h"
#include "core/sim/blood_drops.h"
#include "core/sim/contact_records.h"
#include "core/sim/joint_motors.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "headless_match.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int contact_state_count = 8;
constexpr int contact_search_frames = 2000;

void restore_bodies(const headless_frame &saved) {
    for (int f = 0; f < FIGHTER_COUNT; ++f) {
        for (int b = 0; b < BODY_COUNT; ++b) {
            dBodyID body = get_player(f)->bodies[b];
            const headless_body &s = saved.bodies[f][b];
            dBodySetPosition(body, s.position[0], s.position[1], s.position[2]);
            dBodySetQuaternion(body, s.quaternion);
            dBodySetLinearVel(body, s.linear_velocity[0], s.linear_velocity[1],
                              s.linear_velocity[2]);
            dBodySetAngularVel(body, s.angular_velocity[0], s.angular_velocity[1],
                               s.angular_velocity[2]);
            dBodySetForce(body, 0, 0, 0);
            dBodySetTorque(body, 0, 0, 0);
        }
    }
}

// The bare frames: the game's guarded physics step of a space, its contact records dropped.
void bare_frame() {
    step_world(get_fighter_space());
    clear_contact_records();
}

void bare_ghost_frame() {
    step_world(get_ghost_space());
    clear_contact_records();
}

// Counts the geom pairs of two different fighters that touch.
void count_fighter_contacts(void *data, dGeomID g1, dGeomID g2) {
    const geom_info *i1 = static_cast<const geom_info *>(dGeomGetData(g1));
    const geom_info *i2 = static_cast<const geom_info *>(dGeomGetData(g2));
    if (!i1 || !i2 || i1->player < 0 || i2->player < 0 || i1->player == i2->player) return;
    dContactGeom contact;
    if (dCollide(g1, g2, 1, &contact, sizeof contact) > 0) ++*static_cast<int *>(data);
}

int fighter_contacts() {
    int count = 0;
    dSpaceCollide(get_fighter_space(), &count, count_fighter_contacts);
    return count;
}

game_rules bench_rules() {
    game_rules rules{};
    rules_set_defaults(0, &rules);
    rules.matchframes = 1 << 30; // the match never ends in the benchmark
    return rules;
}

const headless_turn &moving_turn() {
    static const std::vector<headless_turn> script = headless_script(1, 10);
    return script[0];
}

void queue_moves() {
    const headless_turn &turn = moving_turn();
    for (int f = 0; f < FIGHTER_COUNT; ++f)
        for (int j = 0; j < JOINT_COUNT; ++j) queue_joint_state(f, j, turn.states[f][j]);
}

// Starts the match and plays the moving script, keeping the state of every tenth frame at
// which the fighters touch, up to count states. Each turn ends frozen with the preview, which
// parks the fighters; they are looked at in play, as the next turn has them.
std::vector<headless_frame> contact_states(int count) {
    game_rules rules = bench_rules();
    headless_start(&rules);
    std::vector<headless_turn> turn = {moving_turn()};
    std::vector<headless_frame> states;
    for (int frame = 0; frame < contact_search_frames && int(states.size()) < count; frame += 10) {
        headless_play(turn, false);
        ghost_stop();
        if (fighter_contacts() > 0) states.push_back(headless_snapshot());
    }
    if (states.empty()) {
        std::fprintf(stderr, "the fighters never touched\n");
        states.push_back(headless_snapshot());
    }
    return states;
}

// Back to the contact state: the same bodies, hinges, joints, motors and counters. The
// hinges take their rest angles and anchors from the pose they are attached in, so they are
// attached in the stance, as the match attached them, before the bodies take the state.
void rewind_to(const headless_frame &state) {
    reset_match(0);
    restore_bodies(state);
    queue_moves();
    apply_queued_joint_states();
    start_next_turn(1 << 30);
}

// True when a frame timed from a state gives the same bodies after another frame ran from
// it first: the rewind leaves nothing of the frame before.
bool rewinds_whole(const headless_frame &state) {
    rewind_to(state);
    bare_frame();
    const headless_frame once = headless_snapshot();
    rewind_to(state);
    game_step(0);
    rewind_to(state);
    bare_frame();
    const headless_frame again = headless_snapshot();
    return std::memcmp(once.bodies, again.bodies, sizeof once.bodies) == 0;
}

template <class Work> double seconds_of(Work work) {
    auto start = std::chrono::steady_clock::now();
    work();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The counters of a timed frame against its reference frame.
void report_ratio(benchmark::State &state, double frames, double timed, double reference,
                  const char *timed_name, const char *reference_name, const char *ratio_name) {
    state.SetItemsProcessed(int64_t(frames));
    state.counters[timed_name] = timed / frames * 1e6;
    state.counters[reference_name] = reference / frames * 1e6;
    state.counters[ratio_name] = timed / reference;
}

// Each frame pair starts from the same state, so both frames meet the same contacts.
void bm_match_frame_vs_bare(benchmark::State &state) {
    const std::vector<headless_frame> starts = contact_states(contact_state_count);
    if (!rewinds_whole(starts[0])) {
        state.SkipWithError("a frame from a contact state depends on the frame before it");
        return;
    }
    double contacts = 0;
    for (const headless_frame &start : starts) {
        rewind_to(start);
        contacts += fighter_contacts();
    }
    double step_total = 0, bare_total = 0;
    for (auto _ : state) {
        double step = 0;
        for (const headless_frame &start : starts) {
            rewind_to(start);
            step += seconds_of([] { game_step(0); });
            rewind_to(start);
            bare_total += seconds_of(bare_frame);
        }
        step_total += step;
        state.SetIterationTime(step);
    }
    report_ratio(state, double(state.iterations()) * double(starts.size()), step_total, bare_total,
                 "step_us", "bare_us", "vs_bare");
    // Touching pairs of the two fighters in the start states, on average.
    state.counters["contacts"] = contacts / double(starts.size());
}

// Both fighters' ghosts, fresh from the contact state: the preview's first frame meets the
// contacts the fighters had.
void start_ghosts_at(const headless_frame &start) {
    ghost_stop();
    rewind_to(start);
    ghost_start_all();
}

void bm_ghost_frame_vs_bare(benchmark::State &state) {
    const std::vector<headless_frame> starts = contact_states(contact_state_count);
    double step_total = 0, bare_total = 0;
    for (auto _ : state) {
        double step = 0;
        for (const headless_frame &start : starts) {
            start_ghosts_at(start);
            step += seconds_of(ghost_step);
            start_ghosts_at(start);
            bare_total += seconds_of(bare_ghost_frame);
        }
        step_total += step;
        state.SetIterationTime(step);
    }
    ghost_stop();
    report_ratio(state, double(state.iterations()) * double(starts.size()), step_total, bare_total,
                 "ghost_us", "bare_us", "vs_bare");
}

// The stored path of a whole preview (both ghosts), played back frame by frame and wrapping
// at its end, against the bare frame of the ghosts' space timed from the same start before.
void bm_ghost_playback_vs_bare(benchmark::State &state) {
    constexpr int reference_frames = 64;
    const headless_frame start = contact_states(1)[0];
    double bare_total = 0;
    for (int i = 0; i < reference_frames; ++i) {
        start_ghosts_at(start);
        bare_total += seconds_of(bare_ghost_frame);
    }
    start_ghosts_at(start);
    while (!ghost_playback_on()) ghost_step(); // the whole preview, stored
    double play_total = 0;
    for (auto _ : state) {
        const double play = seconds_of(ghost_playback_step);
        play_total += play;
        state.SetIterationTime(play);
    }
    ghost_stop();
    const double frames = double(state.iterations());
    report_ratio(state, frames, play_total, bare_total * frames / reference_frames, "playback_us",
                 "bare_us", "vs_bare");
}

// Every drop thrown from the fighters' heads and hands at speed, so all 256 are in the air
// when the frame runs.
void throw_every_drop() {
    static const int parts[] = {0, 11, 12};
    for (int i = 0; i < BLOOD_DROP_COUNT; ++i) {
        const int fighter = i % FIGHTER_COUNT;
        dBodyID body = get_player(fighter)->bodies[parts[i % 3]];
        const dReal *at = dBodyGetPosition(body);
        const double position[3] = {at[0], at[1], at[2] + 0.3};
        const double direction[3] = {0.3 * ((i % 7) - 3), 0.2 * ((i % 5) - 2), 1.0};
        spawn_blood_at_body(fighter, parts[i % 3], position, direction, 4.0, 1.0);
    }
}

void bm_match_frame_with_blood_vs_none(benchmark::State &state) {
    const std::vector<headless_frame> starts = contact_states(contact_state_count);
    double blood_total = 0, none_total = 0;
    for (auto _ : state) {
        double blood = 0;
        for (const headless_frame &start : starts) {
            rewind_to(start);
            reset_blood();
            throw_every_drop();
            blood += seconds_of([] { game_step(0); });
            rewind_to(start);
            reset_blood();
            none_total += seconds_of([] { game_step(0); });
        }
        blood_total += blood;
        state.SetIterationTime(blood);
    }
    report_ratio(state, double(state.iterations()) * double(starts.size()), blood_total, none_total,
                 "blood_us", "none_us", "vs_none");
}

void bm_turn_of_10_frames(benchmark::State &state) {
    const headless_frame start = contact_states(1)[0];
    std::vector<headless_turn> turn = {moving_turn()};
    for (auto _ : state) {
        state.PauseTiming();
        rewind_to(start);
        state.ResumeTiming();
        headless_result result = headless_play(turn, false);
        benchmark::DoNotOptimize(result.frames_played);
    }
}

void bm_new_game_rebuild(benchmark::State &state) {
    game_rules rules = bench_rules();
    headless_start(&rules);
    for (auto _ : state) {
        // A changed rule: every call builds the world again.
        ++rules.matchframes;
        new_game(&rules, {.keep_freeplay_rules = true});
    }
}

} // namespace

BENCHMARK(bm_match_frame_vs_bare)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Apply(repeat_as_figure);
BENCHMARK(bm_ghost_frame_vs_bare)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Apply(repeat_as_figure);
BENCHMARK(bm_ghost_playback_vs_bare)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Apply(repeat_as_figure);
BENCHMARK(bm_match_frame_with_blood_vs_none)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_turn_of_10_frames)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_new_game_rebuild)->Unit(benchmark::kMicrosecond);

namespace {

const bench_figure figures[] = {
    {"bm_match_frame_vs_bare", "vs_bare", "match frame / the game's bare physics step", 1.05},
    {"bm_ghost_frame_vs_bare", "vs_bare", "ghost preview frame / bare step of the ghosts", 1.10},
    {"bm_ghost_playback_vs_bare", "vs_bare", "stored ghost path frame / bare step of the ghosts",
     0.1},
};

} // namespace

int main(int argc, char **argv) {
    return run_figure_benchmarks(argc, argv, figures);
}
