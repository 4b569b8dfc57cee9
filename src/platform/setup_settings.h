// The Setup settings: the 18 settings that the Setup screen shows and the settings file
// stores, each tied to one option (or to the master volume), with the graphics toggles and
// the counter of changes that need the window rebuilt. Main-thread data.
#pragma once

#include <cstdint>

enum setup_setting_kind : int32_t {
    SETTING_ON_OFF = 1,
    SETTING_NUMBER = 2,
};

struct setup_setting {
    int32_t index;       // 0 to 17, the row's position
    const char *key;     // its config_keys key
    const char *caption; // shown by the Setup screen
    setup_setting_kind kind;
};

// The 18 rows, then an end row of zeros.
constexpr int SETUP_SETTING_COUNT = 18;
extern const setup_setting setup_settings[SETUP_SETTING_COUNT + 1];

// Writes setting index's text into buffer (capacity size, always terminated) and returns
// 0; for an index outside 0..17 (or no buffer) writes an empty text and returns 1.
int get_setting_text(int index, char *buffer, int size);

// Applies text (read with atoi) to setting index; an index outside 0..17 does nothing.
// "On" means the value equals 1. The shaders setting sets the "shaders" option itself,
// whatever the renderer's flag says (turning it off also clears the flag).
void set_setting_text(int index, const char *text);

// Changes applied by set_setting_text that need the window rebuilt.
int get_video_changes();
void clear_video_changes();

// Each flips its option between 0 and 1 (any non-zero value counts as 1).
void toggle_fluid();
void toggle_reflection();
void toggle_softshadow();
void toggle_ambientocclusion();
void toggle_bumpmapping();
void toggle_noreload();
// Flips the "shaders" option and the shaders-active flag.
void toggle_shaders();

// The "fullscreen" option.
int get_fullscreen();

// The shaders-active flag: 1 while the renderer draws through its shader path. 0 until the
// renderer has started; the renderer sets it at every start.
int shaders_active();
void set_shaders_active(int active);

// The master volume as stored (SDL_mixer's scale 0..128; 128 at start). This is the value
// the settings file keeps, whether or not sound is on this run.
int stored_master_volume();
void store_master_volume(int volume);
// Stores the volume and passes it on to the mixer (the Setup setting and the scripts).
void set_master_volume(int volume);

// The sound module's way to pass a volume change on to the mixer; the Setup volume setting
// stores the value and then calls it. Null restores the default, which does nothing.
void set_master_volume_hook(void (*apply)(int volume));
