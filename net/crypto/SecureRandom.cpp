#include "net/crypto/SecureRandom.h"

#include "net/crypto/CryptMem.h"

#include <openssl/rand.h>
#include <sys/random.h>

#include <atomic>
#include <cerrno>

namespace Zazi::Net::SecureRandom {
namespace {

std::atomic<SystemSource> gSecureRandomSource{nullptr};
// Signals interrupt a waiting read; a source that reports nothing else this often is broken.
constexpr int kSecureRandomMaxInterruptions = 1000;

} // namespace

namespace {

// Flags 0: the call waits until the system's pool is initialised instead of returning weak bytes
// early in boot. A read may return fewer bytes than asked, or be interrupted.
int32_t Fill(SystemSource source, void* buffer, size_t wanted) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t filled = 0;
    int interruptions = 0;
    while (filled < wanted) {
        const ssize_t got = source(bytes + filled, wanted - filled, 0);
        if (got > 0) {
            filled += static_cast<size_t>(got);
            interruptions = 0;
        } else if (got < 0 && errno == EINTR && ++interruptions < kSecureRandomMaxInterruptions) {
            continue;
        } else {
            CryptMem::Wipe(buffer, wanted);
            return -1;
        }
    }
    return 0;
}

} // namespace

int32_t Get(void* buffer, int32_t length) {
    if (length <= 0) return length == 0 ? 0 : -1;
    if (buffer == nullptr) return -1;
    SystemSource source = gSecureRandomSource.load(std::memory_order_acquire);
    if (source == nullptr) {
        // libcrypto's generator, seeded from the system's and reseeded as it sees fit.
        if (RAND_bytes(static_cast<unsigned char*>(buffer), length) == 1) return 0;
        CryptMem::Wipe(buffer, static_cast<size_t>(length));
        return -1;
    }
    return Fill(source, buffer, static_cast<size_t>(length));
}

int32_t FromSystem(void* buffer, size_t length) {
    if (length == 0) return 0;
    if (buffer == nullptr) return -1;
    SystemSource source = gSecureRandomSource.load(std::memory_order_acquire);
    return Fill(source != nullptr ? source : &getrandom, buffer, length);
}

void SetSystemSource(SystemSource source) { gSecureRandomSource.store(source, std::memory_order_release); }

} // namespace Zazi::Net::SecureRandom
