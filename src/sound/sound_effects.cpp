/*
 * Turns requests for a numbered sound into mixer calls and keeps them by match frame for replays.
 * Plays go through sound_play, which checks the switch and the channel, scales the stored master
 * volume, enters the log and only then asks whether the channel is busy. The WAV files come in
 * late: load_sounds just notes that they are wanted, and the first sound that gets as far as
 * starting reads them. A replay runs the other way, from the log's slots back into sound_play with
 * logging off.
 */
#include "sound/sound_effects.h"

#include "core/state/game_state.h"
#include "platform/paths.h"
#include "platform/seam_table.h"
#include "platform/setup_settings.h"

#include <cstdio>
#include <new>

// read_sounds walks these rows until a negative index, so the last row must stay: it ends the loop
// before its null file name is formatted into a path.
const sound_file sound_files[SOUND_COUNT + 1] = {
    {0, "pain1.wav"},
    {1, "pain2.wav"},
    {2, "pain3.wav"},
    {3, "pain4.wav"},
    {4, "pain5.wav"},
    {5, "pain6.wav"},
    {6, "pain7.wav"},
    {7, "pain8.wav"},
    {8, "body_hit_head1.wav"},
    {9, "body_hit_head2.wav"},
    {10, "body_hit_head3.wav"},
    {11, "body_hit1.wav"},
    {12, "body_hit2.wav"},
    {13, "body_hit3.wav"},
    {14, "body_hit4.wav"},
    {15, "body_hit5.wav"},
    {16, "body_impact_hard1.wav"},
    {17, "body_impact_hard2.wav"},
    {18, "body_impact_soft1.wav"},
    {19, "body_impact_soft2.wav"},
    {20, "body_impact_mini1.wav"},
    {21, "body_impact_mini2.wav"},
    {22, "body_break_hard1.wav"},
    {23, "body_swoosh_hand.wav"},
    {24, "body_swoosh_feet.wav"},
    {25, "body_swoosh.wav"},
    {26, "footstep.wav"},
    {27, "menu_click.wav"},
    {28, "select_player.wav"},
    {29, "joint_hold.wav"},
    {30, "button_click.wav"},
    {31, "fight_alert.wav"},
    {32, "gameover.wav"},
    {33, "foul.wav"},
    {34, "splash0.wav"},
    {35, "splash1.wav"},
    {36, "splash2.wav"},
    {37, "splash3.wav"},
    {38, "splash4.wav"},
    {39, "splash5.wav"},
    {40, "splash6.wav"},
    {41, "splash7.wav"},
    {42, "splash8.wav"},
    {43, "slowdown.wav"},
    {44, "weapon-hit.wav"},
    {45, "weapon-clash.wav"},
    {46, "grading.wav"},
    {47, "neck_fracture.wav"},
    {-1, nullptr},
};

namespace {

constexpr int END_CHANNEL = 7; // the match's end and the fight alert
constexpr int MIXER_LOOP_FOREVER = -1;
constexpr int MIXER_PLAY_ONCE = 0;
constexpr int CHANNEL_LAST = 7;

// With audio_open answering 0, load_sounds never marks the files as wanted and sound_enable leaves
// the switch off, so the other slots hardly matter until a real mixer is installed.
const sound_mixer_seam mixer_defaults = {
    .audio_open = answer_slot<0>, // no audio device
    .load_chunk = answer_slot<1>,
    .free_chunks = ignore_slot,
    .channel_playing = answer_slot<0>,
    .set_volume = ignore_slot,
    .play_chunk = ignore_slot,
};

bool sound_switch = false;
sound_log *current_log = nullptr;
// The files are read when the first sound is to play, not at the start: none plays before the
// first frame is up, and the 48 files take 1.2 MB and 2 ms to read.
bool sounds_wanted = false;
// Set before the reading starts and cleared only by free_sounds, so a file that fails to load is
// not tried again at every play.
bool sounds_read = false;

bool channel_ok(int channel) {
    return channel >= SOUND_ANY_CHANNEL && channel <= CHANNEL_LAST;
}

// Guards the index into the log's frames: 2047 is the last that passes.
bool log_frame_ok(int frame) {
    return frame >= 0 && frame < SOUND_LOG_FRAMES;
}

void read_sounds() {
    char path[256];
    for (const sound_file *row = sound_files; row->index >= 0; ++row) {
        std::snprintf(path, sizeof path, "data/sounds/%s", row->file);
        sound_mixer.load_chunk(row->index, data_path(path));
    }
}

void read_sounds_once() {
    if (!sounds_wanted || sounds_read) return;
    sounds_read = true;
    read_sounds();
}

} // namespace

