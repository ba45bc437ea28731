// Host-name lookups: one short-lived thread each, answers kept in the host cache.
#include "net/MurkMem.h"
#include "net/NetAddr.h"
#include "net/NetSocket.h"
#include "net/NetSocketState.h"

#include <netdb.h>
#include <pthread.h>
#include <sys/socket.h>

#include <cstring>

namespace Zazi::Net {
namespace {

// Carries the two pointers through the single argument of a thread. The thread frees it, or
// Resolve does when no thread could be started.
struct LookupTask {
    NetSocketState* mState;
    NetLookup* mLookup;
};

} // namespace

// Gives back one hold but frees nothing; the record stays in the list until FreeLookup takes it
// out.
void NetLookup::Release() {
    NetLockScope scope(NetLock::Global());
    if (mHolders > 0) --mHolders;
}

void NetSocketState::FreeLookup(NetLookup* lookup) {
    // Walks the links rather than the records, so the head needs no case of its own. No lock is
    // taken here: the caller must hold the library-wide one, under which Resolve reads and changes
    // this list.
    NetLookup** link = &mLookups;
    while (*link != nullptr && *link != lookup) link = &(*link)->mNext;
    if (*link != nullptr) *link = lookup->mNext;
    if (lookup->mHoldsMapping) {
        // The record's own hold on the IPv6 address behind its virtual address.
        mAddrMap.Release(reinterpret_cast<const sockaddr*>(&lookup->mMapped), sizeof(lookup->mMapped));
    }
    MurkDelete(lookup, kMemTagSocket, mGroup);
}

void NetSocket::CompleteLookup(NetSocketState* state, NetLookup* lookup) {
    addrinfo hints{};
    hints.ai_flags = AI_ADDRCONFIG | AI_V4MAPPED;
    hints.ai_family = AF_UNSPEC;
    // Naming one socket type and protocol keeps getaddrinfo from listing each address once per
    // type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* results = nullptr;
    // Runs before the lock is taken, because it can block for seconds and would stop every other
    // user of the library-wide lock.
    const int failed = getaddrinfo(lookup->mName, nullptr, &hints, &results);

    NetLockScope scope(NetLock::Global());
    int32_t outcome = NetLookup::kFailed;
    if (failed == 0 && results != nullptr) {
        const addrinfo* chosen = nullptr;
        // Takes the first IPv4 answer wherever it stands in the list, since callers hold IPv4
        // addresses. Only when there is none is the first IPv6 answer mapped to a virtual address.
        for (const addrinfo* result = results; result != nullptr && chosen == nullptr; result = result->ai_next) {
            if (result->ai_family == AF_INET) chosen = result;
        }
        if (chosen != nullptr) {
            lookup->mAddress = NetAddr::GetAddress(chosen->ai_addr);
            outcome = NetLookup::kDone;
        } else if (results->ai_family == AF_INET6 && results->ai_addrlen >= sizeof(sockaddr_in6)) {
            const uint32_t mapped = state->mAddrMap.Map(results->ai_addr, static_cast<int32_t>(results->ai_addrlen));
            if (mapped != SocketAddrMap::kFailed) {
                lookup->mAddress = mapped;
                std::memcpy(&lookup->mMapped, results->ai_addr, sizeof(lookup->mMapped));
                // A ::ffff: or all-zero answer is no entry of the map.
                lookup->mHoldsMapping = mapped != 0 && (mapped >> 24) == 0;
                outcome = NetLookup::kDone;
            }
        }
        // Failures are not cached, so the next Resolve of the name asks the platform again.
        if (outcome == NetLookup::kDone && state->mHostCache != nullptr) {
            state->mHostCache->Add(lookup->mName, lookup->mAddress);
        }
    }
    if (results != nullptr) freeaddrinfo(results);
    // Stored last with release order, so that a reader who acquires kDone also sees the address
    // written above.
    lookup->mState.store(outcome, std::memory_order_release);
}

void* NetSocket::LookupThread(void* context) {
    pthread_setname_np(pthread_self(), "net-lookup");
    auto* task = static_cast<LookupTask*>(context);
    NetSocketState* state = task->mState;
    NetLookup* lookup = task->mLookup;
    // Both pointers are already copied out, and the group is read from the state, so the task can
    // go before the long call.
    MurkDelete(task, kMemTagSocket, state->mGroup);
    CompleteLookup(state, lookup);
    lookup->Release();  // the thread's own hold
    // Last: once the count drops, shutdown may free the state.
    state->mLookupThreads.fetch_sub(1, std::memory_order_acq_rel);
    return nullptr;
}

NetLookup* NetSocket::Resolve(const char* name, int32_t timeoutMs) {
    NetSocketState* state = NetSocketState::Get();
    if (state == nullptr || name == nullptr || timeoutMs < 0) return nullptr;
    NetLockScope scope(NetLock::Global());
    for (NetLookup* pending = state->mLookups; pending != nullptr; pending = pending->mNext) {
        // Joins only a lookup still under way. A finished record is not reused; a new one is made
        // and usually answered from the cache.
        if (pending->GetState() == NetLookup::kPending && std::strcmp(pending->mName, name) == 0) {
            ++pending->mHolders;
            return pending;
        }
    }
    NetLookup* lookup = MurkNew<NetLookup>(kMemTagSocket, state->mGroup);
    if (lookup == nullptr) return nullptr;
    // The caller's hold. Every record returned carries one for the caller, failed ones included,
    // so a non-null result does not mean success.
    lookup->mHolders = 1;
    lookup->mNext = state->mLookups;
    state->mLookups = lookup;
    // The length must leave room for the terminator, which is what keeps the strcpy below within
    // the field.
    if (strnlen(name, sizeof(lookup->mName)) >= sizeof(lookup->mName)) {
        lookup->mState.store(NetLookup::kFailed, std::memory_order_release);
        return lookup;
    }
    std::strcpy(lookup->mName, name);

    uint8_t bytes[4];
    // Only a name that is wholly a dotted address is one: "127.0.0.1.example" is a name to look
    // up, not the loopback address.
    if (std::strspn(name, "0123456789.") == std::strlen(name) && NetAddr::ParseDotted(name, bytes) == 0) {
        lookup->mAddress = NetAddr::ParseDotted(name);
        lookup->mState.store(NetLookup::kDone, std::memory_order_release);
        return lookup;
    }
    // 0 from the cache means no entry.
    if (const uint32_t cached = state->mHostCache->Lookup(name)) {
        lookup->mAddress = cached;
        lookup->mState.store(NetLookup::kDone, std::memory_order_release);
        return lookup;
    }
    if (state->mSingleThreaded) {
        // Without threads of its own the library can only ask the platform here and now.
        CompleteLookup(state, lookup);
        return lookup;
    }

    auto* task = MurkNew<LookupTask>(kMemTagSocket, state->mGroup, LookupTask{state, lookup});
    if (task == nullptr) {
        lookup->mState.store(NetLookup::kFailed, std::memory_order_release);
        return lookup;
    }
    // The thread's hold is taken before it starts, making two, so the record survives even when
    // the caller releases it at once. LookupThread gives it back.
    ++lookup->mHolders;
    // Counted before the thread exists; counted inside it, shutdown could see zero and free the
    // state while the thread was about to use it.
    state->mLookupThreads.fetch_add(1, std::memory_order_acq_rel);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nobody joins a lookup thread; the count of running ones takes the place of a join.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, &NetSocket::LookupThread, task);
    pthread_attr_destroy(&attributes);
    if (started != 0) {
        // No thread will run, so its hold, its count and its task are undone here, and the caller
        // gets a failed record.
        --lookup->mHolders;
        state->mLookupThreads.fetch_sub(1, std::memory_order_acq_rel);
        MurkDelete(task, kMemTagSocket, state->mGroup);
        lookup->mState.store(NetLookup::kFailed, std::memory_order_release);
    }
    return lookup;
}

} // namespace Zazi::Net
