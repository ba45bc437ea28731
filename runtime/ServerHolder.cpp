#include "runtime/ServerHolder.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <new>

namespace Zazi::Messaging {

bool ServerHolder::Create(Allocator::ICoreAllocator* allocator, const char* logName) {
    if (mServer) {
        ZAZI_TRACE(2, "Messaging", 0, "%s: the server already exists", logName);
        return false;
    }
    if (!allocator) allocator = Allocator::GetDefaultAllocator();
    void* block = allocator->Alloc(sizeof(Server), mTag, mFlags, 8, 0);
    if (!block) {
        ZAZI_TRACE(2, "Messaging", 0, "%s: out of memory for the server", logName);
        return false;
    }
    mAllocator = allocator;
    mServer = new (block) Server(allocator);
    return mServer->Init();
}

void ServerHolder::Destroy() {
    Server* server = mServer;
    if (!server) return;
    server->Shutdown();
    // Cleared before the destructor runs: anything torn down with the server that reaches
    // for it finds none instead of a half-destroyed one.
    mServer = nullptr;
    server->~Server();
    mAllocator->Free(server, 0);
    mAllocator = nullptr;
}

} // namespace Zazi::Messaging
