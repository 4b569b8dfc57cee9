/*
 * Keeps the user's name and the password's digest in a small file of 16-bit text, and holds the
 * flag that says whether the player is logged in. Storing turns the secret into a credential,
 * builds two key lines and replaces the file in one step; loading splits the lines again and
 * narrows the values to 8-bit text. load_stored_login first adopts a file from the old place, then
 * reads, rewrites a secret that is not yet a credential, and sets the flag. read_stored_login
 * gives the same values without those side effects.
 */
#include "online/login_file.h"

#include "platform/atomic_file.h"
#include "platform/dirs.h"
#include "platform/md5.h"
#include "platform/paths.h"
#include "platform/string_util.h"
#include "platform/ucs2_string.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// Used bare, the name is looked up in the current directory, where adopt_program_dir_login expects
// the old file; login_file_path puts the per-user directory before it.
const char *const LOGIN_FILE_NAME = "mk_login.dat";

namespace {

constexpr int LOGIN_READ_UNITS = 1023;
constexpr int LOGIN_KEY_UNITS = 5; // "user " and "pass "
constexpr int PRIVATE_FILE_MODE = 0600;

// Set by a store that remembers, by load_stored_login and by set_logged_in; only clear_logged_in
// takes it back, so storing with remember 0 leaves it as it was.
bool logged_in = false;

// One line of the file: the key, the value and CR LF, as little-endian 16-bit units.
void append_line(std::string &bytes, const char *key, const wchar16 *value) {
    // The last two units are for CR LF. The copy below stops at LOGIN_VALUE_SIZE - 1 units, so the
    // longest value still leaves room for them.
    wchar16 line[LOGIN_KEY_UNITS + LOGIN_VALUE_SIZE + 2] = {};
    ucs2_append_text(line, LOGIN_KEY_UNITS + 1, key);
    size_t units = ucs2_strlen(line);
    for (size_t i = 0; value && value[i] && i < LOGIN_VALUE_SIZE - 1; ++i) line[units++] = value[i];
    line[units++] = u'\r';
    line[units++] = u'\n';
    for (size_t i = 0; i < units; ++i) {
        // Low byte first whatever the machine's own order: u'A' (0x0041) is written as 41 00,
        // which read_login_file puts together the same way.
        bytes += char(line[i] & 0xff);
        bytes += char(line[i] >> 8);
    }
}

int write_login_file(const std::string &path, const std::string &bytes) {
    atomic_write_result result =
        path.empty() ? ATOMIC_NOT_OPENED
                     : replace_file(
                           path.c_str(),
                           [&](FILE *file) {
                               // No bytes counts as a success: that is how a login is forgotten,
                               // by replacing the file with an empty one.
                               return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(),
                                                                   file) == bytes.size();
                           },
                           PRIVATE_FILE_MODE);
    if (result == ATOMIC_WRITTEN) return 0;
    std::fputs("Unable to store login information\n", stderr);
    return 1;
}

// Reads a login file at path: 0, or 1 when it cannot be opened.
int read_login_file(const char *path, wchar16 *user, wchar16 *secret) {
    // Emptied before the file is opened, so a caller that ignores the result finds empty texts and
    // not uninitialised ones.
    user[0] = secret[0] = 0;
    FILE *file = *path ? std::fopen(path, "rb") : nullptr;
    if (!file) return 1;
    unsigned char bytes[2 * LOGIN_READ_UNITS];
    size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    wchar16 text[LOGIN_READ_UNITS + 1];
    // An odd last byte is dropped: 7 bytes give 3 units.
    size_t units = got / 2;
    for (size_t i = 0; i < units; ++i) text[i] = wchar16(bytes[2 * i] | bytes[2 * i + 1] << 8);
    text[units] = 0;

    const wchar16 separators[] = {u'\r', u'\n', 0};
    for (wchar16 *piece = ucs2_tokenize(text, separators); piece;
         piece = ucs2_tokenize(nullptr, separators)) {
        // Shorter than six units means a key without a value: "user " is skipped, "user a" is
        // taken.
        if (ucs2_strlen(piece) < LOGIN_KEY_UNITS + 1) continue;
        wchar16 *target = nullptr;
        // Only four units are compared; the fifth, a blank in the files written here, is skipped
        // unseen.
        if (std::u16string_view(piece, 4) == u"user") target = user;
        if (std::u16string_view(piece, 4) == u"pass") target = secret;
        if (!target) continue;
        // Emptied before the append, so when a key comes twice the later line wins.
        target[0] = 0;
        ucs2_append(target, LOGIN_VALUE_SIZE, piece + LOGIN_KEY_UNITS);
    }
    return 0;
}

