/*
 * Exercises the stored login from writing to reading back, with files built by iconv standing as
 * the independent reference for the format. Two readers are compared: read_login_info returns the
 * raw values, while load_stored_login also turns a password into its credential, rewrites the file
 * and marks the user as logged in. The cases cover replacement, forgetting, odd lines, overlong
 * values and a file found in the working directory instead of the user's.
 */
#include "online/login_file.h"
#include "online_test_support.h"
#include "platform/wide_text.h"
#include "test_env.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const CREDENTIAL = "5f933566e6a228758725650790720349"; // of "password"

class LoginFile : public online_test {
  protected:
    std::string file() const { return user_dir() + "/mk_login.dat"; }

    // The file as the system's iconv writes the same text in UCS-2LE.
    std::string expected_bytes(const std::string &text) {
        write_file("expected.txt", text);
        return run_command("iconv -f CP1252 -t UCS-2LE expected.txt");
    }

    // The shell's redirection creates a new file with the mode the umask leaves, not one chosen by
    // the login code.
    void write_ucs2(const std::string &path, const std::string &text) {
        write_file("plain.txt", text);
        run_command("iconv -f CP1252 -t UCS-2LE plain.txt > '" + path + "'");
    }

    std::string loaded_secret(std::string *user = nullptr) {
        char name[256], secret[256];
        int result = load_stored_login(name, sizeof name, secret, sizeof secret);
        // The name is copied even when loading fails, so the tests rely on load_stored_login
        // terminating it in that case too.
        if (user) *user = name;
        return result == 0 ? secret : "(none)";
    }
};

TEST_F(LoginFile, HoldsOnlyTheCredentialInUcs2WithoutMarkAndMode0600) {
    ASSERT_EQ(store_login("Bob", "password", 1), 0);
    std::string bytes = read_file(file());
    EXPECT_EQ(bytes, expected_bytes(std::string("user Bob\r\npass ") + CREDENTIAL + "\r\n"));
    EXPECT_EQ(run_command("xxd -p -l 4 '" + file() + "'"), "75007300\n"); // "us", no mark
    EXPECT_EQ(run_command("stat -c %a '" + file() + "'"), "600\n");
    EXPECT_EQ(run_command("grep -c -a password '" + file() + "'"), "0\n");
    EXPECT_TRUE(is_logged_in());
}

TEST_F(LoginFile, ThePasswordOrItsCredentialGiveTheSameFile) {
    ASSERT_EQ(store_login("Bob", "password", 1), 0);
    std::string from_password = read_file(file());
    // The 32 digits already have credential form, so they are stored as they are instead of being
    // hashed a second time.
    ASSERT_EQ(store_login("Bob", CREDENTIAL, 1), 0);
    EXPECT_EQ(read_file(file()), from_password);
    EXPECT_EQ(run_command("stat -c %a '" + file() + "'"), "600\n");
}

TEST_F(LoginFile, ForgettingLeavesAnEmptyFile) {
    ASSERT_EQ(store_login("Bob", "password", 1), 0);
    // A last argument of 0 forgets the login: the file stays, with 0 bytes and mode 600, and the
    // next load finds nothing.
    ASSERT_EQ(store_login("Bob", "password", 0), 0);
    EXPECT_EQ(run_command("stat -c '%s %a' '" + file() + "'"), "0 600\n");
    EXPECT_EQ(loaded_secret(), "(none)");
}

