/*
 * Checks the CRC-32 routine against published check values, then checks that a text summed in two
 * pieces gives the same result as in one pass.
 */
#include "runtime/Crc32.h"

#include <gtest/gtest.h>

#include <cstring>

using Zazi::StdC::Crc32;

TEST(Crc32, KnownValues) {
    struct Case {
        const char* text;
        uint32_t initial;
        // Whether the final value has its bits flipped.
        bool invert;
        uint32_t expected;
    };
    // Empty input leaves the initial value as it is, so 0xFFFFFFFF inverted gives 0.
    const Case cases[] = {
        {"123456789", 0xFFFFFFFFu, true, 0xFC891918u}, // CRC-32/BZIP2 check value
        {"abc", 0xFFFFFFFFu, true, 0x648CBB73u},
        {"123456789", 0xFFFFFFFFu, false, 0x0376E6E7u}, // CRC-32/MPEG-2
        {"123456789", 0x00000000u, true, 0x765E7680u},  // CRC-32/CKSUM
        {"", 0xFFFFFFFFu, true, 0x00000000u},
        {"", 0x12345678u, false, 0x12345678u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Crc32(c.text, std::strlen(c.text), c.initial, c.invert), c.expected) << c.text;
}

TEST(Crc32, ChainsAcrossPieces) {
    // Stored data is often checked in pieces: the running value is the next initial value.
    const char text[] = "The quick brown fox jumps over the lazy dog";
    const size_t length = sizeof(text) - 1;
    const uint32_t whole = Crc32(text, length, 0xFFFFFFFFu, true);
    for (size_t split = 0; split <= length; split += 7) {
        // The first piece is not inverted, because only the raw running value can be carried on.
        // Split 0 covers an empty first piece.
        const uint32_t head = Crc32(text, split, 0xFFFFFFFFu, false);
        EXPECT_EQ(Crc32(text + split, length - split, head, true), whole) << split;
    }
}
