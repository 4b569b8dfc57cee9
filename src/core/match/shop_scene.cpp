#include "core/match/shop_scene.h"

#include "core/match/ghost_preview.h"
#include "core/match/match_flow.h"
#include "core/match/match_reset.h"
#include "core/match/turns.h"
#include "core/sim/joint_breaks.h"
#include "core/sim/joint_motors.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"

#include <optional>
#include <string>

namespace {

enum { SHOP_FIGHTER = 0, SHOP_BROKEN_JOINTS = 3 };

const float TRAIL_COLOR[4] = {1, 1, 1, 1};
const float TRAIL_FADE_COLOR[4] = {1, 1, 1, 0.55f};

// The trails' lifetimes from before the shop, kept while it is open: a second opening does
// not take the shop's own for them, and a stop without an opening gives nothing back.
int saved_lifetimes[SHOP_TRAIL_COUNT];
bool shop_open = false;

// The script of the shop that is due; none given: the script host is handed none.
std::optional<std::string> shop_script;

} // namespace

void start_vamushop(const char *script) {
    shop_script = script ? std::optional<std::string>(script) : std::nullopt;
    get_game_state()->restart_due = RESTART_SHOP_SCENE;
}

void open_vamushop() {
    core_script.leave_game();
    core_script.load_script(shop_script ? shop_script->c_str() : nullptr);

    get_play_context()->selected_fighter = SHOP_FIGHTER;
    ghost_stop();
    reset_match(0);

    for (int t = 0; t < SHOP_TRAIL_COUNT; ++t) {
        if (!core_trails.trail_customised(SHOP_FIGHTER, t))
            core_trails.set_trail_colors(SHOP_FIGHTER, t, TRAIL_COLOR, TRAIL_FADE_COLOR);
        if (!shop_open) saved_lifetimes[t] = core_trails.trail_lifetime(SHOP_FIGHTER, t);
        core_trails.set_trail_lifetime(SHOP_FIGHTER, t, SHOP_TRAIL_LIFETIME);
    }
    shop_open = true;

    play_context *play = get_play_context();
    if (play->replay_mode == REPLAY_OFF) play->replay_mode = REPLAY_PLAYING;
    clear_waiting_for_input();
    for (int j = 0; j < SHOP_BROKEN_JOINTS; ++j) break_joint_dismember(SHOP_FIGHTER, j);

    edit_from_replay();
    start_next_turn(SHOP_TURN_FRAMES);
    core_script.play();
}

void stop_vamushop() {
    if (!shop_open) return;
    for (int t = 0; t < SHOP_TRAIL_COUNT; ++t)
        core_trails.set_trail_lifetime(SHOP_FIGHTER, t, saved_lifetimes[t]);
    shop_open = false;
}
