// The sounds of a match as they come out of the audio device: SDL's disk audio driver writes
// what the mixer plays into a file, and a small reader of its 16-bit samples measures it.
// The program's own wiring plays the match's reaction sounds and logs them per frame.
#include "core/content/game_rules.h"
#include "core/sim/world.h"
#include "core/state/game_state.h"
#include "headless_match.h"
#include "platform/window/mixer.h"
#include "platform/window/window.h"
#include "program/sound_wiring.h"
#include "sound/sound_effects.h"
#include "test_env.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// The signed 16-bit samples of a raw file.
std::vector<int16_t> read_samples(const char *path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<int16_t> samples;
    int16_t sample;
    while (in.read(reinterpret_cast<char *>(&sample), sizeof sample)) samples.push_back(sample);
    return samples;
}

TEST(SoundRoad, AMatchPlaysItsSoundsIntoTheAudioDevice) {
    int status = -1;
    run_command("ln -s '" + test_data_dir() + "' data", &status);
    ASSERT_EQ(status, 0);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "played.raw", 1);
    ASSERT_EQ(init_sdl(320, 240), 0);
    ASSERT_EQ(audio_is_open(), 1);
    install_sound();
    load_sounds();
    sound_log *log = sound_log_alloc();
    ASSERT_NE(log, nullptr);
    sound_enable();
    ASSERT_EQ(get_master_volume(), 128);

    game_rules rules;
    rules_set_defaults(0, &rules);
    rules.matchframes = 300;
    ASSERT_EQ(headless_start(&rules), 0);
    headless_result result = headless_play(headless_script(30, 10), false);
    EXPECT_EQ(result.game_over, 1);

    // The match logged its reaction sounds frame by frame: the landings' impacts among them.
    int logged_frames = 0, impacts = 0;
    for (int f = 0; f < SOUND_LOG_FRAMES; ++f) {
        const sound_log_slot *slots = sound_log_frame(f);
        if (slots[0].used) ++logged_frames;
        for (int i = 0; i < SOUND_LOG_SLOTS; ++i)
            if (slots[i].used && slots[i].sound >= 16 && slots[i].sound <= 21) ++impacts;
    }
    EXPECT_GT(logged_frames, 1);
    EXPECT_GT(impacts, 0);

    // The device plays the sounds out in real time: wait until every channel is done.
    Uint32 start = SDL_GetTicks();
    while (mixer_channel_playing(SOUND_ANY_CHANNEL) > 0 && SDL_GetTicks() - start < 30000)
        SDL_Delay(20);
    EXPECT_EQ(mixer_channel_playing(SOUND_ANY_CHANNEL), 0);
    free_sounds();
    sound_disable();
    sound_log_free(log);
    shutdown_sdl(); // closes the device and its file
    destroy_world();

    std::vector<int16_t> samples = read_samples("played.raw");
    int peak = 0;
    size_t loud = 0;
    for (int16_t s : samples) {
        int level = std::abs(static_cast<int>(s));
        if (level > peak) peak = level;
        if (level > 1000) ++loud;
    }
    EXPECT_GT(samples.size(), 22050u); // half a second of stereo at least
    EXPECT_GT(peak, 4000);
    EXPECT_GT(loud, 2000u) << samples.size() << " samples, peak " << peak;
}

} // namespace
