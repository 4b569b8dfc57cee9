// The ".mkm" mod reader: statements that edit the parser's copy of the mod definition (the
// fighters' body and joint rows, the environment objects and their hinges, the world's
// colours and friction) and, in a gamerule block, the new-game working copy of the rules.
//
// A mod starts from the built-in fighter. Every statement is checked on its own: one that
// is refused prints one line on the standard error stream (through log_message) and changes
// nothing; the reading goes on. Main-thread data.
#pragma once

#include "core/state/mod_definition.h"

enum { MOD_LINE_SIZE = 2048 }; // a statement holds at most 2047 characters

// Resets everything a mod sets (new-game rules to the single defaults with this mod's name,
// objects, hinges, both players' tables, colours, friction, version, message), then reads
// "data/mod/<name>". The name must be a plain file name; one not found as given is matched
// ignoring case within "data/mod/". 0, or 1 when the name is refused or the file cannot be
// opened ("Unable to open mod data/mod/%s\n"); the tables stay reset then.
int open_mod(const char *name);

// Reads "custom/<name>/rpg.mkm" on top of the tables as they stand, into player index's own
// tables (0 or 1; the name must be a plain name). 0, or 1 when the index or the name is
// refused or the file cannot be opened ("Unable to open mod custom/%s/rpg.mkm\n" on the
// standard output).
int load_rpg_mod(int player, const char *name);

// The objects, hinges and both players' tables back to their reset values (the objects'
// friction 0); the parser state and the rules are left alone.
void reset_mod_tables();

// The parser's definition with the four slots' table pointers set: with shared tables every
// slot uses player 0's; after a player statement slot k uses player (k mod the number of
// fighters)'s. Rows whose sides do not fit their shape (a box given one side, say) get the
// built-in shape and sides back, with a message. Version and message are copied in.
mod_definition *hookup_mod_tables();

// One statement (a line; longer than MOD_LINE_SIZE - 1 characters it is cut).
void parse_mod_cmd(const char *line);

// The default colour block and the world friction of 10000 into a definition.
void copy_default_tables(mod_definition *definition);

// The reader's messages: printf-style on the standard error stream, flushed at once.
void log_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
