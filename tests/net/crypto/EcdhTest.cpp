// The ECDH exchange against a peer made with libcrypto directly: both sides agree on the
// secret for each group, and public values that are off the curve, of the wrong size or of a
// low order (which would force a known secret) are refused.
#include "net/crypto/Ecdh.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <vector>

namespace {

namespace Ecdh = Zazi::Net::Ecdh;
using Bytes = std::vector<uint8_t>;

// A peer's key pair and its public value.
struct EcdhPeer {
    explicit EcdhPeer(uint16_t group) {
        mKey = group == Ecdh::kX25519 ? EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519")
                                      : EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
        unsigned char* encoded = nullptr;
        const size_t length = EVP_PKEY_get1_encoded_public_key(mKey, &encoded);
        mPublic.assign(encoded, encoded + length);
        OPENSSL_free(encoded);
    }
    ~EcdhPeer() { EVP_PKEY_free(mKey); }

    // The peer's side of the secret with our public value.
    Bytes Agree(const Bytes& ours) const {
        EVP_PKEY* other = EVP_PKEY_new();
        EVP_PKEY_copy_parameters(other, mKey);
        Bytes secret;
        if (EVP_PKEY_get_id(mKey) == EVP_PKEY_X25519) {
            EVP_PKEY_free(other);
            other = EVP_PKEY_new_raw_public_key(EVP_PKEY_X25519, nullptr, ours.data(), ours.size());
        } else if (EVP_PKEY_set1_encoded_public_key(other, ours.data(), ours.size()) != 1) {
            EVP_PKEY_free(other);
            return secret;
        }
        EVP_PKEY_CTX* context = EVP_PKEY_CTX_new(mKey, nullptr);
        size_t length = 0;
        if (EVP_PKEY_derive_init(context) == 1 && EVP_PKEY_derive_set_peer(context, other) == 1 &&
            EVP_PKEY_derive(context, nullptr, &length) == 1) {
            secret.resize(length);
            EVP_PKEY_derive(context, secret.data(), &length);
        }
        EVP_PKEY_CTX_free(context);
        EVP_PKEY_free(other);
        return secret;
    }

    EVP_PKEY* mKey = nullptr;
    Bytes mPublic;
};

TEST(NetEcdh, BothSidesAgreeForEachGroup) {
    for (const uint16_t group : {Ecdh::kX25519, Ecdh::kP256}) {
        const EcdhPeer peer(group);
        ASSERT_EQ(static_cast<int32_t>(peer.mPublic.size()), Ecdh::PublicSize(group)) << group;
        Bytes ours(static_cast<size_t>(Ecdh::PublicSize(group)));
        Bytes secret(Ecdh::kSecretSize);
        ASSERT_EQ(Ecdh::Exchange(group, peer.mPublic.data(), static_cast<int32_t>(peer.mPublic.size()), ours.data(), secret.data()), 0);
        EXPECT_EQ(peer.Agree(ours), secret) << group;
        // A fresh key each time: the same peer gets another public value and secret.
        Bytes again(ours.size());
        Bytes secretAgain(Ecdh::kSecretSize);
        ASSERT_EQ(Ecdh::Exchange(group, peer.mPublic.data(), static_cast<int32_t>(peer.mPublic.size()), again.data(),
                                 secretAgain.data()),
                  0);
        EXPECT_NE(again, ours);
        EXPECT_NE(secretAgain, secret);
    }
}

TEST(NetEcdh, PublicValuesThatCannotBeUsedAreRefused) {
    const EcdhPeer p256(Ecdh::kP256);
    Bytes offCurve = p256.mPublic;
    offCurve[64] ^= 0x01;
    Bytes compressed(p256.mPublic.begin(), p256.mPublic.begin() + 33);
    compressed[0] = 0x02;
    Bytes infinity(65, 0);
    const EcdhPeer x25519(Ecdh::kX25519);
    struct Row {
        const char* mName;
        uint16_t mGroup;
        Bytes mPublic;
    };
    const Row rows[] = {
        {"a P-256 point off the curve", Ecdh::kP256, offCurve},
        {"a compressed P-256 point", Ecdh::kP256, compressed},
        {"a P-256 value of zeros", Ecdh::kP256, infinity},
        {"an X25519 value of the wrong size", Ecdh::kX25519, Bytes(x25519.mPublic.begin(), x25519.mPublic.end() - 1)},
        // Points of small order give a secret of zeros, whatever this side's key.
        {"the X25519 point 0", Ecdh::kX25519, Bytes(32, 0)},
        {"the X25519 point 1", Ecdh::kX25519, [] {
             Bytes one(32, 0);
             one[0] = 1;
             return one;
         }()},
        {"a group this side does not speak", 24, Bytes(97, 4)},
        {"a P-256 point sent as X25519", Ecdh::kX25519, p256.mPublic},
    };
    for (const Row& row : rows) {
        Bytes ours(Ecdh::kMaxPublicSize, 0);
        Bytes secret(Ecdh::kSecretSize, 0x55);
        EXPECT_EQ(Ecdh::Exchange(row.mGroup, row.mPublic.data(), static_cast<int32_t>(row.mPublic.size()), ours.data(), secret.data()),
                  -1)
            << row.mName;
    }
}

} // namespace