SEAM_TABLE(sound_mixer_seam, sound_mixer, mixer_defaults);

void load_sounds() {
    if (sound_mixer.audio_open()) sounds_wanted = true;
}

// Both flags fall together. If sounds_read stayed true, a later load_sounds would never bring the
// freed files back.
void free_sounds() {
    sound_mixer.free_chunks();
    sounds_wanted = sounds_read = false;
}

// The switch has to be set before the volume, because apply_master_volume does nothing while it is
// off.
void sound_enable() {
    sound_switch = sound_mixer.audio_open() != 0;
    apply_master_volume(stored_master_volume());
}

void sound_disable() {
    sound_switch = false;
}

int sound_on() {
    return sound_switch ? 1 : 0;
}

void apply_master_volume(int volume) {
    if (sound_switch) sound_mixer.set_volume(SOUND_ANY_CHANNEL, volume);
}

int get_master_volume() {
    return sound_switch ? stored_master_volume() : 0;
}

void sound_play(int channel, int sound, int interrupt, float scale, int loop, int log) {
    if (!sound_switch || !channel_ok(channel)) return;
    // The product is cut, not rounded: a master volume of 100 at scale 0.5 gives 50, while 1 at
    // scale 0.9 gives 0, and such a sound is neither played nor logged.
    int volume = static_cast<int>(static_cast<float>(stored_master_volume()) * scale);
    if (volume == 0) return;
    // Logged ahead of the busy test, with its interrupt flag, because the replay makes that test
    // again for itself.
    if (log) sound_log_record(get_game_state()->frame_counter, channel, sound, interrupt, scale);
    if (!interrupt && sound_mixer.channel_playing(channel)) return;
    read_sounds_once();
    sound_mixer.set_volume(channel, volume);
    sound_mixer.play_chunk(channel, sound, loop ? MIXER_LOOP_FOREVER : MIXER_PLAY_ONCE);
}

void play_sound(int channel, int sound, int interrupt, int log) {
    sound_play(channel, sound, interrupt, 1.0f, SOUND_ONCE, log);
}

void play_match_end_sound() {
    if (get_game_state()->result_note == NOTE_UPGRADE)
        play_sound(END_CHANNEL, SOUND_GRADING, SOUND_INTERRUPT, SOUND_UNLOGGED);
    else
        play_sound(END_CHANNEL, SOUND_GAME_OVER, SOUND_INTERRUPT, SOUND_LOGGED);
}

void play_fight_alert() {
    play_sound(END_CHANNEL, SOUND_FIGHT_ALERT, SOUND_INTERRUPT, SOUND_UNLOGGED);
}

// The parentheses zero the whole log, which leaves each slot unused. A failed allocation gives
// null, which the other log functions check for.
sound_log *sound_log_alloc() {
    current_log = new (std::nothrow) sound_log();
    return current_log;
}

void sound_log_free(sound_log *log) {
    // Dropped before the delete so that later records do not write into freed memory; freeing some
    // other log leaves the current one in use.
    if (log == current_log) current_log = nullptr;
    delete log;
}

void sound_log_clear() {
    if (current_log) *current_log = sound_log();
}

void sound_log_record(int frame, int channel, int sound, int interrupt, float scale) {
    if (!current_log || !log_frame_ok(frame)) return;
    for (sound_log_slot &slot : current_log->frames[frame]) {
        if (slot.used) continue;
        slot = {1, channel, sound, scale, interrupt};
        return;
    }
}

// The log holds the scale, not the final volume, so a replay follows the master volume of the
// moment. Logging is off so that playing back adds no entries to the log being read.
void sound_log_play(int frame) {
    const sound_log_slot *slots = sound_log_frame(frame);
    if (!slots) return;
    for (int i = 0; i < SOUND_LOG_SLOTS; ++i)
        if (slots[i].used)
            sound_play(slots[i].channel, slots[i].sound, slots[i].interrupt, slots[i].scale,
                       SOUND_ONCE, SOUND_UNLOGGED);
}

const sound_log_slot *sound_log_frame(int frame) {
    if (!current_log || !log_frame_ok(frame)) return nullptr;
    return current_log->frames[frame];
}
