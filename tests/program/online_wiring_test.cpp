// The online wiring as the match flow reaches the window: an online turn that waits for the
// player sets the window's urgency hint, and the freeze's end of the alert clears it.
#include "core/match/turns.h"
#include "core/state/game_state.h"
#include "core/state/seams.h"
#include "platform/options.h"
#include "platform/window/x11_handles.h"
#include "program/online_wiring.h"
#include "program/program_objects.h"
#include "window_test_support.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <chrono>
#include <thread>

namespace {

bool urgent() {
    return window_property("WM_HINTS").find("urgency hint") != std::string::npos;
}

// The keyboard focus leaves the game's window for the root window, as when the player works
// in another program; SDL hears of it through its events.
bool take_focus_away() {
    x11_handles x;
    if (get_x11_handles(&x) != 0) return false;
    Display *display = static_cast<Display *>(x.display);
    // The window takes the focus first (a window that never had it hears nothing of its
    // loss), then the root window takes it.
    for (Window to : {static_cast<Window>(x.window), DefaultRootWindow(display)}) {
        x.lock();
        XSetInputFocus(display, to, RevertToNone, CurrentTime);
        XSync(display, False);
        x.unlock();
        for (int i = 0; i < 10; ++i) {
            SDL_PumpEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    for (int i = 0; i < 1000 && core_window.has_input_focus(); ++i) { // 10 s, on a busy machine
        SDL_PumpEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return core_window.has_input_focus() == 0;
}

TEST_F(window_test, AnOnlineTurnAlertSetsTheWindowsUrgencyHint) {
    init_sdl(320, 240);
    install_online_seams();
    int saved = option_table[OPT_TURNALERT].value;
    option_table[OPT_TURNALERT].value = 1;
    get_play_context()->committed_fighter_count = 3; // a queue beyond the two fighters
    // With the focus the player sees the turn: no alert.
    ASSERT_EQ(core_window.has_input_focus(), 1);
    turn_alert_start();
    EXPECT_FALSE(urgent());
    ASSERT_TRUE(take_focus_away());
    turn_alert_start();
    EXPECT_TRUE(urgent()) << window_property("WM_HINTS");
    turn_alert_stop();
    EXPECT_FALSE(urgent()) << window_property("WM_HINTS");
    option_table[OPT_TURNALERT].value = saved;
    get_play_context()->committed_fighter_count = 0;
}

} // namespace
