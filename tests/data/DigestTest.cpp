/*
 * Checks the MD5 and SHA-256 routines against fixed digests written as lowercase hex. MD5 goes
 * through one call that takes the whole message, while SHA-256 goes through init, update and
 * final. The SHA-256 tests therefore also cut one message into different pieces and expect the
 * same digest. Message lengths cluster around 56 and 64 bytes, where padding and buffering change
 * course.
 */
#include "data/io/Md5.h"
#include "data/io/Sha256.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes two digits per byte, keeping leading zeros, so a 16-byte digest gives 32 characters. The
// three chars of the buffer hold two digits and the terminator.
std::string Hex(const uint8_t* bytes, size_t size) {
    std::string text;
    char pair[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof(pair), "%02x", bytes[i]);
        text += pair;
    }
    return text;
}

std::string Md5Hex(const std::string& message) {
    uint8_t digest[Md5DigestSize];
    ComputeMd5Digest(message.data(), message.size(), digest);
    return Hex(digest, sizeof(digest));
}

// The digest may stay a plain pointer because it is compared with a std::string, which compares
// text. Two char pointers under EXPECT_EQ would compare addresses.
struct Vector {
    std::string mMessage;
    const char* mDigest;
};

// 56 bytes, or 448 bits. The 0x80 byte and the 8-byte length make 65, one more than a block holds,
// so padding needs a second block.
const std::string k448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// 112 bytes, or 896 bits: one full block, then 48 bytes that still fit with their padding (48 + 9
// = 57) in the second.
const std::string k896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

TEST(DigestTest, Md5MatchesReferenceSuite) {
    const Vector vectors[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Vector& v : vectors) EXPECT_EQ(Md5Hex(v.mMessage), v.mDigest) << '"' << v.mMessage << '"';
}

// The padding of the last block changes shape at 56 bytes (the length spills into a second
// block) and again at each whole block.
TEST(DigestTest, Md5PadsEveryTailLength) {
    // With 9 bytes of padding, 55 fills a block exactly (64) and 56 spills over (65). 119 and 120
    // repeat this pair one block later.
    const struct {
        size_t mLength;
        const char* mDigest;
    } cases[] = {
        {55, "ef1772b6dff9a122358552954ad0df65"},  {56, "3b0c8ac703f828b04c6c197006d17218"},
        {57, "652b906d60af96844ebd21b674f35e93"},  {63, "b06521f39153d618550606be297466d5"},
        {64, "014842d480b571495a4a0363793f7367"},  {65, "c743a45e0d2e6a95cb859adae0248435"},
        {119, "8a7bd0732ed6a28ce75f6dabc90e1613"}, {120, "5f61c0ccad4cac44c75ff505e1f1e537"},
        {128, "e510683b3f5ffe4093d021808bc6ff70"},
    };
    for (const auto& c : cases) EXPECT_EQ(Md5Hex(std::string(c.mLength, 'a')), c.mDigest) << c.mLength << " bytes";
}

TEST(DigestTest, Md5OfNullDataIsTheEmptyDigest) {
    uint8_t digest[Md5DigestSize];
    // The length of 10 must be ignored when the pointer is null: the result is the digest of an
    // empty message.
    ComputeMd5Digest(nullptr, 10, digest);
    EXPECT_EQ(Hex(digest, sizeof(digest)), "d41d8cd98f00b204e9800998ecf8427e");
}

class Sha256Test : public ::testing::Test {
protected:
    // Feeds the message in pieces of the given sizes (the last piece takes the rest).
    static std::string Hash(const std::string& message, const std::vector<size_t>& pieces = {}) {
        Sha256Context context;
        Sha256Init(&context);
        size_t done = 0;
        for (size_t piece : pieces) {
            Sha256Update(&context, message.data() + done, piece);
            done += piece;
        }
        // Runs even when nothing is left, so an empty message still gets one update of length 0.
        // The pieces must not add up to more than the message, or this unsigned subtraction wraps.
        Sha256Update(&context, message.data() + done, message.size() - done);
        uint8_t digest[Sha256DigestSize];
        Sha256Final(&context, digest);
        return Hex(digest, sizeof(digest));
    }
};

TEST_F(Sha256Test, MatchesStandardVectors) {
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {k448, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {k896, "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
    };
    for (const Vector& v : vectors) EXPECT_EQ(Hash(v.mMessage), v.mDigest) << v.mMessage.size() << " bytes";
}

TEST_F(Sha256Test, OneMillionAInUnevenPieces) {
    const std::string million(1000000, 'a');
    const char* expected = "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0";
    EXPECT_EQ(Hash(million), expected);
    // Piece sizes that walk the buffer through every fill level.
    std::vector<size_t> pieces;
    // Sizes run 1, 2, ... 131 and then start again at 1, since 131 % 131 + 1 = 1. The loop stops
    // before a piece would pass the end, and Hash feeds the remainder.
    for (size_t done = 0, size = 1; done + size <= million.size(); done += size, size = size % 131 + 1)
        pieces.push_back(size);
    EXPECT_EQ(Hash(million, pieces), expected);
}

TEST_F(Sha256Test, EverySplitAroundTheBlockGivesTheSameDigest) {
    const char* expected = "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1";
    // Split 0 makes the first update empty and split 112 makes the last one empty.
    for (size_t split = 0; split <= k896.size(); ++split) EXPECT_EQ(Hash(k896, {split}), expected) << "split " << split;
    // Two cuts: a partial buffer, then a piece that fills it and runs on past the next block.
    for (size_t first = 1; first < 64; ++first)
        for (size_t second : {64 - first, 65 - first, 100 - first})
            EXPECT_EQ(Hash(k896, {first, second}), expected) << first << " + " << second;
    EXPECT_EQ(Hash("abc", {1, 1}), Hash("abc"));
    // Empty updates before and after real data must leave the buffered bytes alone.
    EXPECT_EQ(Hash(k448, {0, 0, 10, 0}), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST_F(Sha256Test, FinalClearsTheContext) {
    Sha256Context context;
    Sha256Init(&context);
    // Six bytes do not fill a block, so no block can be hashed before the final call.
    Sha256Update(&context, "secret", 6);
    uint8_t digest[Sha256DigestSize];
    Sha256Final(&context, digest);
    const Sha256Context zero{};
    // Compares the object byte by byte, so a new field is covered without a change here.
    EXPECT_EQ(std::memcmp(&context, &zero, sizeof(context)), 0);
}

} // namespace
