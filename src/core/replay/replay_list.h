// The replay list: the ".rpl" files of "replay/" as listing 0 holds them, the current entry,
// and loading replays by name or by their place in the list, forwards and backwards with
// wrapping. Every name becomes a path only as a plain name under "replay/". Main-thread
// data.
#pragma once

struct dirlist;

// The listing the replay list reads (the program's listing 0); null: none, the list is
// empty.
void bind_replay_listing(dirlist *listing);

// Refills the listing from "replay" (names holding "rpl") and keeps its count as the
// replay-list count: the count, -1 when the directory cannot be opened (or no listing is
// bound).
int list_replays();
int get_replay_list_count();
int get_replay_list_index(); // the current entry

// A replay file of "replay/" by its name: refused (1, "Refusing replay name ..." on the
// standard error stream, nothing changes) unless name is a plain file name. The name becomes
// the current entry when the list holds it; the fighter queue counts are cleared and the
// game-server socket closed ("disconnected", kind 4, when it was not open); once the replay
// has loaded the match restarts from it and the shown replay screen (display 16) hides. 0
// when it loaded, else 1.
int load_replay_by_name(const char *name);

// The shop scene's own replay, "replay/system/vamushop.rpl", loaded as load_replay_by_name
// loads a replay.
int load_shop_replay();

// Entry index of the list: "replay folder is empty\n" on the standard error stream with an
// empty list; else the replay is loaded and the match restarts from it. A bad entry (a name
// that is not plain, a file that does not load; each says why on the standard error stream)
// is skipped for the next one, wrapping at the end, every entry tried at most once; the
// entry that loaded becomes the current one. 0 when one loaded, else 1 (an index outside
// the list, no entry that loads).
int load_next_replay(int index);

// The entry after (before) the current one, wrapping at either end, is loaded as
// load_next_replay loads it, bad entries skipped in the same direction; then the automatic
// camera goes back to its default.
void play_next_replay();
void play_prev_replay();
