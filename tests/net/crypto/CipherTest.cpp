// ARC4 against RFC 6229, AES against FIPS 197 and SP 800-38A, AES-GCM against the test cases of
// the GCM specification, and the refusals of each.
#include "net/crypto/Aes.h"
#include "net/crypto/Arc4.h"
#include "net/crypto/Gcm.h"
#include "support/NetHex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Zazi::Net;

namespace {

using NetHex::Bytes;
using NetHex::FromHex;
using NetHex::ToHex;

// Checks each cipher against published vectors, then checks what it does with bad keys, lengths,
// tags and directions. The ciphers work in place, so a test copies its plain text, encrypts the
// copy, compares it as hex and usually decrypts it again. ARC4 and CBC carry state from call to
// call and must be set up again before going back to the start, while a GCM context takes its IV
// with each call and serves both directions. This helper gets the bare ARC4 keystream by
// encrypting zeros, since XOR with zero leaves the stream itself.
Bytes Arc4Keystream(const Bytes& key, int32_t iterations, size_t length) {
    Arc4::State state;
    Arc4::Init(&state, key.data(), static_cast<int32_t>(key.size()), iterations);
    Bytes stream(length, 0);
    Arc4::Apply(&state, stream.data(), static_cast<int32_t>(stream.size()));
    return stream;
}

// mOffset is a byte position in the keystream, and mStream the 16 bytes expected from there, in
// hex.
struct Arc4Row {
    const char* mKey;
    size_t mOffset;
    const char* mStream;
};

TEST(NetArc4, Rfc6229KeystreamAndDiscards) {
    // RFC 6229, the 40-bit and 128-bit keys.
    const Arc4Row rows[] = {
        {"0102030405", 0, "b2396305f03dc027ccc3524a0a1118a8"},
        {"0102030405", 16, "6982944f18fc82d589c403a47a0d0919"},
        {"0102030405", 240, "28cb1132c96ce286421dcaadb8b69eae"},
        {"0102030405", 512, "6459844432a7da923cfb3eb4980661f6"},
        {"0102030405", 768, "eb62638d4f0ba1fe9fca20e05bf8ff2b"},
        {"0102030405", 4096, "ff25b58995996707e51fbdf08b34d875"},
        {"0102030405060708090a0b0c0d0e0f10", 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
        {"0102030405060708090a0b0c0d0e0f10", 512, "c68c1d5c559a974123df1dbc52a43b89"},
        {"0102030405060708090a0b0c0d0e0f10", 768, "eccbe13de1fcc91c11a0b26c0bc8fa4d"},
        {"0102030405060708090a0b0c0d0e0f10", 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
    };
    for (const Arc4Row& row : rows) {
        const Bytes key = FromHex(row.mKey);
        // One iteration discards nothing, so the stream starts at its first byte and is made just
        // long enough to reach the 16 bytes wanted.
        const Bytes stream = Arc4Keystream(key, 1, row.mOffset + 16);
        EXPECT_EQ(ToHex(stream.data() + row.mOffset, 16), row.mStream) << row.mKey << " at " << row.mOffset;
        // Iterations n >= 2 throw away 256 x n bytes: the stream starts that much later.
        if (row.mOffset >= 512 && row.mOffset % 256 == 0) {
            // Offset 768 gives 3 iterations, which drop 3 x 256 = 768 bytes, so the first 16 bytes
            // must equal those found at 768 above. Offset 256 could not be used this way, since a
            // single iteration drops nothing.
            const auto iterations = static_cast<int32_t>(row.mOffset / 256);
            EXPECT_EQ(ToHex(Arc4Keystream(key, iterations, 16)), row.mStream) << row.mKey << " with " << iterations << " iterations";
        }
    }
    EXPECT_EQ(ToHex(Arc4Keystream(FromHex("0102030405"), 0, 16)), "b2396305f03dc027ccc3524a0a1118a8") << "0 discards nothing";
}

TEST(NetArc4, TextVectorsAndSymmetry) {
    const struct {
        const char* mKey;
        const char* mText;
        const char* mCipher;
    } rows[] = {{"Key", "Plaintext", "bb7dfd0a5dec3e0718"}, {"Wiki", "pedia", "1021bf0420"}, {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"}};
    for (const auto& row : rows) {
        Bytes data = NetHex::FromText(row.mText);
        Arc4::State state;
        Arc4::Init(&state, row.mKey, static_cast<int32_t>(std::strlen(row.mKey)), 1);
        Arc4::Apply(&state, data.data(), static_cast<int32_t>(data.size()));
        EXPECT_EQ(ToHex(data), row.mCipher) << row.mKey;
        // Apply moves the state along, so decryption has to start again from the key; carrying on
        // with the old state would XOR with later keystream and not give the text back.
        Arc4::Init(&state, row.mKey, static_cast<int32_t>(std::strlen(row.mKey)), 1);
        Arc4::Apply(&state, data.data(), static_cast<int32_t>(data.size()));
        EXPECT_EQ(std::string(data.begin(), data.end()), row.mText);
    }
    // No key: the identity permutation, whose stream is known in closed form.
    Arc4::State state;
    Arc4::Init(&state, nullptr, 0, 1);
    // The key schedule is left out altogether. Run with zero key bytes, it would swap entries 2
    // and 3 at its third step (j goes 0, 1, 3), and the table would no longer be in order.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(state.mPermutation[i], i);
}

TEST(NetAes, Fips197Blocks) {
    const Bytes plain = FromHex("00112233445566778899aabbccddeeff");
    const struct {
        Bytes mKey;
        const char* mCipher;
    } rows[] = {{FromHex("000102030405060708090a0b0c0d0e0f"), "69c4e0d86a7b0430d8cdb78070b4c55a"},
                {FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f"), "8ea2b7ca516745bfeafc49904b496089"}};
    for (const auto& row : rows) {
        Aes::Context context;
        // The flag false sets the context up for encryption, and a null IV stands for sixteen zero
        // bytes.
        ASSERT_EQ(Aes::CbcSetup(&context, row.mKey.data(), static_cast<int32_t>(row.mKey.size()), false, nullptr), 0);
        uint8_t out[16];
        Aes::EncryptBlock(&context, plain.data(), out);
        EXPECT_EQ(ToHex(out, 16), row.mCipher);
        // A zero IV makes one CBC block the bare cipher, both ways.
        Bytes block = plain;
        // The single-block call above did not touch the chain value, so CBC still starts from the
        // zero IV here. The return value is the number of bytes processed.
        EXPECT_EQ(Aes::CbcEncrypt(&context, block.data(), 16), 16);
        EXPECT_EQ(ToHex(block), row.mCipher);
        // A new setup is needed for two reasons: the context works in one direction, and its chain
        // value now holds the last cipher block in place of the IV.
        ASSERT_EQ(Aes::CbcSetup(&context, row.mKey.data(), static_cast<int32_t>(row.mKey.size()), true, nullptr), 0);
        EXPECT_EQ(Aes::CbcDecrypt(&context, block.data(), 16), 16);
        EXPECT_EQ(block, plain);
    }
}

TEST(NetAes, Sp80038aCbcChainsAcrossCalls) {
    const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
    const Bytes plain = FromHex(
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const struct {
        Bytes mKey;
        const char* mCipher;
    } rows[] = {
        {FromHex("2b7e151628aed2a6abf7158809cf4f3c"),
         "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
        {FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"),
         "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
    };
    for (const auto& row : rows) {
        const auto keyLength = static_cast<int32_t>(row.mKey.size());
        Aes::Context context;
        ASSERT_EQ(Aes::CbcSetup(&context, row.mKey.data(), keyLength, false, iv.data()), 0);
        Bytes data = plain;
        // One block, then three: the chain value carries over.
        EXPECT_EQ(Aes::CbcEncrypt(&context, data.data(), 16), 16);
        // The second call must start from the cipher block the first one ended with. If the chain
        // went back to the IV, the first block would still match and the others would not.
        EXPECT_EQ(Aes::CbcEncrypt(&context, data.data() + 16, 48), 48);
        EXPECT_EQ(ToHex(data), row.mCipher) << keyLength;
        // Decryption starts from the original IV again, not from where encryption stopped.
        ASSERT_EQ(Aes::CbcSetup(&context, row.mKey.data(), keyLength, true, iv.data()), 0);
        EXPECT_EQ(Aes::CbcDecrypt(&context, data.data(), 32), 32);
        // The split falls at another place than for encryption. Decrypting in place overwrites the
        // cipher text, so the context must have kept the last cipher block of the first call for
        // this one.
        EXPECT_EQ(Aes::CbcDecrypt(&context, data.data() + 32, 32), 32);
        EXPECT_EQ(data, plain) << keyLength;
    }
}

TEST(NetAes, PartialBlocksWrongKeysAndDirections) {
    const Bytes key(16, 7);
    Aes::Context context;
    ASSERT_EQ(Aes::CbcSetup(&context, key.data(), 16, false, nullptr), 0);
    Bytes data(20, 0x55);
    // 20 bytes hold one whole block, so 16 is returned and the caller can tell that 4 bytes were
    // not processed. Nothing is padded.
    EXPECT_EQ(Aes::CbcEncrypt(&context, data.data(), 20), 16);
    EXPECT_EQ(ToHex(data.data() + 16, 4), "55555555") << "a partial last block is left alone";
    EXPECT_EQ(Aes::CbcDecrypt(&context, data.data(), 16), -1) << "an encryption context does not decrypt";

    // 24 is a proper AES key size, but it is refused here along with the impossible ones; 16 and
    // 32 are the sizes the tests above use.
    for (int32_t length : {0, 15, 24, 33}) {
        // 40 bytes cover the longest length tried, 33, so the pointer is good for as many bytes as
        // the call is told.
        const Bytes odd(40, 1);
        EXPECT_EQ(Aes::CbcSetup(&context, odd.data(), length, false, nullptr), -1) << length;
        Bytes block(16, 0x55);
        EXPECT_EQ(Aes::CbcEncrypt(&context, block.data(), 16), -1) << length;
        EXPECT_EQ(block, Bytes(16, 0x55)) << "an unusable context leaves the data as it was and says so";
        uint8_t out[16];
        Aes::EncryptBlock(&context, block.data(), out);
        // EncryptBlock has no result to report a failure with, so an unusable context gives a
        // block of zeros (32 hex digits) and not whatever out held before.
        EXPECT_EQ(ToHex(out, 16), std::string(32, '0'));
    }
}

// An empty mCipher beside a non-empty mPlain means that the expected text is the start of another
// row's; an empty mPlain means that there is no cipher text at all.
struct GcmRow {
    Bytes mKey;
    Bytes mIv;
    Bytes mPlain;
    Bytes mAad;
    const char* mCipher;
    const char* mTag;
};

// The order of the rows matters: other tests pick rows 2, 3 and 6 by index, so a new row belongs
// at the end.
std::vector<GcmRow> GcmRows() {
    const Bytes k = FromHex("feffe9928665731c6d6a8f9467308308");
    Bytes k256 = k;
    // The 256-bit key is the 128-bit one written twice.
    k256.insert(k256.end(), k.begin(), k.end());
    const Bytes iv = FromHex("cafebabefacedbaddecaf888");
    const Bytes p = FromHex(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
    // 60 bytes are three whole blocks and 12 bytes, so these rows also cover a partial last block
    // and its padding in the tag.
    const Bytes p60(p.begin(), p.begin() + 60);
    const Bytes aad = FromHex("feedfacedeadbeeffeedfacedeadbeefabaddad2");
    const char* c128 =
        "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba30b396a0aac973d58e091473f5985";
    const char* c256 =
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad";
    // Test cases 1 to 4 and 13 to 16 of the GCM specification.
    return {
        {Bytes(16, 0), Bytes(12, 0), {}, {}, "", "58e2fccefa7e3061367f1d57a4e7455a"},
        {Bytes(16, 0), Bytes(12, 0), Bytes(16, 0), {}, "0388dace60b6a392f328c2b971b2fe78", "ab6e47d42cec13bdf53a67b21257bddf"},
        {k, iv, p, {}, c128, "4d5c2af327cd64a62cf35abd2ba6fab4"},
        {k, iv, p60, aad, "", "5bc94fbc3221a5db94fae95ae7121a47"},
        {Bytes(32, 0), Bytes(12, 0), {}, {}, "", "530f8afbc74536b9a963b4f1c4cb738b"},
        {Bytes(32, 0), Bytes(12, 0), Bytes(16, 0), {}, "cea7403d4d606b6e074ec5d3baf39d18", "d0d1c8a799996bf0265b98b5d48ab919"},
        {k256, iv, p, {}, c256, "b094dac5d93471bdec1a502270e3cc6c"},
        {k256, iv, p60, aad, "", "76fc6ece0f4e1768cddf8853bb2d551b"},
    };
}

TEST(NetGcm, SpecificationTestCasesBothWays) {
    for (const GcmRow& row : GcmRows()) {
        // The 60-byte cases are the first 60 bytes of the 64-byte ones.
        std::string cipher = row.mCipher;
        // Rows without plain text are left alone: their cipher text really is empty.
        if (cipher.empty() && !row.mPlain.empty()) {
            // GcmRows() returns a temporary, but mCipher points at a string literal, which
            // outlives it.
            cipher = row.mKey.size() == 16 ? GcmRows()[2].mCipher : GcmRows()[6].mCipher;
            // GCM encrypts with a keystream, so a shorter text gives the same bytes, cut short: 60
            // bytes are 120 hex digits.
            cipher.resize(row.mPlain.size() * 2);
        }
        const auto length = static_cast<int32_t>(row.mPlain.size());
        Gcm::Context context;
        ASSERT_EQ(Gcm::Init(&context, row.mKey.data(), static_cast<int32_t>(row.mKey.size())), 0);
        Bytes data = row.mPlain;
        uint8_t tag[16];
        // For rows without text, success returns 0, which is also what a refused call returns;
        // there the tag comparison below shows that the call did its work.
        EXPECT_EQ(Gcm::Encrypt(&context, data.data(), length, row.mIv.data(), 12, row.mAad.data(),
                               static_cast<int32_t>(row.mAad.size()), tag, 16),
                  length);
        EXPECT_EQ(ToHex(data), cipher) << row.mTag;
        EXPECT_EQ(ToHex(tag, 16), row.mTag);
        // The same context is used without another Init, because what belongs to one message comes
        // from the IV passed in.
        EXPECT_EQ(Gcm::Decrypt(&context, data.data(), length, row.mIv.data(), 12, row.mAad.data(),
                               static_cast<int32_t>(row.mAad.size()), tag, 16),
                  length);
        EXPECT_EQ(data, row.mPlain) << row.mTag;
    }
}

TEST(NetGcm, TamperedRecordsAreRefusedAndZeroed) {
    // This row has both text and additional data, so tampering with either can be tried on one
    // record.
    const GcmRow row = GcmRows()[3];
    Gcm::Context context;
    ASSERT_EQ(Gcm::Init(&context, row.mKey.data(), 16), 0);
    Bytes sealed = row.mPlain;
    uint8_t tag[16];
    ASSERT_EQ(Gcm::Encrypt(&context, sealed.data(), 60, row.mIv.data(), 12, row.mAad.data(), 20, tag, 16), 60);
    // data and aad are taken by value because Decrypt works in place: sealed stays whole for the
    // next attempt, and out receives what the call left in the buffer.
    const auto open = [&](Bytes data, Bytes aad, const uint8_t* t, int32_t tagLength, Bytes* out) {
        const int32_t result = Gcm::Decrypt(&context, data.data(), static_cast<int32_t>(data.size()), row.mIv.data(), 12,
                                            aad.data(), static_cast<int32_t>(aad.size()), t, tagLength);
        *out = data;
        return result;
    };
    Bytes out;
    // Tries bits 0, 37, 74 and 111, which fall in bytes 0, 4, 9 and 13, so a comparison that
    // stopped early would be noticed.
    for (int bit = 0; bit < 128; bit += 37) {
        uint8_t flipped[16];
        std::memcpy(flipped, tag, 16);
        // Bit 37 is byte 4 and mask 1 << 5, or 0x20.
        flipped[bit / 8] ^= static_cast<uint8_t>(1 << (bit % 8));
        EXPECT_EQ(open(sealed, row.mAad, flipped, 16, &out), -1) << "tag bit " << bit;
        EXPECT_EQ(out, Bytes(60, 0)) << "a refused record leaves zeros";
    }
    Bytes changed = sealed;
    // Byte 59 is the last one and lies in the partial block, so the tag has to cover that tail as
    // well.
    changed[59] ^= 0x80;
    EXPECT_EQ(open(changed, row.mAad, tag, 16, &out), -1) << "changed text";
    Bytes aad = row.mAad;
    // Additional data is not encrypted, yet the tag covers it: the cipher text here is unchanged
    // and the record is still refused.
    aad[0] ^= 1;
    EXPECT_EQ(open(sealed, aad, tag, 16, &out), -1) << "changed additional data";
    // With a shorter length, the first 12 bytes of the full tag are compared.
    EXPECT_EQ(open(sealed, row.mAad, tag, 12, &out), 60) << "a tag cut to 12 bytes still checks";
    EXPECT_EQ(open(sealed, row.mAad, tag, 8, &out), -1) << "shorter tags check too little";
    // Comparing no bytes would find no difference and let any record through, so a zero length has
    // to be refused outright.
    EXPECT_EQ(open(sealed, row.mAad, tag, 0, &out), -1) << "no tag at all";
}

TEST(NetGcm, IvTagAndLengthLimits) {
    Gcm::Context context;
    const Bytes key(16, 1);
    ASSERT_EQ(Gcm::Init(&context, key.data(), 16), 0);
    Bytes data(16, 0x42);
    uint8_t iv[16] = {};
    // The arrays are as long as the largest lengths passed below, 16 for the IV and 17 for the
    // tag, so a call that did use them would stay in bounds.
    uint8_t tag[17] = {};
    // Encrypt reports a refusal with 0 and Decrypt with -1, so a caller has to check the two
    // differently.
    EXPECT_EQ(Gcm::Encrypt(&context, data.data(), 16, iv, 8, nullptr, 0, tag, 16), 0) << "8-byte IV";
    EXPECT_EQ(data, Bytes(16, 0x42)) << "a refused call encrypts nothing";
    // Both a shorter and a longer IV are refused; the vectors above all use 12 bytes.
    EXPECT_EQ(Gcm::Encrypt(&context, data.data(), 16, iv, 16, nullptr, 0, tag, 16), 0) << "16-byte IV";
    EXPECT_EQ(Gcm::Encrypt(&context, data.data(), 16, iv, 12, nullptr, 0, tag, 17), 0) << "17-byte tag";
    EXPECT_EQ(Gcm::Encrypt(&context, data.data(), -1, iv, 12, nullptr, 0, tag, 16), 0) << "negative length";
    EXPECT_EQ(Gcm::Decrypt(&context, data.data(), -1, iv, 12, nullptr, 0, tag, 16), -1);
    EXPECT_EQ(Gcm::Decrypt(&context, data.data(), 16, iv, 8, nullptr, 0, tag, 16), -1);
    EXPECT_EQ(Gcm::Decrypt(&context, data.data(), 16, iv, 12, nullptr, 0, tag, 17), -1);
    // The failed Init also spoils a context that was good until now: the earlier key is not kept,
    // and the Encrypt below is refused.
    EXPECT_EQ(Gcm::Init(&context, key.data(), 24), -1) << "24-byte keys are not supported";
    EXPECT_EQ(Gcm::Encrypt(&context, data.data(), 16, iv, 12, nullptr, 0, tag, 16), 0) << "unusable context";
}

} // namespace
