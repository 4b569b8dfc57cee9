#include "online/login_file.h"

#include "platform/md5.h"
#include "platform/string_util.h"

#include <cstring>

bool has_credential_form(const char *text) {
    if (!text || std::strlen(text) != MD5_HEX_SIZE - 1) return false;
    for (const char *c = text; *c; ++c)
        if (!((*c >= '0' && *c <= '9') || (*c >= 'a' && *c <= 'f'))) return false;
    return true;
}

void login_credential(const char *secret, char *out, int size) {
    if (!out || size < LOGIN_CREDENTIAL_SIZE) return;
    if (has_credential_form(secret))
        n_strncpyz(out, secret, size);
    else
        md5_string_hex(secret ? secret : "", out, size);
}

void password_credential(const char *password, char *out, int size) {
    md5_string_hex(password ? password : "", out, size);
}
