// The start of the player's profile: what the program does once, after the window is up and
// before the first match: the online defaults, the remembered login with the player's own
// equipment, the profile's command file, and the first menu. Main thread only.
#pragma once

// The multiplayer rules take their defaults; the restart, the exhibition deadline and the
// replay counters start at 0 and finished matches are autosaved. With a remembered login the
// own equipment and the custom textures are loaded, the nickname's customisation is queued
// for download and the player is logged in. "profile.mks" runs and the chat is cleared. The menu:
// the game itself with a replay from the command line, else the main menu when logged in, else the
// login screen (returning to the main menu). The caption names version "3.9-beta2".
void start_profile();
