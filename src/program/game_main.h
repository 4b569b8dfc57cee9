// The program's spine: game_main with the creation and teardown orders of the long-lived
// objects, which it keeps in the program's record (program_objects.h) and hands to the
// wiring. Main thread only.
#pragma once

struct program_objects;

// What game_main gives main to end the process with.
enum program_status {
    PROGRAM_DONE = 0,   // the run was stopped (quit, a signal)
    PROGRAM_FAILED = 1, // the usage was asked for, or the program could not run
};

// The program: scans the command line (a usage request ends it here, before anything is
// made or written) and anchors its replay path to the user's directory, finds the per-user
// directory, makes its own directory the current one (creating the directories it writes
// into and registering the replay file association there), creates the long-lived objects,
// initialises the world, the chat views and the console history (a settings file or history
// that does not exist yet is not reported), runs (parse_video_options), writes "history.log"
// when the run did not fail (a failed run leaves the files as they were), then tears
// everything down. PROGRAM_DONE; PROGRAM_FAILED when the usage was printed, the
// replay store could not be made ("Unable to allocate the replay store"), the world could not
// be built, or the run had no window (run_main_loop). Each failing step has said why once
// already; what was created before it is still torn down.
int game_main(int argc, char **argv);

// The texture objects, the script texture slots and the world-shader start values behind the
// renderer's import; game_main installs them first, and so does a bench that draws the game's
// scene without it.
void install_textures();

// game_main's creation order, into objects: the menu text-entry lines (32), the menu list
// model, the settings store of "default.cfg", the buddy list, the room list (bound), the
// room-list worker, the game-server socket, the eight spectator lists, the sound log, the
// world snapshot store, the emote cache, the download job ring, the download worker (the
// downloader started on it), the four room watch connections, the six directory listings
// (listing 0 bound to the replay list), the texture slots and the script host. Nothing is
// checked: an object that could not be made stays null and is skipped later.
void create_game_objects(program_objects &objects);

// game_main's teardown order: the game server left ("QUIT") while connected, its line stream
// ended (end_server_lines), the downloader stopped, the script host, the texture slots, the
// text-entry lines, the menu list, the room watch connections, the turn alert cleared, the buddies,
// the settings store, the room-list worker, the download worker, the job ring, the room list, the
// game-server socket, the spectator lists, the listings, net_disconnect_reset, destroy_world, then
// the sound log, the snapshot store and the emote cache; each entry of objects is cleared.
void destroy_game_objects(program_objects &objects);
