#include "runtime/GameMessaging.h"

#include "runtime/ICoreAllocator.h"
#include "runtime/MessageServer.h"
#include "runtime/Trace.h"

#include <new>

namespace Zazi::GameFoundation::GameMessaging {

namespace {

Allocator::ICoreAllocator* gpAllocator = nullptr;
Messaging::Server* gpServer = nullptr;

} // namespace

bool CreateServer(Allocator::ICoreAllocator* allocator) {
    if (gpServer) {
        // A second server would orphan every subscription made on the first.
        ZAZI_TRACE(2, "Messaging", 0, "GameMessaging: the game server already exists");
        return false;
    }
    if (!allocator) allocator = Allocator::GetDefaultAllocator();
    void* block = allocator->Alloc(sizeof(Messaging::Server), "GameFoundation::GameMessaging::gpServer", 1, 8, 0);
    if (!block) {
        ZAZI_TRACE(2, "Messaging", 0, "GameMessaging: out of memory for the game server");
        return false;
    }
    gpAllocator = allocator;
    gpServer = new (block) Messaging::Server(allocator);
    return gpServer->Init();
}

void DestroyServer() {
    Messaging::Server* server = gpServer;
    if (!server) return;
    server->Shutdown();
    // Cleared before the destructor runs: anything torn down with the server that reaches
    // for it finds none instead of a half-destroyed one.
    gpServer = nullptr;
    server->~Server();
    gpAllocator->Free(server, 0);
    gpAllocator = nullptr;
}

Messaging::Server* GetServer() { return gpServer; }

bool HasServer() { return gpServer != nullptr; }

} // namespace Zazi::GameFoundation::GameMessaging
