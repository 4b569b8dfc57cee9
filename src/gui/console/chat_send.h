// Sending a line typed into the chat: a slash command for the console, a raw line for the
// server (a slash command the console does not know), a chat line or a whisper, on the
// connection of the chat tab (its room watch connection for a room tab, else the game
// server). The typed text is UTF-8 and goes out as CP1252, the network's 8-bit text. A
// line that cannot be sent, also while no connection is open, reports the lost contact
// ("Disconnected. Lost contact with server"), leaves the game server and empties the
// fighter queue. Main thread only.
#pragma once

// Sends text typed on chat tab:
// - an empty text sends nothing;
// - "/" and more: the rest runs as a console command; when its first word is no command of
//   the console, the rest and a line feed go to the server as they are (a known command the
//   console refused, such as an online-only one offline, is never sent raw);
// - anything else, and a lone "/": "whisper <the tab's name> <text>\n" on a whisper tab
//   (other than tab 0), else "SAY <text>\n".
void chat_send(int tab, const char *text);
