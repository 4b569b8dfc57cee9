// The program's spine: game_main, the table it installs itself (the window layer's import),
// and the table of the long-lived objects, walked in the creation order and the teardown
// order over the program's record (program_objects.h), which game_main fills and empties;
// the wiring reaches the objects through the record's accessors. Main thread only.
#pragma once

#include <span>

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

// The window layer's import whole: the run's OpenGL state, the graphics, the POV-Ray scene
// and the renderer's size; the menu states, the HUD and the GUI manager across a video reset;
// the chat's layout and messages; the customisations' reload; and the shell-open module's
// import, full screen left before a page or a file opens. game_main installs it first, and so
// does a test of the GUI manager across a video reset.
void install_window_import();

// The long-lived objects, by their row of the object table: game_main's creation order.
enum object_id {
    OBJECT_MENU_ENTRIES,   // the menu text-entry lines (32)
    OBJECT_MENU_LIST,      // the menu list model
    OBJECT_SETTINGS_STORE, // "default.cfg"
    OBJECT_BUDDY_LIST,     // read at the start, forgotten at the end
    OBJECT_ROOM_LIST,      // bound once made
    OBJECT_ROOM_LIST_WORKER,
    OBJECT_SERVER_SOCKET, // the game-server socket
    OBJECT_SPEC_LISTS,    // the eight spectator lists
    OBJECT_SOUND_LOG,
    OBJECT_WORLD_SNAPSHOTS, // the world snapshot store
    OBJECT_EMOTE_CACHE,
    OBJECT_DOWNLOAD_JOBS,   // the download job ring
    OBJECT_DOWNLOAD_WORKER, // the downloader started on it
    OBJECT_ROOM_SLOTS,      // the four room watch connections
    OBJECT_FILE_LISTS,      // the six directory listings, listing 0 bound to the replay list
    OBJECT_TEXTURE_SLOTS,
    OBJECT_SCRIPT_HOST,
    OBJECT_COUNT,
};

// A row of the object table: the object's name, how game_main makes it into the record, and
// how it frees it and clears the record's entry (nothing when it was never made).
struct object_row {
    const char *name;
    void (*create)(program_objects &objects);
    void (*free)(program_objects &objects);
};

// The object table, in creation order (row i is object_id i).
std::span<const object_row> object_table();

// The teardown walks the table in three runs: between the first and the second the turn
// alert is cleared; between the second and the last the fighter queue is emptied
// (net_disconnect_reset) and the world destroyed.
enum teardown_run { TEARDOWN_FIRST, TEARDOWN_THEN, TEARDOWN_LAST, TEARDOWN_RUN_COUNT };
std::span<const object_id> teardown_order(teardown_run run);

// Each row's creation into objects, in the table's order. Nothing is checked: an object that
// could not be made stays null and is skipped later.
void create_game_objects(program_objects &objects);

// game_main's teardown: the game server left ("QUIT") while connected, its line stream ended
// (end_server_lines), the downloader stopped; then the rows freed in teardown_order's runs:
// the script host, the texture slots, the text-entry lines, the menu list, the room watch
// connections; the turn alert cleared; the buddies, the settings store, the room-list
// worker, the download worker, the job ring, the room list, the game-server socket, the
// spectator lists, the listings; net_disconnect_reset, destroy_world; then the sound log,
// the snapshot store and the emote cache. Each entry of objects is cleared.
void destroy_game_objects(program_objects &objects);
