// Placing the fighters for the start of a match, moving and turning a built fighter, and
// the teams of a team match.
#pragma once

#include <cstddef>

struct game_rules;

// Places every fighter in its stance by the live rules: at its stored start position and
// turned by its stored rotation about the vertical when engage_set is 1; otherwise facing
// each other at engagedistance (hundredths; 0 becomes 100 in the live rules) apart along y,
// fighter 0 on the + side, raised by engageheight hundredths less 0.01, both turned further
// by engagerotation degrees. A negative engagespace becomes 0.
void engage_players();

// engage_players again, after the mod's world was rebuilt.
void reset_engage_positions();

// Moves all 21 bodies so that body 0 is at (x, y, z), keeping their offsets. 1 (nothing
// changes) for a slot that was not built; else 0.
int move_player(int slot, double x, double y, double z);

// Turns every body (position and orientation) by degrees about the vertical line through
// body 0. 1 for a slot that was not built; else 0.
int turn_player(int slot, double degrees);

// Turns every body's orientation by degrees about the z axis and mirrors its position
// through the vertical line at body 0 (which agrees with turn_player only at 180 degrees).
// 1 for a slot that was not built; else 0.
int turn_player_mirrored(int slot, double degrees);

// With at least 2 teams: fighter i plays in team i modulo the team count.
void assign_teams(game_rules *rules);

// "TEAMS <fighters>;<team of fighter 0> <team of fighter 1>...\n", the form the match-line
// reader takes back.
void format_teams_line(char *out, size_t size, const game_rules *rules);
