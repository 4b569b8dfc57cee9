// Writers of the live rules and of a mod definition as mod text that the mod reader reads
// back. Each file is replaced atomically and written with CR LF line ends. Main-thread data.
#pragma once

#include "core/state/mod_definition.h"

// A gamerule block of the live rules (matchframes to rpg, in rule table order). 0, or 1
// when the file could not be written (the old file, if any, is left as it was).
int export_game_rules(const char *path);

// The definition's world friction (when not 10000), the bodies and joints of each fighter
// below the game's number of fighters, and the defined objects and hinges. 0 or 1 as above.
int export_world_info(const mod_definition *definition, const char *path);
