/*
 * Checks the MD5 code through its three ways in: a whole string, a context fed in pieces, and an
 * open file. Expected digests come from published test texts, from the string form, or from the
 * system's md5sum run on the same file. The helpers turn each result into hex text, so that a
 * mismatch prints readably.
 */
#include "platform/md5.h"
#include "test_env.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// Passes a C string, so the text must not contain a zero byte: hashing would end there.
std::string hex_of(const std::string &text) {
    char out[MD5_HEX_SIZE];
    md5_string_hex(text.c_str(), out, sizeof out);
    return out;
}

// Failures come back as words that cannot equal a digest of 32 hex digits, so a plain comparison
// reports them. The digest is turned into text only after md5_file succeeds, as it may be unset
// otherwise.
std::string file_digest(const std::string &path, long skip = 0) {
    FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return "unopened";
    std::fseek(file, skip, SEEK_SET);
    uint8_t digest[MD5_DIGEST_SIZE];
    char hex[MD5_HEX_SIZE];
    int result = md5_file(file, digest);
    std::fclose(file);
    if (result != 0) return "failed";
    md5_digest_hex(digest, hex);
    return hex;
}

// The test suite of RFC 1321's appendix A.5.
TEST(Md5, TextsGiveTheDigestsOfTheRfcSuite) {
    struct {
        const char *text;
        const char *digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"1234567890123456789012345678901234567890123456789012345678901234567890123456789"
         "0",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto &c : cases) EXPECT_EQ(hex_of(c.text), c.digest) << '"' << c.text << '"';
}

TEST(Md5, PiecesOfAnySizeGiveTheDigestOfTheWhole) {
    std::string text;
    // Since 7 and 26 share no factor, the text runs through all 26 letters before it repeats. A
    // 64-byte block is no multiple of 26, so neighbouring blocks differ and a block hashed twice
    // or out of order changes the digest.
    for (int i = 0; i < 300; ++i) text += char('a' + i * 7 % 26);
    // Pieces below, at and above the 64-byte block make the context carry a partial block from
    // call to call: with 63 the second piece completes the first block with one byte and leaves 62
    // waiting. The last piece is usually shorter, as with 127, where 46 bytes remain.
    for (size_t piece : {1u, 3u, 55u, 56u, 63u, 64u, 65u, 127u}) {
        md5_context context;
        md5_init(&context);
        for (size_t at = 0; at < text.size(); at += piece)
            md5_update(&context, text.data() + at, std::min(piece, text.size() - at));
        uint8_t digest[MD5_DIGEST_SIZE];
        char hex[MD5_HEX_SIZE];
        md5_final(digest, &context);
        md5_digest_hex(digest, hex);
        EXPECT_STREQ(hex, hex_of(text).c_str()) << "pieces of " << piece;
    }
}

TEST(Md5, AShortBufferIsLeftUnwritten) {
    char out[40];
    std::memset(out, 'x', sizeof out);
    // The digits alone fill 32 bytes and the terminator needs a 33rd, so this size is one too
    // small. The array really has 40, so a stray write would land inside it and show up as a
    // changed 'x'.
    md5_string_hex("abc", out, 32);
    EXPECT_EQ(std::string(out, sizeof out), std::string(sizeof out, 'x'));
}

// Files around the padding edges (55, 56 and 64 bytes) and around the 1024-byte read block,
// against the system's own md5sum.
TEST(Md5, FilesMatchMd5sum) {
    for (int size : {0, 1, 55, 56, 63, 64, 65, 1023, 1024, 1025, 5000}) {
        std::string content;
        // Gives binary content with zero bytes among it: at size 1024 the very first byte is 0.
        // Code that measured the data as a string would fail here.
        for (int i = 0; i < size; ++i) content += char(i * 131 + size);
        std::string name = "f" + std::to_string(size);
        write_file(name, content);
        int status = -1;
        std::string reference = run_command("md5sum " + name + " | cut -c1-32", &status);
        ASSERT_EQ(status, 0);
        // The reference keeps the newline that cut prints, so the digest gets one too.
        EXPECT_EQ(file_digest(name) + "\n", reference) << size << " bytes";
    }
}

TEST(Md5, AFileIsHashedFromItsCurrentPosition) {
    write_file("f", "skipped:hashed");
    // tail counts bytes from 1, so +9 starts after the 8 bytes of "skipped:", the same place as a
    // skip of 8.
    std::string reference = run_command("tail -c +9 f | md5sum | cut -c1-32");
    EXPECT_EQ(file_digest("f", 8) + "\n", reference);
}

TEST(Md5, AFileThatCannotBeReadFails) {
    ASSERT_EQ(mkdir("dir", 0755), 0);
    FILE *directory = std::fopen("dir", "rb"); // opens, but every read fails
    ASSERT_NE(directory, nullptr);
    uint8_t digest[MD5_DIGEST_SIZE];
    // A read error has to be told apart from the end of the file, or this would pass as the digest
    // of an empty file.
    EXPECT_EQ(md5_file(directory, digest), -1);
    std::fclose(directory);
}

} // namespace
