#include "core/content/settings.h"

#include "core/content/game_rule_settings.h"
#include "core/content/game_rules.h"
#include "core/state/game_state.h"
#include "platform/options.h"
#include "platform/setup_settings.h"

void load_settings(const char *command_line_mod) {
    rules_set_defaults(0, get_freeplay_rules());
    rules_set_defaults(0, get_newgame_rules());

    char value[CONFIG_VALUE_SIZE];
    for (int i = 0; i < SETUP_SETTING_COUNT; ++i)
        if (settings_get(setup_settings[i].key, value, sizeof value) == 0)
            set_setting_text(i, value);
    clear_video_changes();

    if (option_table[OPT_REMEMBERRULES].value) {
        // The marks keep later set_rule calls (a mod's gamerule block) off the remembered
        // rules; the values themselves go in directly, past the marks.
        int32_t *marks = get_play_context()->rule_set_marks;
        for (int i = 0; i < GAME_RULE_SETTING_COUNT; ++i) {
            const char *key = game_rule_settings[i].key;
            int id = find_rule_id(key);
            if (id >= 0 && id < RULE_MARK_COUNT) marks[id] = 1;
            // A value that would make every match meaningless (no frames, a turn of none)
            // or that does not fit its field is ignored, as an out-of-range width is.
            if (settings_get(key, value, sizeof value) == 0 &&
                rule_value_fits(id, value, get_freeplay_rules()))
                set_game_rule_text(i, value);
        }
    }

    if (command_line_mod) set_game_rule_text(0, command_line_mod); // row 0: the mod
}

void store_settings() {
    char text[CONFIG_VALUE_SIZE];
    for (int i = 0; i < SETUP_SETTING_COUNT; ++i)
        if (get_setting_text(i, text, sizeof text) == 0) settings_set(setup_settings[i].key, text);

    if (option_table[OPT_REMEMBERRULES].value) {
        int mode = get_play_context()->multiplayer;
        for (int i = 0; i < GAME_RULE_SETTING_COUNT; ++i) {
            const char *key = game_rule_settings[i].key;
            settings_set(key, rule_text_by_name(key, mode, get_freeplay_rules()));
        }
    }
}

int save_settings(const settings_store *store) {
    store_settings();
    return settings_store_write(store);
}
