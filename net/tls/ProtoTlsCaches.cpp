// The module's shared state: the session cache and the certificate-verification cache, both
// touched only under the module's lock, and the module's start and stop.
#include "net/MurkMem.h"
#include "net/NetText.h"
#include "net/crypto/CryptMem.h"
#include "net/crypto/ProtoTlsCAStore.h"
#include "net/tls/ProtoTlsState.h"

#include "runtime/StringFunctions.h"

#include <atomic>
#include <cstring>

namespace Zazi::Net::ProtoTls {
namespace {

// Two fixed tables of this many entries let later connections skip work: one keeps session ids
// with their master secrets, the other digests of certificate lists already verified. Both live in
// one ModuleState that Startup publishes through an atomic pointer and Shutdown takes away;
// without it the cache functions answer a miss or do nothing. They scan and change the tables
// under the module's lock. Entries carry the trust generation they were made under, and a lookup
// passes over those from another one, so a change of trust retires both kinds at once.
constexpr int32_t kCacheEntries = 32;

// A session is keyed by the server's name and port: resuming skips the certificate, so a
// session verified for one name must never be resumed for another name that shares the
// address (shared hosting, content networks).
struct SessionEntry {
    bool mUsed;
    uint32_t mLastUse;
    // Resuming skips the certificate: a session of an older trust generation is not resumed.
    uint32_t mGeneration;
    uint16_t mPort;
    char mHost[kHostSize];
    uint8_t mMasterSecret[kMasterSecretSize];
    uint8_t mSessionId[kSessionIdSize];
};

struct VerifiedListEntry {
    // Tick of the store, not of the last hit: FindVerifiedList does not move it, so an entry's
    // lifetime runs from when it was stored.
    uint32_t mStored;
    uint32_t mGeneration;
    int32_t mLength;  // 0: free
    uint8_t mDigest[20];
};

struct ModuleState {
    // The group the state was allocated from, kept because Shutdown must free it to the same one,
    // whatever group is current by then.
    NetMemGroup mGroup;
    NetLock mLock;  // "ProtoTls Global State"
    SessionEntry mSessions[kCacheEntries];
    VerifiedListEntry mVerifiedLists[kCacheEntries];
};

std::atomic<ModuleState*> gProtoTlsModule{nullptr};
// The system's trust store is read once per process: roots stay through every restart.
std::atomic<bool> gProtoTlsSystemRootsLoaded{false};

bool SessionIdIsZero(const uint8_t sessionId[kSessionIdSize]) {
    uint8_t any = 0;
    for (int32_t i = 0; i < kSessionIdSize; ++i) any |= sessionId[i];
    return any == 0;
}

void ClearSession(SessionEntry* entry) {
    // Wiping the whole entry removes the secret and also drops mUsed, which is what frees the
    // slot.
    CryptMem::Wipe(entry, sizeof(*entry));
}

} // namespace

int32_t Startup() {
    const NetMemGroup group = NetCore::CurrentMemGroup();
    auto* module = MurkNew<ModuleState>(kMemTagSsl, group);
    if (module == nullptr) return -1;
    std::memset(module->mSessions, 0, sizeof(module->mSessions));
    std::memset(module->mVerifiedLists, 0, sizeof(module->mVerifiedLists));
    module->mGroup = group;
    module->mLock.Init("ProtoTls Global State");
    ModuleState* expected = nullptr;
    // Publishes the state only once it is filled in, and only if no other is in place; the loser
    // of two concurrent starts frees its own copy and answers -1.
    if (!gProtoTlsModule.compare_exchange_strong(expected, module, std::memory_order_acq_rel)) {
        MurkDelete(module, kMemTagSsl, group);
        return -1;
    }
    if (!gProtoTlsSystemRootsLoaded.exchange(true, std::memory_order_acq_rel)) LoadRoots(kSystemRootsPath, 0);
    return 0;
}

void Shutdown() {
    // Swapping in null first makes later cache calls miss and lets just one of two Shutdown calls
    // free the state. No cache call may still be running here, since it would be using the lock
    // and tables that are freed below.
    ModuleState* module = gProtoTlsModule.exchange(nullptr, std::memory_order_acq_rel);
    if (module == nullptr) return;
    module->mLock.Destroy();
    // The master secrets go with the state, and the client keys prepared for signing with them.
    CryptMem::Wipe(module->mSessions, sizeof(module->mSessions));
    Rsa::ForgetKeys();
    MurkDelete(module, kMemTagSsl, module->mGroup);
}

bool LookupSession(const char* host, uint16_t port, uint8_t sessionId[kSessionIdSize],
                   uint8_t masterSecret[kMasterSecretSize]) {
    ModuleState* module = gProtoTlsModule.load(std::memory_order_acquire);
    if (module == nullptr || host == nullptr || host[0] == '\0') return false;
    NetLockScope scope(module->mLock);
    for (SessionEntry& entry : module->mSessions) {
        // Names compare without regard to case. An entry of another trust generation is passed
        // over, not removed; the next StoreSession for the same name and port overwrites it.
        if (!entry.mUsed || entry.mPort != port || Zazi::StdC::Stricmp(entry.mHost, host) != 0 ||
            entry.mGeneration != TrustGeneration()) {
            continue;
        }
        entry.mLastUse = NetCore::TickMs();
        std::memcpy(sessionId, entry.mSessionId, kSessionIdSize);
        std::memcpy(masterSecret, entry.mMasterSecret, kMasterSecretSize);
        return true;
    }
    return false;
}

void StoreSession(const char* host, uint16_t port, const uint8_t sessionId[kSessionIdSize],
                  const uint8_t masterSecret[kMasterSecretSize]) {
    ModuleState* module = gProtoTlsModule.load(std::memory_order_acquire);
    if (module == nullptr || host == nullptr || host[0] == '\0' || SessionIdIsZero(sessionId)) return;
    NetLockScope scope(module->mLock);
    const uint32_t now = NetCore::TickMs();
    SessionEntry* chosen = nullptr;
    // Looks for the same name and port first, so that a server has at most one entry and a new
    // session replaces the old; a free slot comes next and eviction last.
    for (SessionEntry& entry : module->mSessions) {
        if (entry.mUsed && entry.mPort == port && Zazi::StdC::Stricmp(entry.mHost, host) == 0) {
            chosen = &entry;
            break;
        }
    }
    for (int32_t i = 0; chosen == nullptr && i < kCacheEntries; ++i) {
        if (!module->mSessions[i].mUsed) chosen = &module->mSessions[i];
    }
    if (chosen == nullptr) {
        // The least recently used; the first of equals.
        chosen = &module->mSessions[0];
        for (SessionEntry& entry : module->mSessions) {
            // For example, with now at 5000, an entry last used at 1000 (age 4000) displaces a
            // candidate last used at 4000 (age 1000).
            if (TickDiff(now, entry.mLastUse) > TickDiff(now, chosen->mLastUse)) chosen = &entry;
        }
    }
    ClearSession(chosen);
    chosen->mUsed = true;
    chosen->mLastUse = now;
    chosen->mGeneration = TrustGeneration();
    chosen->mPort = port;
    NetText::CopyZ(chosen->mHost, host, sizeof(chosen->mHost));
    std::memcpy(chosen->mSessionId, sessionId, kSessionIdSize);
    std::memcpy(chosen->mMasterSecret, masterSecret, kMasterSecretSize);
}

void InvalidateSession(const uint8_t sessionId[kSessionIdSize]) {
    ModuleState* module = gProtoTlsModule.load(std::memory_order_acquire);
    if (module == nullptr || SessionIdIsZero(sessionId)) return;
    NetLockScope scope(module->mLock);
    // No early exit: the same id may be stored under several names or ports, and each copy has to
    // go.
    for (SessionEntry& entry : module->mSessions) {
        if (entry.mUsed && std::memcmp(entry.mSessionId, sessionId, kSessionIdSize) == 0) ClearSession(&entry);
    }
}

bool FindVerifiedList(int32_t length, const uint8_t digest[20]) {
    ModuleState* module = gProtoTlsModule.load(std::memory_order_acquire);
    if (module == nullptr || length <= 0) return false;
    NetLockScope scope(module->mLock);
    const uint32_t now = NetCore::TickMs();
    const uint32_t generation = TrustGeneration();
    bool found = false;
    for (VerifiedListEntry& entry : module->mVerifiedLists) {
        if (entry.mLength == 0) continue;
        // The unsigned cast turns a negative difference into a huge one, so an entry that seems to
        // come from the future counts as expired too. Dropping stale entries here frees their
        // slots for StoreVerifiedList.
        if (static_cast<uint32_t>(TickDiff(now, entry.mStored)) > kVerifiedListLifetimeMs || entry.mGeneration != generation) {
            entry.mLength = 0;
            continue;
        }
        if (entry.mLength == length && std::memcmp(entry.mDigest, digest, sizeof(entry.mDigest)) == 0) found = true;
    }
    return found;
}

void StoreVerifiedList(int32_t length, const uint8_t digest[20], uint32_t generation) {
    ModuleState* module = gProtoTlsModule.load(std::memory_order_acquire);
    // Trust that changed during the walk may no longer vouch for the list.
    if (module == nullptr || length <= 0 || generation != TrustGeneration()) return;
    NetLockScope scope(module->mLock);
    const uint32_t now = NetCore::TickMs();
    VerifiedListEntry* chosen = nullptr;
    for (VerifiedListEntry& entry : module->mVerifiedLists) {
        if (entry.mLength == 0) {
            chosen = &entry;
            break;
        }
    }
    if (chosen == nullptr) {
        chosen = &module->mVerifiedLists[0];
        for (VerifiedListEntry& entry : module->mVerifiedLists) {
            if (TickDiff(now, entry.mStored) > TickDiff(now, chosen->mStored)) chosen = &entry;
        }
    }
    chosen->mStored = now;
    chosen->mGeneration = generation;
    chosen->mLength = length;
    std::memcpy(chosen->mDigest, digest, sizeof(chosen->mDigest));
}

} // namespace Zazi::Net::ProtoTls
