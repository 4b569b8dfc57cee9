// SDL_mixer's side of the sound effects: the WAV chunks loaded by index and the channels
// they play on. The audio device itself is opened and closed with the window (window.h);
// these calls are for while it is open (audio_is_open). The mixer keeps SDL_mixer's eight
// channels, 0 to 7, which are all the game's sounds use. Main thread only.
#pragma once

enum {
    MIXER_CHUNK_COUNT = 48,  // one place per sound effect
    MIXER_CHANNEL_COUNT = 8, // SDL_mixer's default; channel -1 means any of them
};

// Loads the WAV file at path as chunk index (0..47), replacing one loaded there before: 0;
// else 1 after "Mix_LoadWAV: %s %s\n" (the path and SDL's error) on the standard error
// stream, and the place stays empty. An index outside 0..47 is refused (1) with no line.
int mixer_load_chunk(int index, const char *path);

// Frees every loaded chunk; the places are empty again.
void mixer_free_chunks();

// A channel outside -1..7 is left alone: it plays nothing and counts as silent.

// 1 while channel plays; for channel -1, the number of channels playing.
int mixer_channel_playing(int channel);

// The channel's volume (0..128); channel -1 sets every channel's.
void mixer_set_volume(int channel, int volume);

// Starts chunk index on channel (-1: the first free one), replacing what the channel
// played; loops -1 repeats it endlessly, 0 plays it once. An empty place or an index
// outside 0..47 plays nothing.
void mixer_play_chunk(int channel, int index, int loops);
