// Key derivation: the TLS pseudo-random functions, the SSL 3.0 derivation, the key block and
// the Finished verify data.
#include "net/crypto/CryptHash.h"
#include "net/crypto/CryptMem.h"
#include "net/crypto/Hmac.h"
#include "net/tls/ProtoTlsState.h"

#include <cstring>

namespace Zazi::Net::ProtoTls {
namespace {

// Turns TLS secrets into key material and into the check values that records and handshakes carry.
// Two primitives do the work: PHash, which stretches a secret over a seed with repeated HMACs, and
// the nested pad hashes of SSL 3.0. BuildSeed lays label and seeds end to end for the TLS paths,
// and the protocol version picks the construction. In SecureState the data runs from premaster to
// master secret to key block, so DeriveMasterSecret has to precede DeriveKeyBlock, and the record
// layer then cuts its MAC keys, cipher keys and IVs out of that block.
constexpr int32_t kMaxLabelLength = 128;
// Label and both seeds, or label and the handshake hashes.
constexpr int32_t kMaxSeedLength = kMaxLabelLength + 2 * kRandomSize;
constexpr int32_t kVerifyDataLength = 12;
// An MD5 digest of 16 bytes followed by a SHA-1 digest of 20.
constexpr int32_t kSsl3VerifyDataLength = 36;

constexpr uint8_t kSsl3Pad1 = 0x36;
constexpr uint8_t kSsl3Pad2 = 0x5C;

// With a 16-byte MD5 key the pad fills a 64-byte hash block exactly (16 + 48); with a 20-byte
// SHA-1 key it comes to 60.
int32_t Ssl3PadLength(int32_t hash) { return hash == CryptHash::kMd5 ? 48 : 40; }

// The TLS 1.0 and 1.1 function: P_MD5 over the first half of the secret XOR P_SHA-1 over the
// second half (the halves share the middle byte of an odd-length secret). At most a key
// block's length.
void PrfTls10(uint8_t* out, int32_t outLength, const uint8_t* secret, int32_t secretLength, const uint8_t* seed,
              int32_t seedLength) {
    // Rounds up, so a 5-byte secret gives two halves of 3: bytes 0 to 2 and bytes 2 to 4. An even
    // 48-byte secret splits cleanly into 24 and 24.
    const int32_t half = (secretLength + 1) / 2;
    // The SHA-1 stream needs a buffer of its own for the XOR, and its size sets this limit.
    const int32_t length = outLength < kKeyBlockSize ? outLength : kKeyBlockSize;
    uint8_t sha[kKeyBlockSize];
    PHash(out, length, secret, half, seed, seedLength, CryptHash::kMd5);
    // The secret and seed are read again here, after out was written, so out must not overlap
    // either of them.
    PHash(sha, length, secret + secretLength - half, half, seed, seedLength, CryptHash::kSha1);
    for (int32_t i = 0; i < length; ++i) out[i] ^= sha[i];
    CryptMem::Wipe(sha, sizeof(sha));
}

// label + seed1 + seed2 (each optional), the label cut to its limit. Returns the length.
int32_t BuildSeed(uint8_t* seed, const char* label, const uint8_t* seed1, int32_t seed1Length, const uint8_t* seed2,
                  int32_t seed2Length) {
    int32_t length = 0;
    // The terminating zero is not copied, so the seed bytes follow the label's last character
    // directly.
    while (label != nullptr && label[length] != '\0' && length < kMaxLabelLength) {
        seed[length] = static_cast<uint8_t>(label[length]);
        ++length;
    }
    if (seed1 != nullptr) {
        std::memcpy(seed + length, seed1, static_cast<size_t>(seed1Length));
        length += seed1Length;
    }
    if (seed2 != nullptr) {
        std::memcpy(seed + length, seed2, static_cast<size_t>(seed2Length));
        length += seed2Length;
    }
    return length;
}

// Without a chosen suite the answer is SHA-256, so callers may pass a null state.
int32_t PrfHashOf(const SecureState* secure) {
    return secure != nullptr && secure->mSuite != nullptr ? secure->mSuite->mPrfHash : CryptHash::kSha256;
}

} // namespace

void PHash(uint8_t* out, int32_t outLength, const uint8_t* secret, int32_t secretLength, const uint8_t* seed,
           int32_t seedLength, int32_t hash) {
    const int32_t digestSize = CryptHash::Size(hash);
    // An unknown hash or an empty request leaves out untouched.
    if (digestSize <= 0 || outLength <= 0) return;
    uint8_t a[CryptHash::kMaxDigestSize];
    uint8_t block[CryptHash::kMaxDigestSize];
    // A(1) = HMAC(secret, seed). Each output block is HMAC(secret, A(i) + seed), and A(i + 1) =
    // HMAC(secret, A(i)).
    Hmac::Generate(a, digestSize, seed, seedLength, secret, secretLength, hash);
    for (int32_t done = 0; done < outLength; done += digestSize) {
        const Hmac::Buffer parts[] = {{a, digestSize}, {seed, seedLength}};
        Hmac::GenerateMulti(block, digestSize, parts, 2, secret, secretLength, hash);
        // The last block is cut to fit: 12 bytes from SHA-256 take one turn and 12 of its 32
        // bytes, while 40 bytes take a full block and then 8.
        const int32_t piece = outLength - done < digestSize ? outLength - done : digestSize;
        std::memcpy(out + done, block, static_cast<size_t>(piece));
        // Advances the chain only after the block has used the current value; doing it earlier
        // would skip A(1) and change all the output.
        Hmac::Generate(a, digestSize, a, digestSize, secret, secretLength, hash);
    }
    CryptMem::Wipe(a, sizeof(a));
    CryptMem::Wipe(block, sizeof(block));
}

void DeriveKeys(const SecureState* secure, uint8_t* out, int32_t outLength, const uint8_t* secret, const uint8_t* seed1,
                const uint8_t* seed2, const char* label, uint16_t version) {
    if (outLength <= 0) return;
    // The newest version is tested first. Only this branch looks at secure, for the suite's hash;
    // the older ones have fixed hashes.
    if (version > kTls11) {
        uint8_t seed[kMaxSeedLength];
        const int32_t seedLength = BuildSeed(seed, label, seed1, kRandomSize, seed2, kRandomSize);
        PHash(out, outLength, secret, kMasterSecretSize, seed, seedLength, PrfHashOf(secure));
        return;
    }
    if (version >= kTls10) {
        uint8_t seed[kMaxSeedLength];
        const int32_t seedLength = BuildSeed(seed, label, seed1, kRandomSize, seed2, kRandomSize);
        PrfTls10(out, outLength, secret, kMasterSecretSize, seed, seedLength);
        return;
    }
    // SSL 3.0: block i is MD5(secret + SHA-1("A", "BB", "CCC"... + secret + seed1 + seed2)).
    const int32_t blocks = outLength / Md5::kDigestSize;
    // Each turn writes one whole 16-byte MD5 block, and the letters end at 'Z', which bounds the
    // output at 26 * 16 = 416 bytes.
    for (int32_t i = 0; i < blocks && i < 26; ++i) {
        uint8_t letters[26];
        // Turn 0 hashes "A", turn 1 "BB", turn 2 "CCC", which makes each block differ though
        // secret and seeds stay the same.
        std::memset(letters, 'A' + i, static_cast<size_t>(i + 1));
        uint8_t inner[Sha1::kDigestSize];
        Sha1::Context sha;
        Sha1::Init(&sha);
        Sha1::Update(&sha, letters, i + 1);
        Sha1::Update(&sha, secret, kMasterSecretSize);
        Sha1::Update(&sha, seed1, kRandomSize);
        Sha1::Update(&sha, seed2, kRandomSize);
        Sha1::Final(&sha, inner, sizeof(inner));
        Md5::Context md5;
        Md5::Init(&md5);
        Md5::Update(&md5, secret, kMasterSecretSize);
        Md5::Update(&md5, inner, sizeof(inner));
        Md5::Final(&md5, out + i * Md5::kDigestSize, Md5::kDigestSize);
        CryptMem::Wipe(inner, sizeof(inner));
    }
}

// Needs room in out for 36 bytes under SSL 3.0 and 12 otherwise; the return value says which was
// written. The TLS versions use label and ignore sender, SSL 3.0 does the reverse and reads
// exactly 4 bytes of sender.
int32_t ComputeFinished(uint8_t* out, const SecureState* secure, const char* label, const char* sender) {
    if (secure->mVersion > kTls11) {
        const int32_t hash = PrfHashOf(secure);
        // Finishing a hash ends it, so a copy is finished and the running handshake hash can still
        // take in later messages.
        Sha2::Context copy = hash == CryptHash::kSha384 ? secure->mHashSha384 : secure->mHashSha256;
        uint8_t digest[48];
        const int32_t digestSize = CryptHash::Size(hash);
        Sha2::Final(&copy, digest, digestSize);
        uint8_t seed[kMaxSeedLength];
        const int32_t seedLength = BuildSeed(seed, label, digest, digestSize, nullptr, 0);
        PHash(out, kVerifyDataLength, secure->mMasterSecret, kMasterSecretSize, seed, seedLength, hash);
        return kVerifyDataLength;
    }
    Md5::Context md5 = secure->mHashMd5;
    Sha1::Context sha = secure->mHashSha1;
    if (secure->mVersion >= kTls10) {
        uint8_t digests[Md5::kDigestSize + Sha1::kDigestSize];
        Md5::Final(&md5, digests, Md5::kDigestSize);
        Sha1::Final(&sha, digests + Md5::kDigestSize, Sha1::kDigestSize);
        uint8_t seed[kMaxSeedLength];
        // The two digests stand where the randoms would in a key derivation: 16 + 20 = 36 bytes
        // after the label.
        const int32_t seedLength = BuildSeed(seed, label, digests, sizeof(digests), nullptr, 0);
        PrfTls10(out, kVerifyDataLength, secure->mMasterSecret, kMasterSecretSize, seed, seedLength);
        return kVerifyDataLength;
    }
    // SSL 3.0: hash(master + pad2 + hash(messages + sender + master + pad1)), MD5 then SHA-1.
    uint8_t pad[48];
    uint8_t inner[Sha1::kDigestSize];
    // The copied context already holds the handshake messages, so sender, master secret and pad
    // simply continue that hash.
    Md5::Update(&md5, sender, 4);
    Md5::Update(&md5, secure->mMasterSecret, kMasterSecretSize);
    std::memset(pad, kSsl3Pad1, 48);
    Md5::Update(&md5, pad, 48);
    Md5::Final(&md5, inner, Md5::kDigestSize);
    // The same context is started afresh for the outer hash, once the inner digest has been saved.
    Md5::Init(&md5);
    Md5::Update(&md5, secure->mMasterSecret, kMasterSecretSize);
    std::memset(pad, kSsl3Pad2, 48);
    Md5::Update(&md5, pad, 48);
    Md5::Update(&md5, inner, Md5::kDigestSize);
    Md5::Final(&md5, out, Md5::kDigestSize);
    Sha1::Update(&sha, sender, 4);
    Sha1::Update(&sha, secure->mMasterSecret, kMasterSecretSize);
    std::memset(pad, kSsl3Pad1, 40);
    Sha1::Update(&sha, pad, 40);
    Sha1::Final(&sha, inner, Sha1::kDigestSize);
    Sha1::Init(&sha);
    Sha1::Update(&sha, secure->mMasterSecret, kMasterSecretSize);
    std::memset(pad, kSsl3Pad2, 40);
    Sha1::Update(&sha, pad, 40);
    Sha1::Update(&sha, inner, Sha1::kDigestSize);
    Sha1::Final(&sha, out + Md5::kDigestSize, Sha1::kDigestSize);
    return kSsl3VerifyDataLength;
}

void Ssl3Mac(uint8_t* out, int32_t outLength, const uint8_t* header, int32_t headerLength, const uint8_t* data,
             int32_t dataLength, const uint8_t* key, int32_t keyLength, int32_t hash) {
    const CryptHash::Row* row = CryptHash::Get(hash);
    // An unknown hash writes nothing to out.
    if (row == nullptr) return;
    const int32_t padLength = Ssl3PadLength(hash);
    uint8_t pad[48];
    uint8_t inner[CryptHash::kMaxDigestSize];
    CryptHash::Context context;
    row->mInit(&context, row->mDigestSize);
    row->mUpdate(&context, key, keyLength);
    std::memset(pad, kSsl3Pad1, sizeof(pad));
    row->mUpdate(&context, pad, padLength);
    // The header carries the sequence number, so the same data sent twice gets different MACs.
    row->mUpdate(&context, header, headerLength);
    row->mUpdate(&context, data, dataLength);
    row->mFinal(&context, inner, row->mDigestSize);
    row->mInit(&context, row->mDigestSize);
    row->mUpdate(&context, key, keyLength);
    std::memset(pad, kSsl3Pad2, sizeof(pad));
    row->mUpdate(&context, pad, padLength);
    row->mUpdate(&context, inner, row->mDigestSize);
    // A caller asking for fewer bytes than the digest has gets a shortened MAC.
    row->mFinal(&context, out, outLength < row->mDigestSize ? outLength : row->mDigestSize);
    CryptMem::Wipe(inner, sizeof(inner));
}

void DeriveMasterSecret(SecureState* secure, const uint8_t* premaster, int32_t length) {
    uint8_t seed[kMaxSeedLength];
    // Client random first, then server random. The key expansion in DeriveKeyBlock takes them the
    // other way round, and swapping either order gives keys the peer does not share.
    const int32_t seedLength = BuildSeed(seed, "master secret", secure->mClientRandom, kRandomSize, secure->mServerRandom, kRandomSize);
    PHash(secure->mMasterSecret, kMasterSecretSize, premaster, length, seed, seedLength, PrfHashOf(secure));
}

void DeriveKeyBlock(SecureState* secure) {
    // Repeated calls do nothing while the flag is set, so master secret, randoms, version and
    // suite must be final before the first one. SetupCipher reads the block and needs this call
    // before it.
    if (secure->mKeysDerived) return;
    DeriveKeys(secure, secure->mKeyBlock, kKeyBlockSize, secure->mMasterSecret, secure->mServerRandom,
               secure->mClientRandom, "key expansion", secure->mVersion);
    secure->mKeysDerived = true;
}

} // namespace Zazi::Net::ProtoTls
