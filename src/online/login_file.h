// The login credential and the remembered login.
//
// What identifies the player to the account service and to the game servers is the
// credential: the MD5 hex digest of the password, never the password itself. A text of
// exactly 32 characters, each a digit or a lowercase letter a to f, has credential form. A
// secret handed on by a login caller is either a typed password or a credential read back
// from the remembered login; each place that sends or stores one turns it into a credential
// first. A password the player types is hashed at once, whatever it looks like, so only
// credentials travel further.
//
// The remembered login is the file "mk_login.dat" in the per-user directory, written with
// mode 0600 and replaced whole: 16-bit text (UCS-2 little-endian, no byte-order mark),
// "user " and the name, CR LF, "pass " and the credential, CR LF. It never holds a
// password: a file of an older version holding one is rewritten with the credential when it
// is loaded, and a file left in the program's directory (which others may share) is moved
// into the per-user directory when a login is loaded, then deleted.
//
// The logged-in flag and every function that writes the file are for the main thread; the
// download worker gets a copy of the stored name when it starts.
#pragma once

#include "platform/wide_text.h"

#include <string>

constexpr int LOGIN_CREDENTIAL_SIZE = 33; // 32 digits and the terminator
constexpr int LOGIN_VALUE_SIZE = 256;     // a stored value: at most 255 units
extern const char *const LOGIN_FILE_NAME; // "mk_login.dat"

// True when text is 32 characters of 0-9 and a-f.
bool has_credential_form(const char *text);

// The secret itself when it has credential form, else its MD5 hex digest, into out (room
// for 33; nothing is written when size is below 33). A null secret counts as empty.
void login_credential(const char *secret, char *out, int size);

// Where the login is remembered: "<per-user directory>/mk_login.dat", or "" when there is
// no per-user directory.
std::string login_file_path();

// Replaces the login file: with remember 0 it is left empty; otherwise it holds the user (at
// most 255 units) and login_credential of the secret's 8-bit form, and the logged-in flag is
// set. 0, or 1 after "Unable to store login information\n" on the standard error stream
// when the file cannot be written (the old one then stays as it was).
int store_login_info(const wchar16 *user, const wchar16 *secret, int remember);

// store_login_info for 8-bit (CP1252) texts.
int store_login(const char *user, const char *secret, int remember);

// Reads the login file into user and secret (LOGIN_VALUE_SIZE units each; both emptied
// first): at most 1023 units, split at CR and LF; a piece of at least 6 units beginning with
// "user" or "pass" gives the text after its first 5 units, a later one replacing an earlier.
// 0, or 1 when the file cannot be opened, after "Unable to retrieve login information\n" on
// the standard error stream unless there is no file (a first start has no login yet).
int read_login_info(wchar16 *user, wchar16 *secret);

// The remembered login as 8-bit text (each cut to its buffer and to 255 characters), with
// the secret given out as its credential, without touching the file or the flag: 0, or 1
// (both emptied) when either value is missing.
int read_stored_login(char *user, int user_size, char *secret, int secret_size);

// read_stored_login on the main thread, reading through read_login_info: first moves a login file
// found in the program's directory into the per-user directory; a stored secret that is not a
// credential is rewritten at once as its credential; the logged-in flag is set when a login is
// found.
int load_stored_login(char *user, int user_size, char *secret, int secret_size);

// The logged-in flag.
bool is_logged_in();
void set_logged_in();
void clear_logged_in();
