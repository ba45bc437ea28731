/*
 * Keeps libcrypto cipher contexts ready for reuse, so that a call needs neither a new context nor,
 * when the key is unchanged, a new key schedule. The cipher getters fetch each algorithm once for
 * the process; the contexts themselves belong to one thread, which is why no lock is taken. Keyed
 * finds the context by cipher and direction, creates it at first use and loads the key and IV. Run
 * builds on it to process data in one step.
 */
#include "net/crypto/CipherScratch.h"

#include "net/crypto/CryptMem.h"

#include <cstring>

namespace Zazi::Net::CipherScratch {
namespace {

// Fetched once: a cipher named at each call would be looked up again each time.
const EVP_CIPHER* ScratchFetch(const char* name) { return EVP_CIPHER_fetch(nullptr, name, nullptr); }

// The first index into the tables of ScratchContexts; kScratchSlots is the count. ScratchSlotOf
// lists the ciphers in the same terms, so a new slot needs a case there too.
enum ScratchSlot { kCbc128, kCbc256, kEcb128, kEcb256, kGcm128, kGcm256, kScratchSlots };

// One thread's contexts, with a copy of the key each one holds. The second index is the direction:
// 1 encrypts, 0 decrypts.
struct ScratchContexts {
    EVP_CIPHER_CTX* mContexts[kScratchSlots][2] = {};
    // The key each context holds: a TLS connection's direction keeps its key from record to
    // record, and keying costs as much as a short record.
    uint8_t mKeys[kScratchSlots][2][32] = {};
    // Tells a key really loaded from the initial contents of mKeys; without it a key with those
    // same bytes would pass for held and the context would run unkeyed.
    bool mKeyed[kScratchSlots][2] = {};
    // Runs at thread exit. Slots never used are still null, which EVP_CIPHER_CTX_free accepts. The
    // key copies are plain bytes that libcrypto knows nothing of, so they are wiped here.
    ~ScratchContexts() {
        for (auto& slot : mContexts) {
            for (EVP_CIPHER_CTX*& context : slot) EVP_CIPHER_CTX_free(context);
        }
        CryptMem::Wipe(mKeys, sizeof(mKeys));
    }
};

thread_local ScratchContexts tScratch;

// Compares pointers, not algorithms: it recognises the ciphers that Cbc, Ecb and Gcm return, since
// each returns the same pointer every time. The same algorithm obtained in another way gives -1,
// and Keyed then returns null.
int32_t ScratchSlotOf(const EVP_CIPHER* cipher) {
    for (int32_t slot = 0; slot < kScratchSlots; ++slot) {
        const EVP_CIPHER* known = slot == kCbc128   ? Cbc(16)
                                  : slot == kCbc256 ? Cbc(32)
                                  : slot == kEcb128 ? Ecb(16)
                                  : slot == kEcb256 ? Ecb(32)
                                  : slot == kGcm128 ? Gcm(16)
                                                    : Gcm(32);
        if (known == cipher) return slot;
    }
    return -1;
}

} // namespace

// The first call fetches both key sizes, and the language makes that initialisation run once even
// with several threads. A fetch that fails stays null for the life of the process. Any other key
// length gives null as well, which Keyed turns into a failure.
const EVP_CIPHER* Cbc(int32_t keyLength) {
    static const EVP_CIPHER* const k128 = ScratchFetch("AES-128-CBC");
    static const EVP_CIPHER* const k256 = ScratchFetch("AES-256-CBC");
    return keyLength == 16 ? k128 : keyLength == 32 ? k256 : nullptr;
}

const EVP_CIPHER* Ecb(int32_t keyLength) {
    static const EVP_CIPHER* const k128 = ScratchFetch("AES-128-ECB");
    static const EVP_CIPHER* const k256 = ScratchFetch("AES-256-ECB");
    return keyLength == 16 ? k128 : keyLength == 32 ? k256 : nullptr;
}

const EVP_CIPHER* Gcm(int32_t keyLength) {
    static const EVP_CIPHER* const k128 = ScratchFetch("AES-128-GCM");
    static const EVP_CIPHER* const k256 = ScratchFetch("AES-256-GCM");
    return keyLength == 16 ? k128 : keyLength == 32 ? k256 : nullptr;
}

// The returned context still belongs to the thread's table: the caller must not free it, and the
// next call for the same cipher and direction resets it, so one operation has to be finished
// before another begins.
EVP_CIPHER_CTX* Keyed(const EVP_CIPHER* cipher, bool encrypt, const uint8_t* key, const uint8_t* iv) {
    const int32_t slot = cipher != nullptr ? ScratchSlotOf(cipher) : -1;
    if (slot < 0) return nullptr;
    const int direction = encrypt ? 1 : 0;
    EVP_CIPHER_CTX*& context = tScratch.mContexts[slot][direction];
    if (context == nullptr) {
        context = EVP_CIPHER_CTX_new();
        if (context == nullptr) return nullptr;
        // Binds the cipher and direction without a key. If that fails, the slot goes back to null
        // so that the next call starts afresh instead of using a half-made context.
        if (EVP_CipherInit_ex2(context, cipher, nullptr, nullptr, direction, nullptr) != 1) {
            EVP_CIPHER_CTX_free(context);
            context = nullptr;
            return nullptr;
        }
        // With padding on, decryption holds back the last full block until a final call; 32 bytes
        // would yield only 16, and Run would report failure.
        EVP_CIPHER_CTX_set_padding(context, 0);
    }
    const auto keyLength = static_cast<size_t>(EVP_CIPHER_get_key_length(cipher));
    uint8_t* held = tScratch.mKeys[slot][direction];
    bool& keyed = tScratch.mKeyed[slot][direction];
    const bool sameKey = keyed && CryptMem::Equal(held, key, static_cast<int32_t>(keyLength));
    // Cleared before the init and set again only after it succeeds, so a failure part way makes
    // the next call load the key anew instead of trusting the held copy.
    keyed = false;
    // The null cipher keeps the one bound at creation, and a null key keeps the schedule already
    // loaded while the IV is still set anew.
    if (EVP_CipherInit_ex2(context, nullptr, sameKey ? nullptr : key, iv, direction, nullptr) != 1) return nullptr;
    if (!sameKey) std::memcpy(held, key, keyLength);
    keyed = true;
    return context;
}

bool Run(const EVP_CIPHER* cipher, bool encrypt, const uint8_t* key, const uint8_t* iv, uint8_t* data, int32_t length) {
    EVP_CIPHER_CTX* context = Keyed(cipher, encrypt, key, iv);
    int written = 0;
    // The cipher may succeed and still write less than it was given: 20 bytes under CBC or ECB
    // produce 16 and keep 4 back. The length check turns that into a failure.
    return context != nullptr && EVP_CipherUpdate(context, data, &written, data, length) == 1 && written == length;
}

} // namespace Zazi::Net::CipherScratch