TEST_F(LoginFile, AFileThatCannotBeReplacedIsReportedAndNothingIsLeft) {
    ASSERT_EQ(mkdir(file().c_str(), 0700), 0); // rename cannot replace a directory
    testing::internal::CaptureStderr();
    EXPECT_EQ(store_login("Eve", "password", 1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to store login information\n");
    // ls -A lists dot files too, so a temporary file left behind by the failed replacement would
    // show up here.
    EXPECT_EQ(run_command("ls -A '" + user_dir() + "'"), "mk_login.dat\n");
    EXPECT_FALSE(is_logged_in());
}

TEST_F(LoginFile, LinesAreReadAsTheyCome) {
    // A key is matched by its four letters alone and the value starts at the sixth unit:
    // "password" loses "passw" and gives "ord", while "userX" has only five units and is ignored.
    // "name Bob" matches no key, so the user stays empty.
    struct {
        const char *text;
        const char *user;
        const char *secret;
    } cases[] = {
        {"user Bob\r\npass abc\r\n", "Bob", "abc"},
        {"user Bob\npass abc", "Bob", "abc"},                   // LF only, no end
        {"pass abc\r\nuser Bob\r\nuser Ann\r\n", "Ann", "abc"}, // a later line wins
        {"user \r\npass abc\r\nuserX\r\n", "", "abc"},          // pieces under 6 units
        {"name Bob\r\npassword\r\n", "", "ord"},                // "pass" and its next unit skipped
        {"", "", ""},
    };
    for (const auto &c : cases) {
        write_ucs2(file(), c.text);
        // The raw read has to come first, since loading may rewrite the file with "abc" replaced
        // by its digest.
        wchar16 user[LOGIN_VALUE_SIZE], secret[LOGIN_VALUE_SIZE];
        ASSERT_EQ(read_login_info(user, secret), 0);
        char narrow_user[256], narrow_secret[256];
        wide_to_str(narrow_user, sizeof narrow_user, user);
        wide_to_str(narrow_secret, sizeof narrow_secret, secret);
        EXPECT_STREQ(narrow_user, c.user) << c.text;
        EXPECT_STREQ(narrow_secret, c.secret) << c.text;
        // The stored login is what the reader found, when it found both values.
        std::string loaded_user;
        loaded_secret(&loaded_user);
        // A login counts only with both values: "user " with "pass abc" has a secret but no user,
        // so the loaded name is empty. The secret is not compared here because loading returns its
        // digest.
        EXPECT_EQ(loaded_user, *c.user && *c.secret ? c.user : "") << c.text;
    }
}

TEST_F(LoginFile, LongValuesAreCutAt255Units) {
    write_ucs2(file(), "user " + std::string(300, 'u') + "\r\npass x\r\n");
    wchar16 user[LOGIN_VALUE_SIZE], secret[LOGIN_VALUE_SIZE];
    ASSERT_EQ(read_login_info(user, secret), 0);
    char narrow[512];
    // The narrow buffer has room for all 300 characters, so the cut to 255 comes from the reader
    // and not from this conversion.
    wide_to_str(narrow, sizeof narrow, user);
    EXPECT_EQ(std::string(narrow), std::string(255, 'u'));
}

TEST_F(LoginFile, AMissingFileGivesNoLogin) {
    // Starting from "x" shows that the failed load really clears the name.
    std::string user = "x";
    testing::internal::CaptureStderr();
    wchar16 wide_user[LOGIN_VALUE_SIZE], wide_secret[LOGIN_VALUE_SIZE];
    EXPECT_EQ(read_login_info(wide_user, wide_secret), 1);
    // The OR is zero only when both first units are, so both texts must be empty although the read
    // reported failure.
    EXPECT_EQ(wide_user[0] | wide_secret[0], 0);
    EXPECT_EQ(loaded_secret(&user), "(none)");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(user, "");
    EXPECT_FALSE(is_logged_in());
}

TEST_F(LoginFile, AnOldFileHoldingThePasswordIsRewrittenWithTheCredential) {
    write_ucs2(file(), "user Bob\r\npass password\r\n");
    std::string user;
    // The file held the plain password; the load returns its digest and, as checked below, has
    // replaced the password on disk as well.
    EXPECT_EQ(loaded_secret(&user), CREDENTIAL);
    EXPECT_EQ(user, "Bob");
    EXPECT_TRUE(is_logged_in());
    EXPECT_EQ(read_file(file()),
              expected_bytes(std::string("user Bob\r\npass ") + CREDENTIAL + "\r\n"));
    EXPECT_EQ(run_command("stat -c %a '" + file() + "'"), "600\n");
}

TEST_F(LoginFile, AFileInTheProgramDirectoryMovesToTheUserDirectory) {
    // The relative path puts this file in the working directory, which stands for the program's.
    // Loading must convert it, write it to the user's directory and remove the source.
    write_ucs2("mk_login.dat", "user Bob\r\npass password\r\n");
    EXPECT_EQ(loaded_secret(), CREDENTIAL);
    EXPECT_NE(access("mk_login.dat", F_OK), 0);
    EXPECT_EQ(read_file(file()),
              expected_bytes(std::string("user Bob\r\npass ") + CREDENTIAL + "\r\n"));
    EXPECT_EQ(run_command("stat -c %a '" + file() + "'"), "600\n");
}

TEST_F(LoginFile, AFileInTheProgramDirectoryNeverReplacesTheUsersOwn) {
    ASSERT_EQ(store_login("Ann", "mine", 1), 0);
    std::string own = read_file(file());
    write_ucs2("mk_login.dat", "user Bob\r\npass password\r\n");
    std::string user;
    // Only the name matters here. Ann's file must stay byte for byte the same, and Bob's copy is
    // still removed although it was not used.
    loaded_secret(&user);
    EXPECT_EQ(user, "Ann");
    EXPECT_EQ(read_file(file()), own);
    EXPECT_NE(access("mk_login.dat", F_OK), 0);
}

TEST_F(LoginFile, TheWorkersCopyOnlyReads) {
    write_ucs2(file(), "user Bob\r\npass password\r\n");
    std::string before = read_file(file());
    char user[256], secret[256];
    // This reader returns the digest too, but computes it for the caller alone: the password stays
    // in the file and the login state does not change.
    ASSERT_EQ(read_stored_login(user, sizeof user, secret, sizeof secret), 0);
    EXPECT_STREQ(secret, CREDENTIAL);
    EXPECT_EQ(read_file(file()), before);
    EXPECT_FALSE(is_logged_in());
}

} // namespace
