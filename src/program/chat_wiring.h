// The wiring of the chat log: the core's chat table whole: the chat log's tabs and lines, the
// game's spectators into chat tab 0's list in the program's record, and the whisper partner
// the game-server connection keeps.
#pragma once

void install_chat();
