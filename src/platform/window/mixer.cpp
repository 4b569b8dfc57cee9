/*
 * Holds sound chunks in a fixed table and plays them by index through SDL_mixer. Loading and
 * freeing change the table, playing only reads it, and indexes and channels passed in are checked
 * before use.
 */
#include "platform/window/mixer.h"

#include <SDL_mixer.h>

#include <cstdio>

namespace {

Mix_Chunk *chunks[MIXER_CHUNK_COUNT];

bool chunk_index_ok(int index) {
    return index >= 0 && index < MIXER_CHUNK_COUNT;
}

bool channel_ok(int channel) {
    return channel >= -1 && channel < MIXER_CHANNEL_COUNT;
}

void free_chunk(int index) {
    if (chunks[index]) Mix_FreeChunk(chunks[index]);
    // The null marks the place as empty, so a second free does nothing and mixer_play_chunk skips
    // it instead of using a freed chunk.
    chunks[index] = nullptr;
}

} // namespace

int mixer_load_chunk(int index, const char *path) {
    if (!chunk_index_ok(index) || !path) return 1;
    free_chunk(index);
    chunks[index] = Mix_LoadWAV(path);
    if (chunks[index]) return 0;
    std::fprintf(stderr, "Mix_LoadWAV: %s %s\n", path, Mix_GetError());
    return 1;
}

void mixer_free_chunks() {
    for (int i = 0; i < MIXER_CHUNK_COUNT; ++i) free_chunk(i);
}

int mixer_channel_playing(int channel) {
    return channel_ok(channel) ? Mix_Playing(channel) : 0;
}

void mixer_set_volume(int channel, int volume) {
    if (channel_ok(channel)) Mix_Volume(channel, volume);
}

void mixer_play_chunk(int channel, int index, int loops) {
    if (!channel_ok(channel) || !chunk_index_ok(index) || !chunks[index]) return;
    Mix_PlayChannel(channel, chunks[index], loops);
}
