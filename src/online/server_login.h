// What every connection to a game server shares (the game server's own, game_server.h, and
// the room watch's, room_watch.h): the "mlogin" line with the account's credential, the
// bounded line it is built in, and the rule for following a "FORWARD". Main thread only.
#pragma once

enum {
    MLOGIN_LINE_SIZE = 512,
    FORWARD_CHAIN_LIMIT = 3,
};

// Why a "FORWARD" to address may not be followed after chain forwards in a row (its host is
// not one of the game's servers, or the row is FORWARD_CHAIN_LIMIT long already), in
// format_message's buffer; null when it may. The game server and the room watch connections
// follow the same rule.
const char *forward_refusal(const char *address, int chain);

// "mlogin %s %s\n" with the user and the credential of secret, in a static buffer.
const char *build_mlogin_line(const char *user, const char *secret);

// The two texts into format (two "%s") as a line of at most MLOGIN_LINE_SIZE - 1 characters,
// in a static buffer: a line too long is cut and still ends in its line feed.
const char *bounded_line(const char *format, const char *first, const char *second);
