// The hash functions against their published vectors (RFC 1319, RFC 1321, FIPS 180-4), fed
// whole and in uneven pieces, and the hash table's rows and limits.
#include "net/crypto/CryptHash.h"
#include "support/NetHex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using namespace Zazi::Net;

namespace {

using NetHex::Bytes;

// A known answer: mMessage written mRepeat times over must hash to mDigest. The count keeps long
// inputs out of the table, so "a" with 1000000 stands for a million bytes. mDigest is compared as
// text with what NetHex::ToHex returns, so its digits must be in the same letter case.
struct HashVector {
    int32_t mId;
    std::string mMessage;
    int32_t mRepeat;
    const char* mDigest;
};

const std::string kAlphabet = "abcdefghijklmnopqrstuvwxyz";
const std::string kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// 56 bytes, or 448 bits. With the padding byte and the 8-byte length that makes 65, one too many
// for a 64-byte block, so the padding has to run into a second block.
const std::string kMessage448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// The same edge for the 128-byte blocks of SHA-384 and SHA-512: 112 bytes, a padding byte and a
// 16-byte length come to 129.
const std::string kMessage896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

// The rows copy the strings above while the program starts up. Objects in one source file are
// initialised in the order they are written, so those constants must stay above this table.
const HashVector kHashVectors[] = {
    // RFC 1319, appendix A.5.
    {CryptHash::kMd2, "", 1, "8350e5a3e24c153df2275c9f80692773"},
    {CryptHash::kMd2, "a", 1, "32ec01ec4a6dac72c0ab96fb34c0b5d1"},
    {CryptHash::kMd2, "abc", 1, "da853b0d3f88d99b30283a69e6ded6bb"},
    {CryptHash::kMd2, "message digest", 1, "ab4f496bfb2a530b219ff33031fe06b0"},
    {CryptHash::kMd2, kAlphabet, 1, "4e8ddff3650292ab5a4108c3aa47940b"},
    {CryptHash::kMd2, kAlnum, 1, "da33def2a42df13975352846c30338cd"},
    {CryptHash::kMd2, "1234567890", 8, "d5976f79d83d3a0dc9806c3c66f3efd8"},
    // RFC 1321, appendix A.5.
    {CryptHash::kMd5, "", 1, "d41d8cd98f00b204e9800998ecf8427e"},
    {CryptHash::kMd5, "a", 1, "0cc175b9c0f1b6a831c399e269772661"},
    {CryptHash::kMd5, "abc", 1, "900150983cd24fb0d6963f7d28e17f72"},
    {CryptHash::kMd5, "message digest", 1, "f96b697d7cb7938d525a2f31aaf161d0"},
    {CryptHash::kMd5, kAlphabet, 1, "c3fcd3d76192e4007dfb496cca67e13b"},
    {CryptHash::kMd5, kAlnum, 1, "d174ab98d277d9f5a5611c2c9f419d9f"},
    {CryptHash::kMd5, "1234567890", 8, "57edf4a22be3c955ac49da2e2107b67a"},
    // FIPS 180-4 examples.
    {CryptHash::kSha1, "abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {CryptHash::kSha1, kMessage448, 1, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {CryptHash::kSha1, "a", 1000000, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {CryptHash::kSha1, "", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {CryptHash::kSha224, "", 1, "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f"},
    {CryptHash::kSha224, "abc", 1, "23097d223405d8228642a477bda255b32aadbce4bda0b3f7e36c9da7"},
    {CryptHash::kSha224, kMessage448, 1, "75388b16512776cc5dba5da1fd890150b0c6455cb4f58b1952522525"},
    {CryptHash::kSha256, "", 1, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {CryptHash::kSha256, "abc", 1, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {CryptHash::kSha256, kMessage448, 1, "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {CryptHash::kSha256, "a", 1000000, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    {CryptHash::kSha384, "abc", 1,
     "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
    {CryptHash::kSha384, kMessage896, 1,
     "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
    {CryptHash::kSha384, "", 1,
     "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
    {CryptHash::kSha512, "abc", 1,
     "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80"
     "e2a9ac94fa54ca49f"},
    {CryptHash::kSha512, kMessage896, 1,
     "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd265"
     "45e96e55b874be909"},
    {CryptHash::kSha512, "a", 1000000,
     "e718483d0ce769644e2e42c7bc15b4638e1f98b13b2044285632a803afa973ebde0ff244877ea60a4cb0432ce577c31beb009c5c2c49aa2"
     "e4eadb217ad8cc09b"},
};

// The message repeated by doubling what is there: a million one-byte inserts cost the thread
// sanitizer's run more than hashing the megabyte does.
Bytes Repeated(const HashVector& vector) {
    // An empty message gives size 0 whatever the repeat count, and this also ends the doubling
    // loop below at once; a filled count of 0 would never grow.
    const size_t size = vector.mMessage.size() * static_cast<size_t>(vector.mRepeat);
    Bytes message(size);
    std::copy(vector.mMessage.begin(), vector.mMessage.end(), message.begin());
    // For "1234567890" eight times, filled goes 10, 20, 40 and the copies add 10, 20 and 40 bytes
    // to reach 80. The min trims the last copy when the size is no power-of-two multiple: for a
    // million bytes it adds 475712 to the 524288 already there.
    for (size_t filled = vector.mMessage.size(); filled < size; filled *= 2)
        std::copy_n(message.begin(), std::min(filled, size - filled), message.begin() + static_cast<std::ptrdiff_t>(filled));
    return message;
}

// Feeds the message through the table row in pieces of the given size (0: all at once).
std::string DigestInPieces(int32_t id, const Bytes& message, size_t piece) {
    // Get returns null for an unknown id and the result is used unchecked, so callers must pass an
    // id that has a row. The row's three functions work on one context and have to run in the
    // order init, update, final.
    const CryptHash::Row* row = CryptHash::Get(id);
    CryptHash::Context context;
    row->mInit(&context, row->mDigestSize);
    // A step of 0 would never move the offset on. One more than the message's size gives a single
    // update, or none for an empty message, which then goes from init straight to final.
    if (piece == 0) piece = message.size() + 1;
    for (size_t offset = 0; offset < message.size(); offset += piece) {
        // The last piece may be short: 80 bytes in sevens are eleven full pieces and one of 3.
        const size_t take = std::min(piece, message.size() - offset);
        row->mUpdate(&context, message.data() + offset, static_cast<int32_t>(take));
    }
    uint8_t digest[CryptHash::kMaxDigestSize] = {};
    row->mFinal(&context, digest, row->mDigestSize);
    return NetHex::ToHex(digest, static_cast<size_t>(row->mDigestSize));
}

// Every split of a message must give the digest of the whole, which holds only if the context
// carries a partly filled block from one update to the next.
TEST(NetHash, PublishedVectorsWholeAndInPieces) {
    for (const HashVector& vector : kHashVectors) {
        const Bytes message = Repeated(vector);
        const std::string label = "hash " + std::to_string(vector.mId) + " of " + std::to_string(message.size()) + " bytes";
        EXPECT_EQ(DigestInPieces(vector.mId, message, 0), vector.mDigest) << label;
        // Pieces that straddle the 16-, 64- and 128-byte blocks.
        if (message.size() < 100000) {
            // Single bytes make a block fill up exactly at the end of an update. The size limit
            // keeps out the million-byte rows, which would take a million calls here.
            EXPECT_EQ(DigestInPieces(vector.mId, message, 1), vector.mDigest) << label << " byte by byte";
            // Seven divides none of the block sizes, so updates cross their edges: the tenth piece
            // covers bytes 63 to 69 and spans the end of a 64-byte block.
            EXPECT_EQ(DigestInPieces(vector.mId, message, 7), vector.mDigest) << label << " in sevens";
        }
        // 131 is 3 more than 128, so a full piece holds at least one whole block and shifts the
        // remainder each time. Only the million-byte rows are really split by it, into 7633 full
        // pieces and one of 77; the others are 112 bytes at most and go in whole.
        EXPECT_EQ(DigestInPieces(vector.mId, message, 131), vector.mDigest) << label << " in pieces of 131";
    }
}

TEST(NetHash, TableRowsAndLimits) {
    // Listed in id order from 1, so id 4 is expected to give 20 bytes and id 8 to give 64.
    const int32_t sizes[] = {16, 16, 16, 20, 28, 32, 48, 64};
    for (int32_t id = 1; id <= 8; ++id) {
        // Has to be an ASSERT: it leaves the test on a null row before the next line reads through
        // it.
        ASSERT_NE(CryptHash::Get(id), nullptr) << id;
        EXPECT_EQ(CryptHash::Get(id)->mId, id);
        EXPECT_EQ(CryptHash::Size(id), sizes[id - 1]) << id;
    }
    // The ids just outside both ends have no row; Get reports that with null and Size with -1.
    EXPECT_EQ(CryptHash::Get(0), nullptr);
    EXPECT_EQ(CryptHash::Get(9), nullptr);
    EXPECT_EQ(CryptHash::Size(0), -1);
    EXPECT_EQ(CryptHash::Size(-3), -1);
}

TEST(NetHash, Md5FinalGivesHexTextOrACutDigest) {
    Md5::Context context;
    Md5::Init(&context);
    Md5::Update(&context, "message digest", -1);  // a negative length reads a text
    char text[40];
    std::memset(text, 'x', sizeof(text));
    // 33 is room for 32 hex digits and the closing zero, and it selects text instead of raw bytes.
    // The fill of 'x' means the string can end at the right place only if Final wrote that zero.
    Md5::Final(&context, text, 33);
    EXPECT_STREQ(text, "f96b697d7cb7938d525a2f31aaf161d0");

    Md5::Init(&context);
    Md5::Update(&context, "message digest", 14);
    uint8_t cut[16];
    std::memset(cut, 0xEE, sizeof(cut));
    // With room for 8 the output is raw again, just the first half of the digest, and cut[8] must
    // keep its fill.
    Md5::Final(&context, cut, 8);
    EXPECT_EQ(NetHex::ToHex(cut, 8), "f96b697d7cb7938d");
    EXPECT_EQ(cut[8], 0xEE) << "nothing past outLength";
}

TEST(NetHash, ShortOutputsAndUnusableSizes) {
    Sha2::Context sha2;
    // The digest size chooses the variant, here SHA-224. Nothing is fed in, so the result is the
    // digest of the empty message, as in the table above.
    Sha2::Init(&sha2, 28);
    uint8_t digest[64];
    std::memset(digest, 0xEE, sizeof(digest));
    Sha2::Final(&sha2, digest, 64);
    EXPECT_EQ(NetHex::ToHex(digest, 28), "d14a028c2a3a2bc9476102bb288234c415a2b01f828ea62ac5b3e42f");
    EXPECT_EQ(digest[28], 0xEE) << "SHA-224 writes 28 bytes however much room there is";

    // 20 is no SHA-2 digest size. The calls that follow must still be harmless on such a context,
    // and the untouched fill is how the failure shows.
    Sha2::Init(&sha2, 20);
    Sha2::Update(&sha2, "abc", 3);
    std::memset(digest, 0xEE, sizeof(digest));
    Sha2::Final(&sha2, digest, 64);
    EXPECT_EQ(digest[0], 0xEE) << "an unusable context writes nothing";

    Sha1::Context sha1;
    Sha1::Init(&sha1);
    Sha1::Update(&sha1, "abc", 3);
    std::memset(digest, 0xEE, sizeof(digest));
    // SHA-1 cuts its digest to the room given: four bytes of it, then the first fill byte, which
    // reads as "ee" in the hex below.
    Sha1::Final(&sha1, digest, 4);
    EXPECT_EQ(NetHex::ToHex(digest, 5), "a9993e36ee");

    Md2::Context md2;
    Md2::Init(&md2);
    Md2::Update(&md2, "abc", -1);
    std::memset(digest, 0xEE, sizeof(digest));
    // MD2 does not cut. One byte short of the full 16 is enough for it to leave the buffer alone.
    Md2::Final(&md2, digest, 15);
    EXPECT_EQ(digest[0], 0xEE) << "MD2 writes nothing into less than 16 bytes";
}

// The hash of one key through the library's Murmur3 code started from a seed, as the
// published verification of the x64 128-bit hash does it.
void MurmurSeeded(const uint8_t* key, int32_t length, uint32_t seed, uint8_t out[16]) {
    Murmur3::Context context;
    // The x64 128-bit hash keeps two 64-bit state words, and a seeded run starts both from the
    // same seed.
    Murmur3::InitState(&context, seed, seed);
    Murmur3::Update(&context, key, length);
    Murmur3::Final(&context, out, 16);
}

TEST(NetHash, Murmur3MatchesThePublishedVerificationValue) {
    // Keys {}, {0}, {0,1}, ... {0..254} hashed with seeds 256, 255, ... 2; the hash of all the
    // results with seed 0 begins with the verification value 0x6384BA69.
    uint8_t key[256];
    uint8_t hashes[256 * 16];
    for (int i = 0; i < 256; ++i) {
        // The byte is stored before the call but not yet hashed, since a key of length i ends at
        // key[i - 1]. The first round hashes an empty key with seed 256, the last a key of 255
        // bytes with seed 1.
        key[i] = static_cast<uint8_t>(i);
        MurmurSeeded(key, i, static_cast<uint32_t>(256 - i), hashes + i * 16);
    }
    uint8_t final[16];
    MurmurSeeded(hashes, sizeof(hashes), 0, final);
    // The first four bytes are read lowest first, so the expected value stands for 69 ba 84 63 in
    // memory. The casts come before the shifts so that a high byte cannot shift into the sign of
    // an int.
    const uint32_t verification = static_cast<uint32_t>(final[0]) | (static_cast<uint32_t>(final[1]) << 8) |
                                  (static_cast<uint32_t>(final[2]) << 16) | (static_cast<uint32_t>(final[3]) << 24);
    EXPECT_EQ(verification, 0x6384BA69u);

    // The library's own start values: the empty message finalises them with length 0, and
    // the same bytes fed in pieces give the same hash.
    const Bytes message = NetHex::FromText("the quick brown fox jumps over the lazy dog");
    // No published digest is used here; the two ways of feeding are held against each other. In
    // fives, the fourth piece covers bytes 15 to 19 and so crosses a 16-byte block.
    EXPECT_EQ(DigestInPieces(CryptHash::kMurmur3, message, 5), DigestInPieces(CryptHash::kMurmur3, message, 0));
    uint8_t seeded[16];
    MurmurSeeded(message.data(), static_cast<int32_t>(message.size()), 0, seeded);
    EXPECT_NE(DigestInPieces(CryptHash::kMurmur3, message, 0), NetHex::ToHex(seeded, 16))
        << "the library's start values differ from seed 0";
}

} // namespace
