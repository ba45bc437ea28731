/*
 * Forwards creation, lookup and destruction of the game message server to one file-local holder.
 */
#include "runtime/GameMessaging.h"

#include "runtime/ServerHolder.h"

namespace Zazi::GameFoundation::GameMessaging {

namespace {

// constinit rules out dynamic initialisation, so static initialisers elsewhere find the holder
// already initialised.
constinit Messaging::ServerHolder gServer("GameFoundation::GameMessaging::gpServer", 1);

} // namespace

bool CreateServer(Allocator::ICoreAllocator* allocator) { return gServer.Create(allocator, "GameMessaging"); }

void DestroyServer() { gServer.Destroy(); }

Messaging::Server* GetServer() { return gServer.Get(); }

bool HasServer() { return gServer.Get() != nullptr; }

} // namespace Zazi::GameFoundation::GameMessaging
