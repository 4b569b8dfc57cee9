// The match driven from outside: free play, a script game and online play begin, a match
// restarts (showing the one just played again from the replay store), the after-match
// playback of an online match runs, and a playing replay is taken over for editing.
// Main-thread data.
#pragma once

struct game_state;

// Leaves replays and online play and starts a local match of the free-play rules (teams
// assigned when they ask for more than one): no blood, no customisations, an empty queue,
// the local names; every fighter but 0 holds all its joints. Fires "leave_game" before and
// "new_game" after; the camera keyframes are cleared.
void start_free_play();

// A local match run by the script at path: the hooks, the script loaded, the chat, the
// customisations and the blood cleared, the free-play rules' match with every fighter but 0
// holding, and "matchframes" 100 in the live rules.
void start_script_game(const char *path);

// After connecting to a game server: no blood, customisations or queue; both fighters'
// tallies 0 and their default names ("vamu", "uke"); a match of the multiplayer rules; the
// title not shown yet; "new_mp_game" fires and the camera keyframes are cleared.
void reset_for_multiplayer();

// Online and connected: "READY"; else free play.
void ready_or_free_play();

// Restarts the match (keep_positions as reset_match takes it): offline "leave_game" fires
// first; no fighter selected, no speed records, no ghost preview; the camera keyframe
// recorder moves on. Live play becomes REPLAY_PLAYING (the match just played is shown again)
// and the match runs. The game state.
game_state *restart_match(int keep_positions);

// restart_match (0), then no blood stains.
void restart_and_clear_blood();

// One frame of the after-match playback of an online match: the frame's world snapshot,
// emotes and sounds, the trails, the next frame; online the server's result may end the
// match (its sound and results). When the next frame has no snapshot the playback ends and
// the match restarts.
void advance_replay();

// Takes over the playing replay at the current frame (nothing while a ghost preview runs or
// the match is over): the game pauses on the frame, the hands take their grips, and below
// 256 recorded frames the replay is cut after the frame (one record earlier when the
// record before the cursor is this frame), leaving replay mode and online play.
void edit_from_replay();

// Finished matches are no longer autosaved (a "KICK" line).
void disable_replay_save();
