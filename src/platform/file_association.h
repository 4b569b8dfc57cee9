// Makes the desktop open replay files (*.rpl) with the game.
//
// The per-user XDG data home (see get_data_home) receives a shared-MIME package that names
// the type "application/x-mulkevan-replay" ("Mulkevan Replay") for *.rpl, and a desktop entry
// that runs the game with the file. Each file is rewritten only when its content changed;
// then update-mime-database and update-desktop-database refresh the desktop's caches when
// they are installed.
#pragma once

// When the program file "mulkevan" is in the current directory (the program's own directory
// after start-up), register_replay_association. Returns 0.
int check_file_association();

// register_replay_type with "<current directory>/mulkevan": its result, or 1 with "Unable to
// find current working directory\n" on the standard error stream (also when the path would
// pass 1023 characters).
int register_replay_association();

// Writes "<data home>/mime/packages/mulkevan-replay.xml" and
// "<data home>/applications/mulkevan-replay.desktop" for the program at program_path (run as
// "<program_path>" %f), each only when missing or different, then refreshes the caches of
// what changed. 0 when both files are in place; 1 when there is no data home, the path holds
// control characters, or a file cannot be written (with a line on the standard error stream).
int register_replay_type(const char *program_path);
