// Logging in to the account service and registering an account, over https.
//
// Both are blocking requests on the main thread, bounded by the time-out the caller gives
// (for the connection and for the whole request). A login sends the user name and the
// credential of the secret (login_file.h), never a password; the service accepts a login by
// answering exactly "PASS". A registration checks the fields first (nothing is sent when a
// check fails) and then posts the name, the e-mail when given and the password as form
// fields to the forum server. No address that carries a credential or a password is ever
// printed. Main thread only.
#pragma once

constexpr int LOGIN_REPLY_SIZE = 256;     // at most 255 characters kept
constexpr int REGISTER_STATUS_SIZE = 256; // at most 255
constexpr int REGISTER_REPLY_SIZE = 1024; // at most 1023

// How a login ended.
enum login_result {
    LOGIN_ACCEPTED = 0,
    LOGIN_REFUSED = 1,        // refused, an empty name, or no transfer could start
    LOGIN_TRANSFER_ERROR = 2, // the request failed (no connection, time-out, certificate)
};

// Logs user in with the secret's credential at the account service's "/cp/login.php"
// ("?username=...&md5password=...", both form-encoded; a "[tag]" before the name is left
// out). The reply is gathered across its pieces (at most 255 characters kept). A transfer
// error prints "Unable to log in. Curl error: %d %s\n" and makes the reply "error : " and the
// library's text; an empty name makes it "username is empty".
int http_login(const char *user, const char *secret, int timeout_seconds);

// The last login's reply or error text.
const char *get_login_reply();

// Registers an account after the checks, in order: a user name given, of 3 to 10 ASCII
// letters and digits, a password, its retyping, and both the same. 0 when the forum server
// answered "OK"; 1 otherwise, with the status text saying why.
int register_account(const char *user, const char *password, const char *retyped, const char *email,
                     int timeout_seconds);

// The status text (at most 255 characters) and the same with a line feed for the first blank
// after every n characters (for the Register screen; valid until the next call).
const char *get_register_status();
const char *register_status_wrapped(int n);

// Copies text into the status (at most 255 characters); 1, the result of a failed
// registration.
int set_register_status(const char *text);
