/*
 * Checks how a login secret becomes the stored credential: a text already in credential form
 * passes through, and any other text tried is replaced by its MD5 digest in lowercase hex. The
 * system's md5sum supplies the expected digests, so the code is not compared with itself.
 */
#include "online/login_file.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::string credential_of(const char *secret) {
    char out[LOGIN_CREDENTIAL_SIZE];
    login_credential(secret, out, sizeof out);
    return out;
}

std::string md5sum_of(const std::string &text) {
    // The text is written without a newline, which would otherwise be part of the digest.
    write_file("text", text);
    std::string digest = run_command("md5sum text | cut -c1-32");
    return digest.substr(0, 32);
}

TEST(LoginCredential, APasswordBecomesItsDigest) {
    EXPECT_EQ(credential_of("password"), "5f933566e6a228758725650790720349");
    // The later entries each miss the credential form by one trait (capitals, 31 digits, 33
    // digits, a "g"), so they must be hashed like passwords.
    for (const char *password :
         {"", "a&b=c d", "\xe9t\xe9", "5F4DCC3B5AA765D61D8327DEB882CF99",
          "5f4dcc3b5aa765d61d8327deb882cf9", // 31 digits
          "5f933566e6a228758725650790720349a", "5f4dcc3b5aa765d61d8327deb882cf9g"})
        EXPECT_EQ(credential_of(password), md5sum_of(password)) << '"' << password << '"';
}

TEST(LoginCredential, ACredentialIsKept) {
    const char *credential = "5f933566e6a228758725650790720349";
    EXPECT_EQ(credential_of(credential), credential);
    EXPECT_EQ(credential_of(credential_of("password").c_str()), credential_of("password"));
}

TEST(LoginCredential, CredentialFormIsExactly32LowercaseHexDigits) {
    struct {
        const char *text;
        bool form;
    } cases[] = {
        {"0123456789abcdef0123456789abcdef", true},
        {"0123456789abcdef0123456789abcdeF", false},
        {"0123456789abcdef0123456789abcde", false},
        {"0123456789abcdef0123456789abcdef0", false},
        {"0123456789abcdef0123456789abcde ", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto &c : cases) EXPECT_EQ(has_credential_form(c.text), c.form) << c.text;
}

TEST(LoginCredential, AShortBufferIsLeftUnwritten) {
    char out[33] = "unchanged";
    // 32 digits and a terminator need 33 bytes, so a stated size of 32 is one short.
    login_credential("password", out, 32);
    EXPECT_STREQ(out, "unchanged");
}

} // namespace
