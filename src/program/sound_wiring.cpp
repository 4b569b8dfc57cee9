/*
 * Connects the sound module in both directions: the window layer's mixer functions go beneath it,
 * and its own functions go into the core's sound table and behind the master volume hook.
 */
#include "program/sound_wiring.h"

#include "core/state/seams.h"
#include "platform/setup_settings.h"
#include "platform/window/mixer.h"
#include "platform/window/window.h"
#include "sound/reaction_sounds.h"
#include "sound/sound_effects.h"

void install_sound() {
    const sound_mixer_seam mixer = {
        .audio_open = audio_is_open,
        .load_chunk = mixer_load_chunk,
        .free_chunks = mixer_free_chunks,
        .channel_playing = mixer_channel_playing,
        .set_volume = mixer_set_volume,
        .play_chunk = mixer_play_chunk,
    };
    set_sound_mixer(&mixer);

    // Starts from the live table, so slots not assigned below keep their present functions when
    // the whole table is set again.
    core_sound_seam sound = core_sound;
    sound.play_reaction_sounds = play_reaction_sounds;
    sound.play_requested_sounds = play_requested_sounds;
    sound.play_match_end_sound = play_match_end_sound;
    sound.clear_sound_log = sound_log_clear;
    sound.play_sound = play_sound;
    sound.play_fight_alert = play_fight_alert;
    sound.sound_log_play = sound_log_play;
    set_core_sound(&sound);

    set_master_volume_hook(apply_master_volume);
}
