// The sound effects and the reaction sounds against a recording mixer: what reaches the
// mixer (channel, sound, volume, loops) and what the sound log keeps, for the thresholds, the
// impact rows that never repeat, a backlog of requests, a skipped sound that the replay tries
// again, the log's bounds, and a run with no audio device.
#include "core/content/players.h"
#include "core/sim/blood_drops.h"
#include "core/state/game_state.h"
#include "core/state/player_slot.h"
#include "platform/setup_settings.h"
#include "sound/reaction_sounds.h"
#include "sound/sound_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct played {
    int channel, sound, volume, loops;
    bool operator==(const played &) const = default;
};

struct recording_mixer {
    int audio = 1;
    int busy_channel = -2; // the channel that plays (none)
    std::vector<played> plays;
    std::vector<std::pair<int, int>> volumes; // channel, volume
    std::vector<std::pair<int, std::string>> loads;
    int volume_of[9] = {};
};

recording_mixer mixer;

void install_recorder() {
    const sound_mixer_seam table = {
        .audio_open = [] { return mixer.audio; },
        .load_chunk =
            [](int index, const char *path) {
                mixer.loads.emplace_back(index, path);
                return 0;
            },
        .free_chunks = nullptr,
        .channel_playing = [](int channel) { return channel == mixer.busy_channel ? 1 : 0; },
        .set_volume =
            [](int channel, int volume) {
                mixer.volumes.emplace_back(channel, volume);
                if (channel >= 0) mixer.volume_of[channel] = volume;
            },
        .play_chunk =
            [](int channel, int index, int loops) {
                mixer.plays.push_back(
                    {channel, index, channel >= 0 ? mixer.volume_of[channel] : -1, loops});
            },
    };
    set_sound_mixer(&table);
}

class Sounds : public testing::Test {
  protected:
    void SetUp() override {
        mixer = recording_mixer();
        install_recorder();
        store_master_volume(128);
        set_master_volume_hook(apply_master_volume);
        std::memset(get_players(), 0, sizeof(player_slot) * PLAYER_SLOT_COUNT);
        std::memset(get_game_state(), 0, sizeof(game_state));
        log = sound_log_alloc();
        ASSERT_NE(log, nullptr);
        sound_enable();
        mixer.volumes.clear();
    }
    void TearDown() override {
        set_master_volume_hook(nullptr);
        sound_disable();
        free_sounds();
        sound_log_free(log);
    }

    // The reaction sounds of one match frame.
    void frame(int f) {
        get_game_state()->frame_counter = f;
        play_reaction_sounds(get_game_state());
    }

    // The logged sounds of frame, as (channel, sound) pairs.
    std::vector<std::pair<int, int>> logged(int f) {
        std::vector<std::pair<int, int>> out;
        const sound_log_slot *slots = sound_log_frame(f);
        for (int i = 0; slots && i < SOUND_LOG_SLOTS; ++i)
            if (slots[i].used) out.emplace_back(slots[i].channel, slots[i].sound);
        return out;
    }

    sound_log *log = nullptr;
};

TEST_F(Sounds, AnInjuryRiseMustPassTheThresholdStrictly) {
    struct {
        float rise;
        std::vector<played> expected;
    } cases[] = {
        {500.0f, {}},
        {500.5f, {{0, 11, 64, 0}}}, // half volume
        {2000.5f, {{0, 13, 128, 0}}},
        {0.5f, {}}, // below 1: nothing
    };
    for (const auto &c : cases) {
        mixer.plays.clear();
        player_slot *p = get_player(0);
        p->injury_snapshot_3 = 1000;
        p->injury = 1000 + c.rise;
        frame(3);
        EXPECT_EQ(mixer.plays, c.expected) << "rise " << c.rise;
        EXPECT_EQ(p->injury_snapshot_3, p->injury); // the snapshot takes the injury
    }
}

