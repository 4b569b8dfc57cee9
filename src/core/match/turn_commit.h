// Committing a turn and the player's hold on the match between turns: the commit (offline
// the next turn starts; online the turn's grips and joint states go to the game server, in
// batches when the rules batch, and by itself when the online turn's deadline passes), the
// pause, and the fighter the player edits with its editing cursor. Main-thread data.
#pragma once

struct game_state;

// Ends the local player's turn; k is the continue flag (1 with Shift held).
// Offline: the "exit_freeze" hook, then start_next_turn (k). Online, with an own slot o,
// while the world stands, the whole queue is in and o is neither ready nor has sent its
// moves: when batching (the live rules' batchframes, BATCH_EDITING) the B_GRIP and B_JOINT
// lines, and with k 1 inside the batch's first t - 2 frames (t the next turn length) just the
// next turn of the batch; otherwise back to the batch's start frame, "BATCH %i;-1\n", o's
// moves sent and BATCH_PENDING. Not batching: the GRIP and JOINT lines, the ghost preview
// stops, and once every fighter is ready all ready flags are cleared. 0, or 1 when nothing
// was done.
int commit_turn(int k);

// The fighter's turn on the game server: "GRIP %i;%i %i\n" (the left hand's grip request,
// then the right hand's), then "JOINT %i;" with " %i %i" (joint, state) for every joint that
// holds a queued state and "\n"; "B_GRIP" and "B_JOINT" inside a batch. The fighter's
// moves-sent flag is set between the two lines. A failed send loses the contact. A fighter
// outside 0..1 sends nothing.
void send_turn_moves(int fighter, int batch);

// Online outside replay mode nothing changes. Otherwise the ghost preview stops, waiting for
// input flips, frames left := frames and the edit counters are cleared; running on fires
// "exit_freeze"; pausing plays the current replay frame (in replay mode) and its sounds,
// toggles the single ghost and fires "enter_freeze". The game state.
game_state *toggle_pause(int frames);

// The fighter the player edits (-1 none): the selection sound, the editing cursor on its
// first part and its ghost preview. set_selected_player only selects it and moves the cursor.
void choose_fighter(int fighter);
void set_selected_player(int fighter);

// The editing cursor: stores part (and its copy) in the fighter's slot. 0; 1 for a fighter
// that is not a built slot or a part above 21, and nothing changes.
int set_selected_parts(int fighter, int part);

// Each frame: online, with a deadline set and the whole queue of fighters in, a turn is
// committed when no fighter is selected, and when the deadline has passed (the deadline is
// then cleared).
void check_turn_timeout();
