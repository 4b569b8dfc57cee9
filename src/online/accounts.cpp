/*
 * Sends a login or a registration as one blocking request and turns the answer into a small result
 * number plus a text the caller can fetch. Both paths check their input first, call http_start,
 * build the request with account_request, collect the answer through gather_into and then judge
 * the transfer code before the reply itself. The texts live in static buffers without a lock, so a
 * pointer handed out stays valid while its content changes with later attempts.
 */
#include "online/accounts.h"

#include "online/http_client.h"
#include "online/login_file.h"
#include "platform/string_util.h"
#include "platform/url_encode.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int NAME_SPLIT_SIZE = 256;
constexpr int USER_NAME_MIN = 3;
constexpr int USER_NAME_MAX = 10;
// One CP1252 byte takes at most 9 characters once encoded (3 UTF-8 bytes, "%xx" each).
constexpr size_t ENCODED_PER_BYTE = 9;

char login_reply[LOGIN_REPLY_SIZE];
char register_status[REGISTER_STATUS_SIZE];
char register_wrapped[REGISTER_STATUS_SIZE];

void set_login_reply(const char *text) {
    n_strncpyz(login_reply, text, sizeof login_reply);
}

// The text form-encoded whole, however long.
std::string form_encoded(const char *text) {
    size_t length = std::strlen(text);
    // A name of 10 characters gets 10 * 9 + 1 = 91 bytes, the last one for the terminator, so even
    // the worst case is not cut.
    std::string encoded(length * ENCODED_PER_BYTE + 1, '\0');
    url_encode_n(encoded.data(), text, int(length), int(encoded.size()));
    // Drops the unused NUL bytes at the end; left in, they would sit in the middle of the URL or
    // form body once more text is appended.
    encoded.resize(std::strlen(encoded.c_str()));
    return encoded;
}

// The body of a reply, cut to capacity - 1 characters.
http_sink gather_into(std::string &reply, size_t capacity) {
    // The sink keeps a reference to reply, so that string must outlive the transfer; both callers
    // hold it in the same function as the request.
    return [&reply, capacity](const char *data, size_t size) {
        // With a capacity of 256 and 250 characters held, a piece of 20 adds min(20, 255 - 250) =
        // 5, and later pieces add nothing.
        if (reply.size() < capacity - 1)
            reply.append(data, std::min(size, capacity - 1 - reply.size()));
        return true;
    };
}

// A request to a service, bounded by the caller's time-out for the connection and the whole.
http_request account_request(std::string url, online_service service, int timeout_seconds) {
    http_request request;
    request.url = std::move(url);
    request.service = service;
    // A time-out of 0 or less becomes 10 seconds. The total gets the same number, so connecting
    // counts against it: a connection made after 7 of 10 seconds leaves 3 for the reply.
    request.connect_timeout = timeout_seconds > 0 ? timeout_seconds : 10;
    request.total_timeout = request.connect_timeout;
    return request;
}

// Gets the code alone, because the login URL carries the credential and must not reach stderr.
void report_transfer_error(int code) {
    std::fprintf(stderr, "Unable to log in. Curl error: %d %s\n", code, http_error_text(code));
}

// The first check the registration fields fail, or null.
const char *registration_refusal(const char *user, const char *password, const char *retyped) {
    size_t length = std::strlen(user);
    if (length == 0) return "Please enter your username!";
    if (length < USER_NAME_MIN) return "Your username is lesser than 3 characters!";
    if (length > USER_NAME_MAX) return "Your username is more than 10 characters!";
    // Bytes from 0x80 up fall outside all three ranges whether char is signed or not, so accented
    // letters are refused as well.
    for (const char *c = user; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9')))
            return "Username must be alpha numeric";
    if (!*password) return "Please enter your password";
    if (!*retyped) return "Please retype your password";
    if (std::strcmp(password, retyped) != 0) return "Mismatching passwords";
    return nullptr;
}

// What the forum server's reply means, in the order the replies are tested.
int registration_outcome(const std::string &reply) {
    // The word may stand anywhere in the reply, and it is tested first, so it wins over an error
    // code in the same text. Success leaves register_status as it was.
    if (reply.find("OK") != std::string::npos) return 0;
    std::string web = account_web_site();
    if (reply.find("ERROR 0") != std::string::npos)
        return set_register_status(
            "That username is already in use or does not meet the administrator's standards");
    if (reply.find("ERROR 1") != std::string::npos)
        return set_register_status("Username must be alpha numeric");
    // An empty reply, or one with none of the three marks, ends here.
    return set_register_status(("Network Error! Please create your account from " + web).c_str());
}

} // namespace

