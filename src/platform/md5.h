// MD5 message digests (RFC 1321): the login credential is a password's digest, downloaded
// files are compared with the digest their list gives, and the updater finds out-of-date
// files by their digests.
//
// A digest is 16 bytes; its text form is 32 lowercase hexadecimal digits, two per byte in
// byte order. The functions keep no state of their own and may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int MD5_DIGEST_SIZE = 16;
constexpr int MD5_HEX_SIZE = 33; // 32 digits and the terminator

struct md5_context {
    uint32_t state[4];  // the chaining words A, B, C, D
    uint32_t count[2];  // the number of bits hashed, low word first
    uint8_t buffer[64]; // the block being filled
};

// The standard initial chaining words and no bits counted.
void md5_init(md5_context *context);

// Hashes length more bytes.
void md5_update(md5_context *context, const void *bytes, size_t length);

// Pads, appends the bit count and writes the digest; the context is wiped afterwards.
void md5_final(uint8_t digest[MD5_DIGEST_SIZE], md5_context *context);

// One 64-byte block into the four chaining words.
void md5_transform(uint32_t state[4], const uint8_t block[64]);

// The 32 digits and a terminator into out (room for 33).
void md5_digest_hex(const uint8_t digest[MD5_DIGEST_SIZE], char *out);

// The digest of the text's bytes (its terminator left out) as 32 digits and a terminator in
// out; nothing is written when size is below 33.
void md5_string_hex(const char *text, char *out, int size);

// Hashes the open file from its current position to its end, 1024 bytes at a time: 0, or
// -1 when reading failed (digest is then left unwritten).
int md5_file(FILE *file, uint8_t digest[MD5_DIGEST_SIZE]);
