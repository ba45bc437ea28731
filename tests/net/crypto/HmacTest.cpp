// HMAC against RFC 2202 (MD5, SHA-1) and RFC 4231 (SHA-224 to SHA-512), whole and in parts.
#include "net/crypto/CryptHash.h"
#include "net/crypto/Hmac.h"
#include "support/NetHex.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zazi::Net;

namespace {

using NetHex::Bytes;
using NetHex::FromHex;
using NetHex::FromText;

// One known answer for a hash id from CryptHash. The length of mMac also sets how much output the
// test asks for: 40 digits request 20 bytes, and a cut case with 32 digits requests 16 whatever
// the hash's full size.
struct HmacCase {
    Bytes mKey;
    Bytes mData;
    int32_t mHash;
    const char* mMac;  // cut cases give only the leading bytes
};

// Builds the cases from parallel arrays in which index i means the same test throughout, so keys,
// data and MACs must keep their order. Seven tests for each of six hashes give 42 cases.
std::vector<HmacCase> HmacCases() {
    // The lengths cover both ways HMAC prepares a key. Up to the block size it is padded with
    // zeros, as with the 4 bytes of "Jefe"; the two keys of 80 bytes exceed the 64-byte block of
    // MD5 and SHA-1 and are hashed first.
    const Bytes key2202[] = {Bytes(16, 0x0b), FromText("Jefe"), Bytes(16, 0xaa), FromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"),
                             Bytes(16, 0x0c), Bytes(80, 0xaa), Bytes(80, 0xaa)};
    const Bytes data2202[] = {FromText("Hi There"), FromText("what do ya want for nothing?"), Bytes(50, 0xdd), Bytes(50, 0xcd),
                              FromText("Test With Truncation"),
                              FromText("Test Using Larger Than Block-Size Key - Hash Key First"),
                              FromText("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data")};
    const char* md5[] = {"9294727a3638bb1c13f48ef8158bfc9d", "750c783e6ab0b503eaa86e310a5db738", "56be34521d144c88dbb8c733f0e8b3f6",
                         "697eaf0aca3a3aea3a75164746ffaa79", "56461ef2342edc00f9bab995690efd4c", "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd",
                         "6f630fad67cda0ee1fb1f562db3aa53e"};
    const char* sha1[] = {"b617318655057264e28bc0b6fb378c8ef146be00", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79",
                          "125d7342b9ac11cd91a39af48aa17b4f63f175d3", "4c9007f4026250c6bc8414f9bf50c86c2d7235da",
                          "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04", "aa4ae5e15272d00e95705637ce8a3b55ed402112",
                          "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"};
    std::vector<HmacCase> cases;
    for (int i = 0; i < 7; ++i) {
        cases.push_back({key2202[i], data2202[i], CryptHash::kMd5, md5[i]});
        // SHA-1 takes 20-byte keys where MD5 takes 16.
        Bytes key = key2202[i];
        // These three keys are one byte repeated, so growing them with key[0] gives the longer
        // key: 16 bytes of 0x0b become 20. The change is made to a copy, after the MD5 case has
        // taken its own key; the other keys serve both hashes as they are.
        if (i == 0 || i == 2 || i == 4) key.resize(20, key[0]);
        cases.push_back({key, data2202[i], CryptHash::kSha1, sha1[i]});
    }
    // The long keys are 131 bytes here because SHA-384 and SHA-512 have blocks of 128 bytes; a key
    // of 80 would merely be padded for them.
    const Bytes key4231[] = {Bytes(20, 0x0b), FromText("Jefe"), Bytes(20, 0xaa), FromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"),
                             Bytes(20, 0x0c), Bytes(131, 0xaa), Bytes(131, 0xaa)};
    const Bytes data4231[] = {FromText("Hi There"), FromText("what do ya want for nothing?"), Bytes(50, 0xdd), Bytes(50, 0xcd),
                              FromText("Test With Truncation"),
                              FromText("Test Using Larger Than Block-Size Key - Hash Key First"),
                              FromText("This is a test using a larger than block-size key and a larger than block-size data. The key "
                                       "needs to be hashed before being used by the HMAC algorithm.")};
    // One row for each hash and one column for each test. The fifth column holds the truncated
    // MACs, 32 digits in every row.
    const char* rfc4231[4][7] = {
        {"896fb1128abbdf196832107cd49df33f47b4b1169912ba4f53684b22", "a30e01098bc6dbbf45690f3a7e9e6d0f8bbea2a39e6148008fd05e44",
         "7fb3cb3588c6c1f6ffa9694d7d6ad2649365b0c1f65d69d1ec8333ea", "6c11506874013cac6a2abc1bb382627cec6a90d86efc012de7afec5a",
         "0e2aea68a90c8d37c988bcdb9fca6fa8", "95e9a0db962095adaebe9b2d6f0dbce2d499f112f2d2b7273fa6870e",
         "3a854166ac5d9f023f54d517d0b39dbd946770db9c2b95c9f6f565d1"},
        {"b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843",
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe",
         "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b", "a3b6167473100ee06e0c796c2955552b",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
        {"afd03944d84895626b0825f4ab46907f15f9dadbe4101ec682aa034c7cebc59cfaea9ea9076ede7f4af152e8b2fa9cb6",
         "af45d2e376484031617f78d2b58a6b1b9c7ef464f5a01b47e42ec3736322445e8e2240ca5e69e2c78b3239ecfab21649",
         "88062608d3e6ad8a0aa2ace014c8a86f0aa635d947ac9febe83ef4e55966144b2a5ab39dc13814b94e3ab6e101a34f27",
         "3e8a69b7783c25851933ab6290af6ca77a9981480850009cc5577c6e1f573b4e6801dd23c4a7d679ccf8a386c674cffb",
         "3abf34c3503b2a23a46efc619baef897",
         "4ece084485813e9088d2c63a041bc5b44f9ef1012a2b588f3cd11f05033ac4c60c2ef6ab4030fe8296248df163f44952",
         "6617178e941f020d351e2f254e8fd32c602420feb0b8fb9adccebb82461e99c5a678cc31e799176d3860e6110c46523e"},
        {"87aa7cdea5ef619d4ff0b4241a1d6cb02379f4e2ce4ec2787ad0b30545e17cdedaa833b7d6b8a702038b274eaea3f4e4be9d914eeb61f1702e696c203a126854",
         "164b7a7bfcf819e2e395fbe73b56e0a387bd64222e831fd610270cd7ea2505549758bf75c05a994a6d034f65f8f0e6fdcaeab1a34d4a6b4b636e070a38bce737",
         "fa73b0089d56a284efb0f0756c890be9b1b5dbdd8ee81a3655f83e33b2279d39bf3e848279a722c806b485a47e67c807b946a337bee8942674278859e13292fb",
         "b0ba465637458c6990e5a8c5f61d4af7e576d97ff94b872de76f8050361ee3dba91ca5c11aa25eb4d679275cc5788063a5f19741120c4f2de2adebeb10a298dd",
         "415fad6271580a531d4179bc891d87a6",
         "80b24263c7c1a3ebb71493c1dd7be8b49b46d1f41b4aeec1121b013783f8f3526b56d037e05f2598bd0fd2215d6a1e5295e64f73f63f0aec8b915a985d786598",
         "e37b6a775dc87dbaa4dfa9f96e5e3ffddebd71f8867289865df5a32d20cdc944b6022cac3c4982b10d5eeb55c3e4de15134676fb6de0446065c97440fa8c6a58"},
    };
    // Must stay in the order of the rows above, since h picks both the hash id and its row of
    // MACs.
    const int32_t hashes[] = {CryptHash::kSha224, CryptHash::kSha256, CryptHash::kSha384, CryptHash::kSha512};
    for (int h = 0; h < 4; ++h) {
        for (int i = 0; i < 7; ++i) cases.push_back({key4231[i], data4231[i], hashes[h], rfc4231[h][i]});
    }
    // The keys and data were copied into the cases, while mMac still points at string literals.
    // Those last for the whole program, so the pointers outlive the local arrays.
    return cases;
}

TEST(NetHmac, PublishedVectorsWholeAndInParts) {
    // The returned vector is a temporary, but the range-for binds it and keeps it alive until the
    // loop ends, so c stays valid in the body.
    for (const HmacCase& c : HmacCases()) {
        const Bytes expected = FromHex(c.mMac);
        const auto outLength = static_cast<int32_t>(expected.size());
        const std::string label = "hash " + std::to_string(c.mHash) + " key " + std::to_string(c.mKey.size()) + " data " + NetHex::ToHex(c.mData).substr(0, 16);
        // 65 is the longest MAC, 64 bytes for SHA-512, and one more, so there is a fill byte to
        // check behind every result. In a cut case that byte is mac[16], which also shows that the
        // rest of the digest was not written.
        Bytes mac(65, 0xEE);
        ASSERT_EQ(Hmac::Generate(mac.data(), outLength, c.mData.data(), static_cast<int32_t>(c.mData.size()), c.mKey.data(),
                                 static_cast<int32_t>(c.mKey.size()), c.mHash),
                  0);
        EXPECT_EQ(NetHex::ToHex(mac.data(), expected.size()), c.mMac) << label;
        EXPECT_EQ(mac[expected.size()], 0xEE) << label << ": wrote past outLength";
        // The same message in three parts, one of them empty.
        const size_t cut = c.mData.size() / 3;
        // "Hi There" has 8 bytes, so cut is 2 and the parts hold 2, 0 and 6 bytes. The empty part
        // has a null pointer and stands in the middle: it must add nothing and must not end the
        // message early.
        const Hmac::Buffer parts[] = {{c.mData.data(), static_cast<int32_t>(cut)},
                                      {nullptr, 0},
                                      {c.mData.data() + cut, static_cast<int32_t>(c.mData.size() - cut)}};
        Bytes multi(64, 0);
        // The count is the number of parts, not of bytes. The MAC has to equal the one for the
        // whole message, so the borders between parts must leave no trace in it.
        ASSERT_EQ(Hmac::GenerateMulti(multi.data(), outLength, parts, 3, c.mKey.data(), static_cast<int32_t>(c.mKey.size()), c.mHash), 0);
        EXPECT_EQ(NetHex::ToHex(multi.data(), expected.size()), c.mMac) << label << " in parts";
    }
}

TEST(NetHmac, UnknownHashOrNegativeLengthFails) {
    uint8_t mac[64];
    // Ids 0 and 9 lie just outside the range 1 to 8 that the hash table test walks, and all the
    // other arguments are usable, so only the id can cause the failure.
    EXPECT_EQ(Hmac::Generate(mac, 16, "a", 1, "k", 1, 0), -1);
    EXPECT_EQ(Hmac::Generate(mac, 16, "a", 1, "k", 1, 9), -1);
    // A length of -1 is an error here and does not mean a zero-terminated text, as it does for
    // Md5::Update. The hash id is a valid one in both of these calls, which leaves the data length
    // and then the key length as the reason to fail.
    EXPECT_EQ(Hmac::Generate(mac, 16, "a", -1, "k", 1, CryptHash::kSha256), -1);
    EXPECT_EQ(Hmac::Generate(mac, 16, "a", 1, "k", -1, CryptHash::kSha256), -1);
}

} // namespace
