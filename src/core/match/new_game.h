// Starting a match: the rules become the live rules, the mod's world is rebuilt when the
// rules or the mod demand it, and the game state, the fighters and the effects start over.
// Main-thread data.
#pragma once

struct game_rules;

// How new_game starts a match; every flag is off unless named, e.g.
// new_game(rules, {.online = true, .keep_freeplay_rules = true}).
struct new_game_options {
    // An online match: the play context goes multiplayer, the world is always rebuilt and the
    // fighters take the queue's names.
    bool online = false;
    // A replay being loaded: the replay record, the author and fight name, the camera, the
    // fighter choice, the fighters' names and a server connection stay as they are (the
    // caller restores its own afterwards), and the next match rebuilds the world.
    bool keep_replay = false;
    // The free-play rules stay as they are; otherwise the started rules are copied into them.
    bool keep_freeplay_rules = false;
};

// Starts a match from rules as options say. The world is rebuilt exactly when the rules
// record differs from the live rules (byte for byte), the mod is not known (the last build
// kept the replay) or could not be loaded, the rules play RPG mode, or the game is online. A named
// mod's world is kept only for the same number of fighters. A mod that cannot be loaded leaves the
// default world, prints "Unable to load mod %s" when the rules changed and, outside online play,
// names "classic" in rules. The player count is kept at 1 or 2; the fighters and their teams stay
// the caller's when a mod's rules or the defaults replace the rules. The last match's world
// snapshots and emote cache are emptied, so no playback shows them in the new match, and a
// restart it left marked is dropped, so it does not fire over the new match.
void new_game(game_rules *rules, new_game_options options = {});

// Destroys the world and builds it from the mod "data/mod/<name>", or from the default
// definition when the mod cannot be opened. 0 loaded, 1 not loaded.
int reload_mod(const char *name);

// Online: the own slot becomes the first player-count bout-list entry that holds the local
// client id (and that fighter is chosen); -1 (spectating) when one of those entries has no
// client or none is the local client.
void select_own_fighter();

// The console's "loadscript": fires the "leave_game" hook, then loads the script text.
// 0 loaded, else the script loader's failure.
int console_load_script(const char *text);
