// Restarting a match on the same world, and switching a fighter's bodies and motors on and
// off. Main-thread data.
#pragma once

// Restarts the match: counters, result, grips, contacts, blood, objects and forces start
// over. keep_positions 1 leaves the fighters where they stand (no reset_players and no
// placement). 0.
int reset_match(int keep_positions);

// Every built slot (fighters and ghosts) back to its state at the start of a match: the
// per-match values, the collide bits, the hinges and their stops, the joint spheres, the
// hand sizes, no grips, and the masses. The hinges are attached again in the pose the slots
// stand in, so the fighters must stand in their stance (engage_players) first; the ghosts
// are put back where they were built. Both spaces then collide their geoms in a fixed order.
void reset_players();

// The fighters' emotes are not shown any more (text and display time cleared).
void clear_emotes();

// Enables the slot's bodies, their geoms and its joint transforms; the disabled flag becomes
// 0. A slot that was not built is ignored.
void enable_player(int slot);
