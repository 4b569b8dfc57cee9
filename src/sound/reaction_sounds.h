// The fight's reaction sounds, chosen every match frame from what happens to fighters 0 and
// 1: how fast their hands and feet swing, how much their injury rises (pain and hits), how
// hard they land (impacts), how hard their heads are hit and how much blood reaches the
// floor; and the sounds that breaks and other events request. Every one of them is logged
// (sound_effects.h), so a replay plays them again. The choice state starts over at a
// match's first frame. Main thread only.
#pragma once

#include <cstdint>

struct game_state;

// A row of a threshold table: the sound a value above the threshold plays, with its
// interrupt flag and volume scale. A table runs in falling threshold order and ends at a row
// whose sound is -1.
struct sound_threshold {
    int32_t sound;
    float threshold;
    int32_t interrupt;
    float volume;
};

extern const sound_threshold splash_sounds[];
extern const sound_threshold hit_sounds[];
extern const sound_threshold pain_sounds[];
extern const sound_threshold impact_sounds[];

enum { NO_SOUND_ROW = -1 };

// The first row whose threshold lies strictly below value plays on channel, once or looped,
// logged or not: its index. NO_SOUND_ROW when value is below 1, when no row is below it, or
// when the row is skip (nothing plays then).
int play_threshold_sound(int channel, int skip, double value, const sound_threshold *table,
                         int loop, int log);

// For each fighter with requests it has not played yet: its requested sound on channel 6
// (interrupting, logged), or the slowdown sound when more than 10 piled up; all of them
// count as played.
void play_requested_sounds();

// One match frame's sounds (nothing during the ghost preview): the requested sounds, then
// per fighter the swooshes, or else the pain; the hits, or else the impacts; then the head
// hits and the blood splashes.
void play_reaction_sounds(game_state *game);
