// The results of a finished match as the player sees them: the centred lines on the HUD
// (the winners, a draw, a disqualification, a belt upgrade, the streaks and the reward of an
// online win) and, with the "benchmark" option, the frame rate on the console.
// Main-thread data.
#pragma once

struct game_state;

// Shows the results of game (its result kind, note, winners and losers, and the match
// result's winner entries). The selected fighter becomes the first winner (the first loser
// for a disqualification) when there is one. RESULT_DRAW shows "DRAW!" in colour 16;
// RESULT_POINTS the winners' line ("<name> & <name>  WINS !", "DRAW !" with no winner, "Match
// won below minimum turns." for note 2); RESULT_DISQUALIFICATION "DISQUALIFIED!" over that
// line. Online a single winner's reward line and the winners' streaks (above 2, when more
// fighters queue than the match holds) are added; note 1 shows the belt upgrades instead
// ("UPGRADED!", "%s - %s BELT", ...) when a winner's qi reaches a new belt.
void show_match_results(game_state *game);
