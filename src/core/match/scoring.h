// The match rules after each step: the end of the match on time or by disqualification,
// the server's result online, and the result itself. Main-thread data.
#pragma once

#include "core/state/game_state.h"

#include <cstdint>

// Offline: ends the match on points or as a draw at matchframes, and by disqualification
// when the rules or a dojo ask for it. Gives the game-over flag.
int update_score_single();
// Online: applies the server's LOST and WIN lines that take effect at this frame. 1 when a
// result took effect, else 0.
int update_score_multi();

// Sets the result: kind (a result_kind_id), the winners and losers
// (one entry per fighter, -1 none; a null list names nobody); ends the match. Offline
// outside replay mode each winner's tally grows by 1.
void set_game_result(int kind, const int32_t *winners, const int32_t *losers);

// The match-end sound, then the results on the HUD.
void announce_match_end(game_state *game);
