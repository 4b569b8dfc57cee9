// Feeds arbitrary bytes to the settings reader as the settings file "default.cfg" and applies
// them as a run's start does (the Setup settings and, with "rememberrules" on, the game rules
// behind them), then saves as the run's end does and starts afresh from what was saved. What
// was read must survive the round trip: the saved text reads back into exactly the values
// written, and applied again it gives the same options, Setup settings and rule texts. Files
// are read and written in memory.
#include "core/content/game_rule_settings.h"
#include "core/content/game_rules.h"
#include "core/content/settings.h"
#include "core/state/game_state.h"
#include "platform/options.h"
#include "platform/settings_store.h"
#include "platform/setup_settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// The option values of a fresh run, kept from before the first input.
option_row start_options[OPTION_COUNT + 1];

// Everything the settings touch, as a fresh run has it.
void fresh_run() {
    std::memcpy(option_table, start_options, sizeof start_options);
    for (config_key *row = config_keys; row->key[0]; ++row) row->value[0] = '\0';
    clear_video_changes();
    set_shaders_active(0);
    store_master_volume(128);
    std::memset(get_freeplay_rules(), 0, sizeof(game_rules));
    std::memset(get_newgame_rules(), 0, sizeof(game_rules));
    std::memset(get_play_context(), 0, sizeof(play_context));
}

// Reads size bytes at data into the store as the settings file.
void read_settings(const void *data, size_t size) {
    FILE *file = fmemopen(const_cast<void *>(data), size, "rb");
    if (!file) std::abort();
    settings_store_read_stream(file);
    std::fclose(file);
}

// What a run has made of its settings: every option, the Setup settings' and the free-play
// rules' texts, the stored volume and the shaders flag.
std::vector<std::string> applied_state() {
    std::vector<std::string> state;
    for (int i = 0; i < OPTION_COUNT; ++i) state.push_back(std::to_string(option_table[i].value));
    char text[CONFIG_VALUE_SIZE];
    for (int i = 0; i < SETUP_SETTING_COUNT; ++i) {
        get_setting_text(i, text, sizeof text);
        state.push_back(text);
    }
    int mode = get_play_context()->multiplayer;
    for (int i = 0; i < GAME_RULE_SETTING_COUNT; ++i)
        state.push_back(rule_text_by_name(game_rule_settings[i].key, mode, get_freeplay_rules()));
    state.push_back(std::to_string(stored_master_volume()));
    state.push_back(std::to_string(shaders_active()));
    return state;
}

// The store's values, row by row; with rules false the rule rows count as empty, as the file
// keeps them only while "rememberrules" is on.
std::vector<std::string> store_values(bool rules) {
    std::vector<std::string> values;
    for (const config_key *row = config_keys; row->key[0]; ++row)
        values.push_back(!row->rule || rules ? row->value : "");
    return values;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    std::memcpy(start_options, option_table, sizeof start_options);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fresh_run();
    read_settings(data, size);
    load_settings(nullptr);
    const std::vector<std::string> applied = applied_state();

    store_settings();
    const std::vector<std::string> written =
        store_values(option_table[OPT_REMEMBERRULES].value != 0);
    char *saved = nullptr;
    size_t saved_size = 0;
    FILE *out = open_memstream(&saved, &saved_size);
    if (!out) std::abort();
    require(settings_store_write_stream(out));
    require(std::fclose(out) == 0);

    fresh_run();
    read_settings(saved, saved_size);
    std::free(saved);
    require(store_values(true) == written);
    load_settings(nullptr);
    require(applied_state() == applied);
    return 0;
}
