/*
 * Turns bytes of any length into a digest by cutting them into 64-byte blocks and folding each
 * block into four chaining words. A context goes through init, any number of updates and then
 * final; between updates it holds the words, the running bit count and the bytes of an unfinished
 * block. The text and file helpers run that sequence on a context of their own, so calls share
 * nothing but constant tables.
 */
#include "platform/md5.h"

#include <cstring>
#include <utility>

namespace {

// The per-round shift amounts and the sine-derived constants of RFC 1321, step by step.
constexpr uint8_t shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t sines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// bits must be 1 to 31, since shifting a 32-bit value by 32 is undefined; the shift table stays
// within 4 to 23.
constexpr uint32_t rotate_left(uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

// Builds the word from single bytes, so the result does not depend on the machine's byte order or
// on alignment. Each byte is widened to unsigned first, because a byte of 128 or more shifted by
// 24 would not fit a signed int.
uint32_t load_le32(const uint8_t *bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

void store_le32(uint8_t *bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(value >> (8 * i));
}

// One of the 64 steps, everything but the chaining words known at compile time: the round
// (its mixing function and word order) and which word plays a, b, c and d.
template <int step> inline void md5_step(uint32_t v[4], const uint32_t *words) {
    constexpr int round = step / 16;
    constexpr int turn = step % 4;
    // The roles rotate instead of the values being moved: step 1 has turn 1, so a is v[3], b is
    // v[0], c is v[1] and d is v[2]. After four steps each role is back at its first place.
    uint32_t &a = v[(4 - turn) % 4];
    const uint32_t b = v[(5 - turn) % 4], c = v[(6 - turn) % 4], d = v[(7 - turn) % 4];
    uint32_t mixed;
    // The mask keeps the index within the block's 16 words: step 17 is in round 1 and takes (5 *
    // 17 + 1) & 15, which is word 6.
    constexpr int word = round == 0   ? step
                         : round == 1 ? (5 * step + 1) & 15
                         : round == 2 ? (3 * step + 5) & 15
                                      : (7 * step) & 15;
    if constexpr (round == 0)
        mixed = d ^ (b & (c ^ d)); // (b & c) | (~b & d)
    else if constexpr (round == 1)
        mixed = c ^ (d & (b ^ c)); // (b & d) | (c & ~d)
    else if constexpr (round == 2)
        mixed = b ^ c ^ d;
    else
        mixed = c ^ (b | ~d);
    a = b + rotate_left(a + mixed + words[word] + sines[step], shifts[step]);
}

// The comma fold runs the steps strictly from left to right, which matters because each step reads
// the word the one before it wrote.
template <size_t... steps>
inline void md5_steps(uint32_t v[4], const uint32_t *words, std::index_sequence<steps...>) {
    (md5_step<int(steps)>(v, words), ...);
}

} // namespace

void md5_init(md5_context *context) {
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
    context->count[0] = context->count[1] = 0;
}

void md5_transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t words[16];
    for (int i = 0; i < 16; ++i) words[i] = load_le32(block + 4 * i);
    uint32_t v[4] = {state[0], state[1], state[2], state[3]};
    md5_steps(v, words, std::make_index_sequence<64>());
    for (int i = 0; i < 4; ++i) state[i] += v[i];
}

void md5_update(md5_context *context, const void *bytes, size_t length) {
    const uint8_t *input = static_cast<const uint8_t *>(bytes);
    // The fill of the buffer is derived from the bit count, so it must be taken before the count
    // is advanced. After 70 bytes the count is 560, and 560 >> 3 is 70, which leaves 6 bytes
    // waiting.
    size_t used = (context->count[0] >> 3) & 63;
    uint64_t bits = (uint64_t(context->count[1]) << 32 | context->count[0]) + uint64_t(length) * 8;
    context->count[0] = uint32_t(bits);
    context->count[1] = uint32_t(bits >> 32);

    if (used) {
        size_t room = 64 - used;
        // Too little to complete the block: the bytes join those waiting, and the return keeps the
        // copy at the end from overwriting the buffer's start.
        if (length < room) {
            std::memcpy(context->buffer + used, input, length);
            return;
        }
        std::memcpy(context->buffer + used, input, room);
        md5_transform(context->state, context->buffer);
        input += room;
        length -= room;
    }
    for (; length >= 64; input += 64, length -= 64) md5_transform(context->state, input);
    std::memcpy(context->buffer, input, length);
}

void md5_final(uint8_t digest[MD5_DIGEST_SIZE], md5_context *context) {
    uint8_t length_bytes[8];
    // The count is saved before padding, because the updates below also count the padding bytes.
    store_le32(length_bytes, context->count[0]);
    store_le32(length_bytes + 4, context->count[1]);
    // A single 1 bit, zeros up to 56 bytes modulo 64, then the 64-bit length.
    static const uint8_t padding[64] = {0x80};
    size_t used = (context->count[0] >> 3) & 63;
    // Padding is at least one byte long. With 60 bytes waiting it is 120 - 60 = 60 bytes, which
    // fills this block and 56 bytes of the next; the 8 length bytes then complete that one.
    md5_update(context, padding, used < 56 ? 56 - used : 120 - used);
    md5_update(context, length_bytes, 8);
    for (int i = 0; i < 4; ++i) store_le32(digest + 4 * i, context->state[i]);
    std::memset(context, 0, sizeof *context);
}

void md5_digest_hex(const uint8_t digest[MD5_DIGEST_SIZE], char *out) {
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < MD5_DIGEST_SIZE; ++i) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 15];
    }
    out[2 * MD5_DIGEST_SIZE] = 0;
}

void md5_string_hex(const char *text, char *out, int size) {
    if (!out || size < MD5_HEX_SIZE) return;
    md5_context context;
    md5_init(&context);
    // A null text hashes like an empty one.
    if (text) md5_update(&context, text, std::strlen(text));
    uint8_t digest[MD5_DIGEST_SIZE];
    md5_final(digest, &context);
    md5_digest_hex(digest, out);
}

int md5_file(FILE *file, uint8_t digest[MD5_DIGEST_SIZE]) {
    md5_context context;
    md5_init(&context);
    uint8_t block[1024];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) md5_update(&context, block, got);
    // fread returns 0 at the end of the file and on an error alike, so only ferror tells them
    // apart.
    if (std::ferror(file)) return -1;
    md5_final(digest, &context);
    return 0;
}