// read_login_file, reporting a file that is there and cannot be read. A first start has no
// login yet: nothing to report then.
int read_reported(const char *path, wchar16 *user, wchar16 *secret) {
    if (read_login_file(path, user, secret) == 0) return 0;
    if (!path_missing(path)) std::fputs("Unable to retrieve login information\n", stderr);
    return 1;
}

// The two values as 8-bit text, each cut to its buffer and to 255 characters: 0, or 1 when
// either is missing.
int narrow_login(const wchar16 *wide_user, const wchar16 *wide_secret, char *user, int user_size,
                 char *secret, int size) {
    wide_to_str(user, size_t(user_size < LOGIN_VALUE_SIZE ? user_size : LOGIN_VALUE_SIZE),
                wide_user);
    wide_to_str(secret, size_t(size < LOGIN_VALUE_SIZE ? size : LOGIN_VALUE_SIZE), wide_secret);
    return user[0] && secret[0] ? 0 : 1;
}

bool is_regular_file(const char *path) {
    struct stat info;
    // lstat looks at the name itself, so a symbolic link does not count as a regular file, even
    // when it points to one.
    return lstat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// A login file left in the program's directory is moved into the per-user directory (its
// secret as a credential) unless one is there already, and deleted.
void adopt_program_dir_login() {
    if (!is_regular_file(LOGIN_FILE_NAME)) return;
    std::string path = login_file_path();
    if (path.empty()) return; // nowhere to move it: it stays until there is
    if (!is_regular_file(path.c_str())) {
        wchar16 wide_user[LOGIN_VALUE_SIZE], wide_secret[LOGIN_VALUE_SIZE];
        char user[LOGIN_VALUE_SIZE], secret[LOGIN_VALUE_SIZE];
        bool found =
            read_reported(LOGIN_FILE_NAME, wide_user, wide_secret) == 0 &&
            narrow_login(wide_user, wide_secret, user, sizeof user, secret, sizeof secret) == 0;
        // Only a failed store keeps the old file, so the login is not lost and the next load can
        // try again.
        bool kept = !found || store_login(user, secret, 1) == 0;
        std::memset(wide_secret, 0, sizeof wide_secret);
        std::memset(secret, 0, sizeof secret);
        if (!kept) return; // not moved: the old file stays
    }
    std::remove(LOGIN_FILE_NAME);
}

} // namespace

// Judges the form alone: the length of an MD5 hex digest and lower-case hex digits. A text with
// upper-case digits does not pass.
bool has_credential_form(const char *text) {
    if (!text || std::strlen(text) != MD5_HEX_SIZE - 1) return false;
    for (const char *c = text; *c; ++c)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f'))) return false;
    return true;
}

// A text already in credential form is copied, not hashed again, so a credential can be loaded and
// stored repeatedly without changing. When out is too small it is left untouched, so callers pass
// at least LOGIN_CREDENTIAL_SIZE.
void login_credential(const char *secret, char *out, int size) {
    if (!out || size < LOGIN_CREDENTIAL_SIZE) return;
    if (has_credential_form(secret))
        n_strncpyz(out, secret, size);
    else
        md5_string_hex(secret ? secret : "", out, size);
}

