// The turn alert: while the player's turn waits, the window asks for attention through the
// X11 urgency hint, which window managers show by flashing the window's taskbar entry.
// Main thread only.
#pragma once

// Sets the urgency hint on the window and keeps the alert on.
void start_turn_alert();

// While the alert is on, sets the urgency hint again (the run calls it every 3 seconds).
void flash_turn_alert();

// Ends the alert and clears the urgency hint.
void clear_turn_alert();
