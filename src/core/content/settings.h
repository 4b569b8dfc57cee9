// Loading and saving the settings of the run: ties the settings store ("default.cfg") to the
// Setup settings and, while "rememberrules" is on, to the free-play game rules.
// Main-thread data; called once each by the run, before the window opens and after the loop.
#pragma once

#include "platform/settings_store.h"

// Resets the free-play and new-game rules to the single defaults; applies every Setup
// setting the store holds, then clears the video-change counter; while "rememberrules" is
// on, marks each of the 23 game rules as set (so later set_rule calls leave them alone) and
// applies the stored rule values to the free-play rules directly, ignoring a value that
// rule_value_fits refuses (the rule keeps its default). Last, a mod named on the
// command line (null when none) becomes the free-play rules' mod.
void load_settings(const char *command_line_mod);

// Stores the text of every Setup setting and, while "rememberrules" is on, of every game
// rule of the free-play rules, in the settings store.
void store_settings();

// store_settings, then writes the store's file. 0, or 1 when writing failed.
int save_settings(const settings_store *store);