std::string login_file_path() {
    const char *directory = user_data_dir();
    // An empty path stands for no per-user directory; reading and writing both treat it as a file
    // that cannot be opened.
    return directory ? std::string(directory) + "/" + LOGIN_FILE_NAME : std::string();
}

int store_login_info(const wchar16 *user, const wchar16 *secret, int remember) {
    std::string bytes;
    // Without remember, bytes stays empty and the write below wipes the login stored earlier.
    if (remember) {
        char narrow[LOGIN_VALUE_SIZE] = "";
        if (secret) wide_to_str(narrow, sizeof narrow, secret);
        char credential[LOGIN_CREDENTIAL_SIZE];
        login_credential(narrow, credential, sizeof credential);
        std::memset(narrow, 0, sizeof narrow);
        wchar16 wide_credential[LOGIN_CREDENTIAL_SIZE];
        str_to_wide(wide_credential, LOGIN_CREDENTIAL_SIZE, credential, std::strlen(credential));
        append_line(bytes, "user ", user);
        append_line(bytes, "pass ", wide_credential);
    }
    if (write_login_file(login_file_path(), bytes) != 0) return 1;
    // Reached only after the file was written, so a failed store does not log the player in.
    if (remember) logged_in = true;
    return 0;
}

int store_login(const char *user, const char *secret, int remember) {
    wchar16 wide_user[LOGIN_VALUE_SIZE];
    wchar16 wide_secret[LOGIN_VALUE_SIZE];
    str_to_wide(wide_user, LOGIN_VALUE_SIZE, user, user ? std::strlen(user) : 0);
    str_to_wide(wide_secret, LOGIN_VALUE_SIZE, secret, secret ? std::strlen(secret) : 0);
    int result = store_login_info(wide_user, wide_secret, remember);
    std::memset(wide_secret, 0, sizeof wide_secret);
    return result;
}

int read_login_info(wchar16 *user, wchar16 *secret) {
    return read_reported(login_file_path().c_str(), user, secret);
}

namespace {

// The remembered login (read_login_info) as 8-bit text, the secret as found: 0, or 1 when
// either value is missing.
int stored_login_texts(char *user, int user_size, char *secret, int size) {
    wchar16 wide_user[LOGIN_VALUE_SIZE], wide_secret[LOGIN_VALUE_SIZE];
    read_login_info(wide_user, wide_secret); // emptied both when it could not read them
    int result = narrow_login(wide_user, wide_secret, user, user_size, secret, size);
    std::memset(wide_secret, 0, sizeof wide_secret);
    return result;
}

} // namespace

int read_stored_login(char *user, int user_size, char *secret, int secret_size) {
    // The secret is read into a full-size buffer of its own, because an older file may hold a
    // password longer than the caller's room for a credential.
    char found[LOGIN_VALUE_SIZE];
    int result = stored_login_texts(user, user_size, found, sizeof found);
    if (result == 0)
        login_credential(found, secret, secret_size);
    else
        user[0] = secret[0] = 0;
    std::memset(found, 0, sizeof found);
    return result;
}

int load_stored_login(char *user, int user_size, char *secret, int secret_size) {
    // Must come before the read, which looks only in the per-user directory and would miss a login
    // still in the old place.
    adopt_program_dir_login();
    char found[LOGIN_VALUE_SIZE];
    if (stored_login_texts(user, user_size, found, sizeof found) != 0) {
        user[0] = secret[0] = 0;
        return 1;
    }
    // Replaces a plain password in the file by its digest; the next load finds the credential form
    // and skips this. The result is not needed: if the write fails, the login just read still
    // serves this run.
    if (!has_credential_form(found)) store_login(user, found, 1);
    login_credential(found, secret, secret_size);
    std::memset(found, 0, sizeof found);
    logged_in = true;
    return 0;
}

bool is_logged_in() {
    return logged_in;
}

void set_logged_in() {
    logged_in = true;
}

void clear_logged_in() {
    logged_in = false;
}
