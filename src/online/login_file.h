// The login credential: what identifies the player to the account service and to the game
// servers is the MD5 hex digest of the password, never the password itself.
//
// A text of exactly 32 characters, each a digit or a lowercase letter a to f, has credential
// form. A secret handed on by a login caller is either a typed password or a credential read
// back from the stored login; each place that sends or stores one turns it into a
// credential first. A password the player types is hashed at once, whatever it looks like,
// so only credentials travel further.
#pragma once

constexpr int LOGIN_CREDENTIAL_SIZE = 33; // 32 digits and the terminator

// True when text is 32 characters of 0-9 and a-f.
bool has_credential_form(const char *text);

// The secret itself when it has credential form, else its MD5 hex digest, into out (room
// for 33; nothing is written when size is below 33). A null secret counts as empty.
void login_credential(const char *secret, char *out, int size);

// The MD5 hex digest of a password the player typed, into out (room for 33), even when the
// typed text itself has credential form.
void password_credential(const char *password, char *out, int size);
