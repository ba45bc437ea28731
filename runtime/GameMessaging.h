#pragma once
// The game message server: the instance of the message server that carries the game-wide
// messages (screens, scenes, store, sounds, social, telemetry). It lives from the base
// application's initialisation to its shutdown.

namespace Zazi::Allocator {
class ICoreAllocator;
}
namespace Zazi::Messaging {
class Server;
}

namespace Zazi::GameFoundation::GameMessaging {

// Builds the server on the allocator, which also serves all the server's own memory.
// False when it cannot be allocated or already exists.
bool CreateServer(Allocator::ICoreAllocator* allocator);
// Shuts the server down and frees it; queued messages are released undelivered.
void DestroyServer();
// Null before CreateServer and after DestroyServer.
Messaging::Server* GetServer();
bool HasServer();

} // namespace Zazi::GameFoundation::GameMessaging