TEST_F(Sounds, TheSameImpactRowNeverPlaysTwiceInARow) {
    // Fighter 0's ground impulse per even frame; the value is the rise over the last
    // window's sum, halved. The first hard impact of the match plays.
    struct {
        int frame;
        double impulse;
        std::vector<played> expected;
    } steps[] = {
        {1, 0, {}},
        {2, 120, {{0, 17, 128, 0}}},  // 60: the hardest row
        {4, 240, {}},                 // 60 again: the same row is skipped
        {8, 300, {{0, 16, 128, 0}}},  // 30: another row
        {14, 420, {{0, 17, 128, 0}}}, // 60: the hardest row again
        {16, 432, {{0, 18, 25, 0}}},  // 6: a soft row at a fifth of the volume
    };
    for (const auto &s : steps) {
        mixer.plays.clear();
        get_player(0)->ground_impulse = s.impulse;
        frame(s.frame);
        EXPECT_EQ(mixer.plays, s.expected) << "frame " << s.frame;
        EXPECT_EQ(get_player(0)->ground_impulse, 0);
    }
}

TEST_F(Sounds, ElevenPendingRequestsPlayTheSlowdownOnce) {
    player_slot *p = get_player(1);
    p->requested_sound = 22;
    p->sound_requests = 11;
    play_requested_sounds();
    play_requested_sounds();
    EXPECT_EQ(mixer.plays, (std::vector<played>{{6, SOUND_SLOWDOWN, 128, 0}}));
    EXPECT_EQ(p->played_sounds, 11);

    // Ten pending play the requested sound itself.
    mixer.plays.clear();
    p->sound_requests = 21;
    play_requested_sounds();
    EXPECT_EQ(mixer.plays, (std::vector<played>{{6, 22, 128, 0}}));
}

TEST_F(Sounds, ASkippedSoundIsLoggedAndTheReplayTriesItAgain) {
    get_game_state()->frame_counter = 40;
    mixer.busy_channel = 2;
    sound_play(2, 25, SOUND_WAIT, 1.0f, SOUND_ONCE, SOUND_LOGGED);
    EXPECT_TRUE(mixer.plays.empty());
    EXPECT_EQ(logged(40), (std::vector<std::pair<int, int>>{{2, 25}}));

    // An interrupting sound plays on the busy channel; an unlogged one stays out of the log.
    sound_play(2, 23, SOUND_INTERRUPT, 0.5f, SOUND_LOOP, SOUND_UNLOGGED);
    EXPECT_EQ(mixer.plays, (std::vector<played>{{2, 23, 64, -1}}));
    EXPECT_EQ(logged(40).size(), 1u);

    mixer.plays.clear();
    mixer.busy_channel = -2;
    sound_log_play(40);
    EXPECT_EQ(mixer.plays, (std::vector<played>{{2, 25, 128, 0}}));
    EXPECT_EQ(logged(40).size(), 1u); // the playback logs nothing more
}

TEST_F(Sounds, TheLogKeepsTwoSoundsAFrameBelowFrame2048) {
    for (int sound : {1, 2, 3}) sound_log_record(2047, 5, sound, SOUND_WAIT, 1.0f);
    EXPECT_EQ(logged(2047), (std::vector<std::pair<int, int>>{{5, 1}, {5, 2}}));

    sound_log_record(2048, 5, 4, SOUND_WAIT, 1.0f);
    sound_log_record(-1, 5, 4, SOUND_WAIT, 1.0f);
    EXPECT_EQ(sound_log_frame(2048), nullptr);
    EXPECT_EQ(sound_log_frame(-1), nullptr);
    sound_log_play(2048);
    EXPECT_TRUE(mixer.plays.empty());
    for (int f = 0; f < SOUND_LOG_FRAMES - 1; ++f) ASSERT_TRUE(logged(f).empty()) << f;

    sound_log_clear();
    EXPECT_TRUE(logged(2047).empty());
}

TEST_F(Sounds, WithoutAnAudioDeviceTheGameRunsSilentAndKeepsTheVolume) {
    sound_disable();
    mixer.audio = 0;
    store_master_volume(90);
    sound_enable();
    EXPECT_EQ(sound_on(), 0);
    EXPECT_EQ(get_master_volume(), 0);
    set_master_volume(70);
    EXPECT_EQ(stored_master_volume(), 70); // what the settings file saves
    get_game_state()->frame_counter = 5;
    play_sound(3, 12, SOUND_INTERRUPT, SOUND_LOGGED);
    load_sounds();
    EXPECT_TRUE(mixer.plays.empty());
    EXPECT_TRUE(mixer.volumes.empty());
    EXPECT_TRUE(mixer.loads.empty());
    EXPECT_TRUE(logged(5).empty());
}

