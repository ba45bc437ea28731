#include "net/NetLock.h"

#include "net/NetCore.h"

namespace Zazi::Net {

void NetLock::Init(const char* name) { mName = name != nullptr ? name : "unknown"; }

// The mutex itself is made with the object and outlives every use of it; destroying only
// forgets the name, so that a late Enter from a thread still on its way out stays harmless.
void NetLock::Destroy() { mName = "unknown"; }

void NetLock::Enter() {
    if (NetCore::IsSingleThreaded()) return;
    mMutex.Lock();
}

void NetLock::Leave() {
    if (NetCore::IsSingleThreaded()) return;
    mMutex.Unlock();
}

bool NetLock::TryEnter() {
    if (NetCore::IsSingleThreaded()) return true;
    return mMutex.Lock(Zazi::Thread::kNoWait) > 0;
}

NetLock& NetLock::Global() {
    static NetLock lock;
    return lock;
}

} // namespace Zazi::Net
