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

void play_entry(int step) {
    int count = replay_list_count;
    if (count > 0)
        replay_list_index = ((replay_list_index + step) % count + count) % count;
    else
        replay_list_index = 0;
    load_next_replay(replay_list_index);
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
    const char *name = dirlist_name(replay_listing, index);
    if (!name || !check_plain_name(name, MK_FILE_NAME_MAX, "replay name")) return 1;
    return load_from_replay_dir(name);
}

void play_next_replay() {
    play_entry(1);
}

void play_prev_replay() {
    play_entry(-1);
}
