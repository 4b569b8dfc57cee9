/*
 * Runs the login and registration calls against small HTTPS servers started inside each test,
 * whose scripted replies stand in for the real services. A test builds a peer from a JSON route
 * table, points the services at it with use_peer, makes the call, and then checks three things:
 * the result code, the text left behind for the player, and the requests the peer recorded. That
 * text is state shared between calls, so it is read straight after the call it belongs to. Failure
 * cases use closed ports, a stalled peer or a peer whose certificate is refused.
 */
#include "online/accounts.h"
#include "online/login_file.h"
#include "online/service_settings.h"
#include "online_test_support.h"
#include "platform/md5.h"
#include "test_env.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// As 32 hex digits this also serves as a secret that is already hashed, which the login must pass
// on as it is.
const char *const CREDENTIAL = "5f933566e6a228758725650790720349"; // of "password"

class Accounts : public online_test {};

// The argument is pasted in as raw JSON, so a case can add further keys after the array, as the
// one with piece_delay does.
std::string login_config(const std::string &pieces_json) {
    return "{\"routes\": {" + reply_route("/cp/login.php", pieces_json) + "}}";
}

// Seconds a call took.
template <class F> double seconds_of(F call) {
    // The steady clock never jumps when the system time is adjusted, so the measured length stays
    // true.
    auto start = std::chrono::steady_clock::now();
    call();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole body is compared, not its beginning: a trailing newline or blank turns PASS into a
// refusal, while a PASS arriving as PA and SS is joined before it is judged. An empty body is a
// refusal too, not a transfer error.
TEST_F(Accounts, OnlyExactlyPassIsAccepted) {
    struct {
        const char *pieces;
        int result;
        const char *reply;
    } cases[] = {
        {"[\"PASS\"]", LOGIN_ACCEPTED, "PASS"},
        {"[\"PA\", \"SS\"], \"piece_delay\": 0.2", LOGIN_ACCEPTED, "PASS"}, // two pieces
        {"[\"PASS\\n\"]", LOGIN_REFUSED, "PASS\n"},
        {"[\"PASS \"]", LOGIN_REFUSED, "PASS "},
        {"[\"FAIL\"]", LOGIN_REFUSED, "FAIL"},
        {"[]", LOGIN_REFUSED, ""},
    };
    // The reply is fixed when a peer is built, so each case needs its own.
    for (const auto &c : cases) {
        https_peer peer(login_config(c.pieces));
        use_peer(peer);
        EXPECT_EQ(http_login("bob", "password", 5), c.result) << c.pieces;
        EXPECT_STREQ(get_login_reply(), c.reply) << c.pieces;
    }
}

TEST_F(Accounts, ALongReplyKeeps255Characters) {
    https_peer peer(
        login_config("[\"" + std::string(200, 'a') + "\", \"" + std::string(200, 'b') + "\"]"));
    use_peer(peer);
    EXPECT_EQ(http_login("bob", "password", 5), LOGIN_REFUSED);
    // The peer sends 400 characters; the 255 kept are all 200 of the first piece and 55 of the
    // second. The cut crosses the piece boundary, so the limit holds for the sum and not per
    // piece.
    EXPECT_EQ(std::string(get_login_reply()), std::string(200, 'a') + std::string(55, 'b'));
}

TEST_F(Accounts, TheServiceGetsTheNameAndTheCredentialOnly) {
    https_peer peer(login_config("[\"PASS\"]"));
    use_peer(peer);
    // The digest computed here must equal the constant, and neither may be hashed a second time:
    // all three forms of the secret give the same query. The other cases show the clan tag dropped
    // with the name's capitals kept, and the name form-encoded.
    char typed[LOGIN_CREDENTIAL_SIZE];
    md5_string_hex("password", typed, sizeof typed);
    struct {
        const char *user;
        const char *secret;
        const char *query;
    } cases[] = {
        {"bob", "password", "username=bob&md5password=5f933566e6a228758725650790720349"},
        {"bob", CREDENTIAL, "username=bob&md5password=5f933566e6a228758725650790720349"},
        {"bob", typed, "username=bob&md5password=5f933566e6a228758725650790720349"},
        {"[clan]Bob", "password", "username=Bob&md5password=5f933566e6a228758725650790720349"},
        {"a&b c", "password", "username=a%26b+c&md5password=5f933566e6a228758725650790720349"},
    };
    for (const auto &c : cases) EXPECT_EQ(http_login(c.user, c.secret, 5), LOGIN_ACCEPTED);
    std::vector<std::string> paths = peer.request_paths();
    // Stops the test on a wrong count, since the loop below uses the same index for paths and
    // cases.
    ASSERT_EQ(paths.size(), std::size(cases));
    for (size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(paths[i], std::string("/cp/login.php?") + cases[i].query);
    // The parameter name md5password contains the plain word too, but followed by an equals sign.
    // Searching with a closing quote avoids that match.
    for (const std::string &request : peer.requests())
        EXPECT_EQ(request.find("password\""), std::string::npos) << request;
}

TEST_F(Accounts, AnEmptyNameIsRefusedBeforeAnyRequest) {
    https_peer peer(login_config("[\"PASS\"]"));
    use_peer(peer);
    // The casts give both elements one type, without which the list's element type could not be
    // deduced.
    for (const char *user : {static_cast<const char *>(""), static_cast<const char *>(nullptr)}) {
        EXPECT_EQ(http_login(user, "password", 5), LOGIN_REFUSED);
        EXPECT_STREQ(get_login_reply(), "username is empty");
    }
    EXPECT_TRUE(peer.requests().empty());
}

// A server we cannot trust, a closed port and a server that never answers: each gives its
// message at the time-out at the latest, and no message shows the credential. The call's
// length is bounded generously (a busy machine stretches it), far below the 30 s the silent
// server holds the request and the transfers' default time-out.
TEST_F(Accounts, TransferFailuresGiveTheLibrarysMessage) {
    https_peer stranger("{\"routes\": {" + reply_route("/cp/login.php", "[\"PASS\"]") + "}}", true);
    https_peer stalled("{\"routes\": {\"/cp/login.php\": {\"stall\": 30}}}");
    ASSERT_TRUE(stranger.running() && stalled.running());
    struct {
        std::string address;
        const char *reply;
        int code;
    } cases[] = {
        {stranger.address(), "error : SSL peer certificate or SSH remote key was not OK", 60},
        {"https://127.0.0.1:" + std::to_string(closed_port()), "error : Couldn't connect to server",
         7},
        {stalled.address(), "error : Timeout was reached", 28},
    };
    // The loop sets the addresses itself instead of calling use_peer, so the authority is set
    // here. The stalled peer has to pass the certificate check to get as far as the time-out.
    set_https_ca_file(test_certs().authority.c_str());
    const int timeout = 2;
    for (const auto &c : cases) {
        set_service_address(SERVICE_ACCOUNTS, c.address.c_str());
        testing::internal::CaptureStderr();
        int result = 0;
        double took = seconds_of([&] { result = http_login("bob", "password", timeout); });
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, LOGIN_TRANSFER_ERROR) << c.address;
        EXPECT_STREQ(get_login_reply(), c.reply);
        // Adding 8 skips "error : ", leaving the library's own message, which stderr shows after
        // the numeric code.
        EXPECT_EQ(err, "Unable to log in. Curl error: " + std::to_string(c.code) + " " +
                           (c.reply + 8) + "\n");
        EXPECT_EQ(err.find(CREDENTIAL), std::string::npos);
        // With a time-out of 2 the bound is 15 seconds, half of the 30 the stalled peer waits.
        EXPECT_LT(took, timeout + 13.0) << c.address;
    }
    // The certificate is checked during the handshake, before any HTTP is sent, so the credential
    // in the query never reached this peer.
    EXPECT_TRUE(stranger.requests().empty());
}

// Both calls return the same code, so only the text tells them apart. The second message proves
// that a connection was tried, which means the scheme itself was let through.
TEST_F(Accounts, PlainHttpIsRefusedUnlessTheServiceAllowsIt) {
    set_service_address(SERVICE_ACCOUNTS,
                        ("http://127.0.0.1:" + std::to_string(closed_port())).c_str());
    EXPECT_EQ(http_login("bob", "password", 2), LOGIN_TRANSFER_ERROR);
    EXPECT_STREQ(get_login_reply(), "error : Unsupported protocol");
    set_service_allows_http(SERVICE_ACCOUNTS, true);
    EXPECT_EQ(http_login("bob", "password", 2), LOGIN_TRANSFER_ERROR);
    EXPECT_STREQ(get_login_reply(), "error : Couldn't connect to server");
}

// Several cases break more than one rule, and the expected text shows which check wins: "ab" with
// no password is told about its length, and an empty retyped password is reported as missing
// rather than as a mismatch. The name with byte e9 has three bytes, so it passes the length check
// and fails on its characters.
TEST_F(Accounts, RegistrationChecksComeFirstAndInOrder) {
    https_peer peer("{\"routes\": {" + reply_route("/gen_account.php", "[\"OK\"]") + "}}");
    use_peer(peer);
    struct {
        const char *user, *password, *retyped;
        const char *status;
    } cases[] = {
        {"", "", "", "Please enter your username!"},
        {"ab", "", "", "Your username is lesser than 3 characters!"},
        {"abcdefghijk", "", "", "Your username is more than 10 characters!"},
        {"ab_c", "", "", "Username must be alpha numeric"},
        {"ab\xe9", "", "", "Username must be alpha numeric"},
        {"abc", "", "x", "Please enter your password"},
        {"abc", "x", "", "Please retype your password"},
        {"abc", "x", "y", "Mismatching passwords"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(register_account(c.user, c.password, c.retyped, "", 5), 1) << c.user;
        EXPECT_STREQ(get_register_status(), c.status);
    }
    EXPECT_TRUE(peer.requests().empty());
    // A marker text, to show that success leaves the status alone. The names have 10 and 3
    // characters, the two ends of the accepted range.
    set_register_status("unchanged");
    EXPECT_EQ(register_account("abcdefghij", "x", "x", "", 5), 0);
    EXPECT_EQ(register_account("abc", "x", "x", "", 5), 0);
    EXPECT_STREQ(get_register_status(), "unchanged");
    EXPECT_EQ(peer.requests().size(), 2u);
}

TEST_F(Accounts, TheFormReachesTheForumWhole) {
    https_peer peer("{\"routes\": {" + reply_route("/gen_account.php", "[\"OK\"]") + "}}");
    use_peer(peer);
    // The first eight characters include those with a meaning of their own in a form body; the 300
    // after them would expose a short fixed buffer by a cut password.
    std::string long_password = "a&b=c d%" + std::string(300, 'p');
    ASSERT_EQ(register_account("bob", long_password.c_str(), long_password.c_str(), "", 5), 0);
    ASSERT_EQ(register_account("bob", "pw", "pw", "bob@example.org", 5), 0);
    std::vector<std::string> requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(request_field(requests[0], "method"), "POST");
    EXPECT_EQ(request_field(requests[0], "path"), "/gen_account.php");
    EXPECT_EQ(request_field(requests[0], "body"),
              "username=bob&password=a%26b%3dc+d%25" + std::string(300, 'p'));
    // The peer's own decoding gives the password back whole.
    write_file("body", request_field(requests[0], "body"));
    // The empty end keeps print from adding a newline, which would make the output differ from the
    // password.
    EXPECT_EQ(run_command("python3 -c \"import urllib.parse,sys;"
                          "print(urllib.parse.parse_qs(open('body').read())['password'][0],"
                          "end='')\""),
              long_password);
    // An email goes between the name and the password; the first request, made with an empty one,
    // has no email field at all.
    EXPECT_EQ(request_field(requests[1], "body"),
              "username=bob&email=bob%40example.org&password=pw");
}

// OK anywhere in these replies means success, even after ERROR 0, so it has to be looked for
// before the error codes. Success keeps the earlier status, and an unknown reply sends the player
// to the web site set above.
TEST_F(Accounts, TheReplyDecidesTheOutcome) {
    set_account_web_site("https://site.test");
    struct {
        const char *pieces;
        int result;
        const char *status;
    } cases[] = {
        {"[\"OK\"]", 0, "before"},
        {"[\"ERROR 0 OK\"]", 0, "before"},
        {"[\"ERROR 0\"]", 1,
         "That username is already in use or does not meet the administrator's standards"},
        {"[\"ERROR 1\"]", 1, "Username must be alpha numeric"},
        {"[\"nonsense\"]", 1, "Network Error! Please create your account from https://site.test"},
    };
    for (const auto &c : cases) {
        https_peer peer("{\"routes\": {" + reply_route("/gen_account.php", c.pieces) + "}}");
        use_peer(peer);
        set_register_status("before");
        EXPECT_EQ(register_account("bob", "pw", "pw", "", 5), c.result) << c.pieces;
        EXPECT_STREQ(get_register_status(), c.status) << c.pieces;
    }
    // With nobody listening, the status is the same network error as for an unknown reply, plus
    // the library's reason at its end.
    set_service_address(SERVICE_FORUM,
                        ("https://127.0.0.1:" + std::to_string(closed_port())).c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(register_account("bob", "pw", "pw", "", 2), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to log in. Curl error: 7 Couldn't connect to server\n");
    EXPECT_STREQ(get_register_status(), "Network Error! Please create your account from "
                                        "https://site.test. Couldn't connect to server");
}

// The width is a minimum, not a maximum. "Your username" breaks at its blank after 13 characters,
// the first one at or past 10. In the next line the blank after "is lesser" comes after only 9, so
// the break waits until after "than". The rest has no blank that late and stays whole.
TEST_F(Accounts, TheStatusWrapsAtTheFirstBlankAfterNCharacters) {
    set_register_status("Your username is lesser than 3 characters!");
    EXPECT_STREQ(register_status_wrapped(10), "Your username\nis lesser than\n3 characters!");
}

} // namespace
