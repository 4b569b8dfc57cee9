// The sound effects: the 48 sounds by index, the switch that every play call tests, the
// master volume, and the sound log that keeps what a match played, frame by frame, so that
// its replay plays the same sounds again.
//
// Sound is off until sound_enable, and stays off for the whole run when the mixer has no
// audio device: then every play, volume and log call returns without effect and the game
// runs silent. The master volume is the one the settings keep (stored_master_volume,
// SDL_mixer's scale 0..128), so a silent run saves it unchanged. The mixer itself is reached
// through sound_mixer: the program installs SDL_mixer's channels there, tests a recorder.
// Channels are -1 (any free channel) and 0..7. Main thread only.
#pragma once

#include <cstdint>

enum {
    SOUND_COUNT = 48,
    SOUND_LOG_FRAMES = 2048,
    SOUND_LOG_SLOTS = 2, // sounds kept per frame; more are not logged
    SOUND_ANY_CHANNEL = -1,
};

// The sounds by index, as the other modules name them.
enum sound_id {
    SOUND_GAME_OVER = 32,
    SOUND_FIGHT_ALERT = 31,
    SOUND_SLOWDOWN = 43,
    SOUND_GRADING = 46,
};

// Whether a sound stops what its channel plays, and whether it goes into the sound log.
enum sound_interrupt { SOUND_WAIT = 0, SOUND_INTERRUPT = 1 };
enum sound_logging { SOUND_UNLOGGED = 0, SOUND_LOGGED = 1 };
enum sound_looping { SOUND_ONCE = 0, SOUND_LOOP = 1 };

// A row of the sound files: the sound's index and its file under "data/sounds/".
struct sound_file {
    int32_t index;
    const char *file;
};

// The 48 rows in index order, ending at a row of index -1.
extern const sound_file sound_files[SOUND_COUNT + 1];

// The mixer the sounds play through. Defaults: no audio device, nothing plays.
struct sound_mixer_seam {
    // 1 when the audio device opened.
    int (*audio_open)();
    // Loads a WAV file as sound index: 0, else 1 (the mixer says why).
    int (*load_chunk)(int index, const char *path);
    void (*free_chunks)();
    // 1 while the channel plays.
    int (*channel_playing)(int channel);
    // The channel's volume, 0..128; channel -1 sets every channel's.
    void (*set_volume)(int channel, int volume);
    // Starts sound index on channel, replacing what the channel played; loops -1 repeats it
    // endlessly, 0 plays it once.
    void (*play_chunk)(int channel, int index, int loops);
};

extern sound_mixer_seam sound_mixer;

// Installs the slots of table; its null slots, or all slots when table is null, take the
// defaults.
void set_sound_mixer(const sound_mixer_seam *table);

// Every row of sound_files is to be loaded from "data/sounds/%s" (through data_path): the
// files are read when the first sound is to play, all of them then; a file that does not load
// stays silent. Nothing without an audio device.
void load_sounds();
// Frees the loaded sounds; they are not loaded again without load_sounds.
void free_sounds();

// Sound on when the mixer has an audio device, with the stored master volume on every
// channel; sound_disable switches it off.
void sound_enable();
void sound_disable();
int sound_on();

// The master volume (0..128) on every channel when sound is on. The program makes it the
// hook of set_master_volume (setup_settings.h), which stores the volume and then calls it.
void apply_master_volume(int volume);
// The master volume; 0 when sound is off.
int get_master_volume();

// Plays sound on channel at the master volume times scale. Nothing when sound is off or that
// volume is 0. With interrupt the sound starts at once, stopping what the channel played;
// without, a channel that plays is left alone and the sound is skipped. Loop repeats it
// endlessly. With log the sound is entered in the sound log at the current match frame,
// also when it was skipped.
void sound_play(int channel, int sound, int interrupt, float scale, int loop, int log);
// sound_play at scale 1, once.
void play_sound(int channel, int sound, int interrupt, int log);

// The match's end: the grading sound on channel 7 (not logged) when the server's result
// note says the winner was graded, else the game-over sound (logged).
void play_match_end_sound();
// An online turn waits for the player: the fight alert on channel 7, not logged.
void play_fight_alert();

// One logged sound.
struct sound_log_slot {
    int32_t used;
    int32_t channel;
    int32_t sound;
    float scale;
    int32_t interrupt;
};

struct sound_log {
    sound_log_slot frames[SOUND_LOG_FRAMES][SOUND_LOG_SLOTS];
};

// The sound log: allocated once, cleared and made the one every logged sound goes to; null
// when memory runs out. Freeing the current log leaves none (nothing is logged then).
sound_log *sound_log_alloc();
void sound_log_free(sound_log *log);
// Empties the current log.
void sound_log_clear();
// Enters a sound at frame: in slot 0 when it is free, else in slot 1 when it is free, else
// it is dropped. A frame outside 0..2047 is ignored.
void sound_log_record(int frame, int channel, int sound, int interrupt, float scale);
// Plays the logged sounds of frame (0..2047) again, unlogged and once.
void sound_log_play(int frame);
// The current log's slots of frame, or null (no log, or a frame outside 0..2047).
const sound_log_slot *sound_log_frame(int frame);