TEST_F(Sounds, TheStoredVolumeReachesEveryChannel) {
    sound_disable();
    store_master_volume(77);
    sound_enable();
    EXPECT_EQ(mixer.volumes, (std::vector<std::pair<int, int>>{{-1, 77}}));
    EXPECT_EQ(get_master_volume(), 77);

    set_master_volume(100);
    play_sound(1, 30, SOUND_INTERRUPT, SOUND_UNLOGGED);
    EXPECT_EQ(mixer.plays, (std::vector<played>{{1, 30, 100, 0}}));

    // A volume that scales to 0 plays nothing and logs nothing.
    mixer.plays.clear();
    set_master_volume(1);
    sound_play(1, 30, SOUND_INTERRUPT, 0.5f, SOUND_ONCE, SOUND_LOGGED);
    EXPECT_TRUE(mixer.plays.empty());
    EXPECT_TRUE(logged(0).empty());
}

TEST_F(Sounds, TheMatchEndPlaysTheGradingOrTheGameOver) {
    get_game_state()->frame_counter = 9;
    play_match_end_sound();
    get_game_state()->result_note = NOTE_UPGRADE;
    play_match_end_sound();
    play_fight_alert();
    EXPECT_EQ(mixer.plays, (std::vector<played>{{7, SOUND_GAME_OVER, 128, 0},
                                                {7, SOUND_GRADING, 128, 0},
                                                {7, SOUND_FIGHT_ALERT, 128, 0}}));
    EXPECT_EQ(logged(9), (std::vector<std::pair<int, int>>{{7, SOUND_GAME_OVER}}));
}

// The files are read when the first sound is to play, all of them, once: the start reads
// none of them.
TEST_F(Sounds, TheFortyEightFilesLoadFromTheSoundsFolderAtTheFirstSound) {
    load_sounds();
    EXPECT_TRUE(mixer.loads.empty());
    mixer.busy_channel = 2;
    play_sound(2, 30, SOUND_WAIT, SOUND_UNLOGGED); // skipped: nothing to read for
    EXPECT_TRUE(mixer.loads.empty());
    play_sound(1, 30, SOUND_INTERRUPT, SOUND_UNLOGGED);
    EXPECT_EQ(mixer.plays, (std::vector<played>{{1, 30, 128, 0}}));
    play_sound(1, 31, SOUND_INTERRUPT, SOUND_UNLOGGED);
    ASSERT_EQ(mixer.loads.size(), 48u);
    EXPECT_EQ(mixer.loads[0], (std::pair<int, std::string>{0, "data/sounds/pain1.wav"}));
    EXPECT_EQ(mixer.loads[47], (std::pair<int, std::string>{47, "data/sounds/neck_fracture.wav"}));
    for (int i = 0; i < 48; ++i) EXPECT_EQ(mixer.loads[i].first, i);
    // Freed at the end of the run, they are read again only after the next load_sounds.
    free_sounds();
    play_sound(1, 30, SOUND_INTERRUPT, SOUND_UNLOGGED);
    EXPECT_EQ(mixer.loads.size(), 48u);
    load_sounds();
    play_sound(1, 30, SOUND_INTERRUPT, SOUND_UNLOGGED);
    EXPECT_EQ(mixer.loads.size(), 96u);
}

TEST_F(Sounds, HeadHitsSwooshesAndSplashesFollowTheFrame) {
    frame(1); // the match starts: no blood seen yet
    // Head damage: fighter 1 first, fighter 0 only when fighter 1's head was not hit.
    get_player(0)->head_impact = 200;
    get_player(1)->head_impact = 40;
    frame(3);
    EXPECT_EQ(mixer.plays, (std::vector<played>{{4, 9, 128, 0}}));
    mixer.plays.clear();
    frame(6);
    EXPECT_EQ(mixer.plays, (std::vector<played>{{4, 10, 128, 0}}));

    // Blood after a dry spell: the amount plus 100.
    mixer.plays.clear();
    set_blood_amount(550);
    frame(4);
    EXPECT_EQ(mixer.plays, (std::vector<played>{{6, 34, 12, 0}})); // 650: the lowest row
    EXPECT_EQ(get_blood_amount(), 0);
}

TEST_F(Sounds, NothingPlaysDuringTheGhostPreview) {
    get_game_state()->ghost_mode = GHOST_ONE;
    get_player(0)->sound_requests = 1;
    get_player(0)->injury = 9000;
    frame(3);
    EXPECT_TRUE(mixer.plays.empty());
    EXPECT_EQ(get_player(0)->played_sounds, 0);
}

} // namespace
