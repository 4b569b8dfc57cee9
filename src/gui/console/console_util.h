// What the console's command files share: reading numbers and words of an argument, the
// online test, the sends with their failure path, and printing UTF-8 text. Main thread only.
#pragma once

#include "online/game_server.h"

enum {
    TEXT_LINE_BYTES = 256, // a line of the console history, terminator included
};

// atoi, 0 for a null text.
int number_of(const char *text);

// The argument's first blank-free word into word and the rest after the blanks that follow
// it into rest (bounded, terminated copies; both empty for a null argument): true when the
// rest is not empty.
bool split_first_word(const char *argument, char *word, int word_size, char *rest, int rest_size);

// The line on the current chat tab's connection; a failed send loses the contact.
void send_on_tab(const char *line);

// A line of the game server's senders (online/game_server.h's server_command).
inline constexpr int COMMAND_CENTERPRINT = SERVER_CENTERPRINT;
void send_command(int command, const char *text);

// UTF-8 text as CP1252 into out (capacity size): what CP1252 cannot hold ends it.
void utf8_to_cp1252(const char *text, char *out, int size);

// A console message of UTF-8 text (the history, the chat line's text).
void console_message_utf8(const char *text);

// Forgets the login "login" typed.
void reset_console_login();