int http_login(const char *user, const char *secret, int timeout_seconds) {
    char tag[NAME_SPLIT_SIZE];
    char name[NAME_SPLIT_SIZE];
    split_name_tag(user ? user : "", NAME_SPLIT_SIZE, tag, name);
    // Tested after the split, since only this part is sent; a null user arrives here as an empty
    // name too.
    if (!name[0]) {
        set_login_reply("username is empty");
        return LOGIN_REFUSED;
    }
    if (http_start() != 0) {
        std::fputs("failed to initialize curl. Aborting login\n", stderr);
        set_login_reply("error : failed to start initialize curl");
        return LOGIN_REFUSED;
    }
    char credential[LOGIN_CREDENTIAL_SIZE];
    login_credential(secret, credential, sizeof credential);
    // Both values are encoded so that a character such as "&" or "=" in them cannot start another
    // field.
    http_request request = account_request(service_address(SERVICE_ACCOUNTS) +
                                               "/cp/login.php?username=" + form_encoded(name) +
                                               "&md5password=" + form_encoded(credential),
                                           SERVICE_ACCOUNTS, timeout_seconds);
    std::string reply;
    request.sink = gather_into(reply, LOGIN_REPLY_SIZE);
    int code = http_perform(request);
    if (code != HTTP_OK) {
        report_transfer_error(code);
        set_login_reply((std::string("error : ") + http_error_text(code)).c_str());
        return LOGIN_TRANSFER_ERROR;
    }
    set_login_reply(reply.c_str());
    // The whole reply must match: "PASS" with a line feed after it counts as refused.
    return reply == "PASS" ? LOGIN_ACCEPTED : LOGIN_REFUSED;
}

const char *get_login_reply() {
    return login_reply;
}

int register_account(const char *user, const char *password, const char *retyped, const char *email,
                     int timeout_seconds) {
    if (!user) user = "";
    if (!password) password = "";
    if (!retyped) retyped = "";
    if (const char *refusal = registration_refusal(user, password, retyped))
        return set_register_status(refusal);

    std::string web = account_web_site();
    if (http_start() != 0) {
        std::fputs("failed to initialize curl. Aborting login\n", stderr);
        return set_register_status(("Error! Please create your account from " + web).c_str());
    }
    std::string body = "username=" + form_encoded(user);
    if (email && *email) body += "&email=" + form_encoded(email);
    body += "&password=" + form_encoded(password);

    http_request request = account_request(service_address(SERVICE_FORUM) + "/gen_account.php",
                                           SERVICE_FORUM, timeout_seconds);
    // Set only once body is complete: c_str() points into the string, which then stays unchanged
    // until http_perform returns.
    request.post_fields = body.c_str();
    std::string reply;
    request.sink = gather_into(reply, REGISTER_REPLY_SIZE);
    int code = http_perform(request);
    // Handled before the general case, so it prints nothing to stderr and its text carries no
    // library message.
    if (code == HTTP_NO_HANDLE)
        return set_register_status(("Error! Please create your account from " + web).c_str());
    if (code != HTTP_OK) {
        report_transfer_error(code);
        return set_register_status(
            ("Network Error! Please create your account from " + web + ". " + http_error_text(code))
                .c_str());
    }
    return registration_outcome(reply);
}

const char *get_register_status() {
    return register_status;
}

const char *register_status_wrapped(int n) {
    // Wraps from the unbroken status each time, so a call with another n does not inherit earlier
    // line feeds.
    word_wrap(register_status, n, register_wrapped, sizeof register_wrapped);
    return register_wrapped;
}

// The constant result lets a failing path set its text and return in one statement; null clears
// the text.
int set_register_status(const char *text) {
    n_strncpyz(register_status, text ? text : "", sizeof register_status);
    return 1;
}
