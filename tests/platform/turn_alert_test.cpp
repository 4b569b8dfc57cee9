/*
 * Follows the urgency hint of the window through the life of a turn alert. Starting an alert sets
 * the hint, flashing keeps it only while an alert is pending, and clearing the alert or resetting
 * the video removes it.
 */
#include "platform/window/turn_alert.h"
#include "window_test_support.h"

namespace {

bool urgent() {
    return window_property("WM_HINTS").find("urgency hint") != std::string::npos;
}

TEST_F(window_test, TurnAlertSetsTheUrgencyHintUntilCleared) {
    init_sdl(320, 240);
    EXPECT_FALSE(urgent());
    flash_turn_alert(); // no alert pending: nothing
    EXPECT_FALSE(urgent());

    start_turn_alert();
    EXPECT_TRUE(urgent()) << window_property("WM_HINTS");
    flash_turn_alert();
    EXPECT_TRUE(urgent());
    clear_turn_alert();
    EXPECT_FALSE(urgent()) << window_property("WM_HINTS");
    flash_turn_alert();
    EXPECT_FALSE(urgent());

    // The video reset ends a pending alert too.
    start_turn_alert();
    reinit_video();
    EXPECT_FALSE(urgent());
    flash_turn_alert();
    EXPECT_FALSE(urgent());
}

} // namespace
