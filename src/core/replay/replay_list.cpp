#include "core/replay/replay_list.h"

#include "core/match/match_flow.h"
#include "core/replay/replay_file.h"
#include "core/state/game_state.h"
#include "core/state/message_kinds.h"
#include "core/state/seams.h"

#include "platform/dirs.h"
#include "platform/paths.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum { REPLAY_SCREEN_DISPLAY = 16 };

const char *const REPLAY_DIR = "replay";
const char *const SHOP_REPLAY = "system/vamushop.rpl";

dirlist *replay_listing = nullptr;
int replay_list_count = 0;
int replay_list_index = 0;

// Loads "replay/<name>" and restarts the match from it: 0, or 1 when it did not load (the
// match stays as it was).
int load_from_replay_dir(const char *name) {
    std::string path = std::string(REPLAY_DIR) + "/" + name;
    if (load_replay(data_path(path.c_str())) != 0) return 1;
    restart_match(0);
    return 0;
}

int load_named(const char *name) {
    for (int i = 0; i < replay_list_count; ++i) {
        const char *entry = dirlist_name(replay_listing, i);
        if (entry && std::strcmp(entry, name) == 0) replay_list_index = i;
    }
    play_context *play = get_play_context();
    play->committed_fighter_count = 0;
    play->staged_fighter_count = 0;
    if (core_net.close_server() != 0) core_hud.print_message("disconnected", MSG_INGAME);
    if (load_from_replay_dir(name) != 0) return 1;
    core_gui.hide_display(REPLAY_SCREEN_DISPLAY);
    return 0;
}

int wrapped(int index) {
    int count = replay_list_count;
    return count > 0 ? (index % count + count) % count : 0;
}

// Loads entry index, or when it is bad (a name that is not plain, a file that does not
// load) the entries after it going by step, wrapping, each tried once: a bad file never
// stops the list, and a list of bad files ends. The entry that loaded becomes the current
// one. 0 when one loaded, else 1.
int load_entry_from(int index, int step) {
    for (int tried = 0; tried < replay_list_count; ++tried) {
        int entry = wrapped(index + tried * step);
        const char *name = dirlist_name(replay_listing, entry);
        if (!name || !check_plain_name(name, MK_FILE_NAME_MAX, "replay name")) continue;
        if (load_from_replay_dir(name) != 0) continue;
        replay_list_index = entry;
        return 0;
    }
    return 1;
}

void play_entry(int step) {
    replay_list_index = wrapped(replay_list_index + step);
    if (replay_list_count <= 0)
        std::fputs("replay folder is empty\n", stderr);
    else
        load_entry_from(replay_list_index, step);
    core_camera.reset_auto_camera_default(0);
}

} // namespace

void bind_replay_listing(dirlist *listing) {
    replay_listing = listing;
    replay_list_count = 0;
    replay_list_index = 0;
}

int list_replays() {
    replay_list_count = replay_listing ? dirlist_read(replay_listing, REPLAY_DIR, "rpl") : -1;
    return replay_list_count;
}

int get_replay_list_count() {
    return replay_list_count;
}

int get_replay_list_index() {
    return replay_list_index;
}

int load_replay_by_name(const char *name) {
    if (!check_plain_name(name, MK_FILE_NAME_MAX, "replay name")) return 1;
    return load_named(name);
}

int load_shop_replay() {
    return load_named(SHOP_REPLAY);
}

int load_next_replay(int index) {
    if (replay_list_count <= 0) {
        std::fputs("replay folder is empty\n", stderr);
        return 1;
    }
    if (index < 0 || index >= replay_list_count) return 1;
    return load_entry_from(index, 1);
}

void play_next_replay() {
    play_entry(1);
}

void play_prev_replay() {
    play_entry(-1);
}
