#include "net/NetIdle.h"

#include "net/NetLock.h"

namespace Zazi::Net {
namespace {

struct NetIdleEntry {
    NetIdleCallback mCallback = nullptr;
    void* mData = nullptr;
};

// The list is read by the idle thread and changed by the callers' threads: every access holds
// the idle lock. Lock order: the idle lock before the library-wide lock, since the socket
// layer's idle pass takes the latter inside a pass.
NetLock gNetIdleLock;
NetIdleEntry gNetIdleEntries[NetIdle::kCapacity];
int32_t gNetIdleCount = 0;

} // namespace

void NetIdle::Init() {
    gNetIdleLock.Init("lib-idle");
    NetLockScope scope(gNetIdleLock);
    for (NetIdleEntry& entry : gNetIdleEntries) entry = NetIdleEntry{};
    gNetIdleCount = 0;
}

int32_t NetIdle::Add(NetIdleCallback callback, void* data) {
    if (callback == nullptr) return 0;
    NetLockScope scope(gNetIdleLock);
    if (gNetIdleCount >= kCapacity) return -1;
    gNetIdleEntries[gNetIdleCount] = NetIdleEntry{callback, data};
    return ++gNetIdleCount;
}

void NetIdle::Remove(NetIdleCallback callback, void* data) {
    NetLockScope scope(gNetIdleLock);
    for (int32_t i = 0; i < gNetIdleCount; ++i) {
        if (gNetIdleEntries[i].mCallback == callback && gNetIdleEntries[i].mData == data) {
            gNetIdleEntries[i] = NetIdleEntry{};
            return;
        }
    }
}

void NetIdle::Run() {
    if (!gNetIdleLock.TryEnter()) return;
    for (int32_t i = 0; i < gNetIdleCount;) {
        if (gNetIdleEntries[i].mCallback == nullptr) {
            // Removed: the last entry takes its place, and that one is looked at next.
            gNetIdleEntries[i] = gNetIdleEntries[gNetIdleCount - 1];
            gNetIdleEntries[gNetIdleCount - 1] = NetIdleEntry{};
            --gNetIdleCount;
            continue;
        }
        const NetIdleEntry entry = gNetIdleEntries[i];
        entry.mCallback(entry.mData);
        ++i;
    }
    gNetIdleLock.Leave();
}

void NetIdle::Sync() {
    gNetIdleLock.Enter();
    gNetIdleLock.Leave();
}

int32_t NetIdle::Count() {
    NetLockScope scope(gNetIdleLock);
    return gNetIdleCount;
}

} // namespace Zazi::Net
