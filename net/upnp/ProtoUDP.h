#pragma once
// A datagram endpoint with a receive ring: Update moves datagrams from the socket into a fixed
// ring of slots, Recv takes them out in arrival order. One slot always stays empty, so a ring
// of n slots holds n - 1 datagrams; the rest wait in the socket.
#include <cstdint>

struct sockaddr;

namespace Zazi::Net::ProtoUDP {

struct Endpoint;

// An endpoint for datagrams of at most maxSize bytes in a ring of the given slots (at least
// 2), or null.
Endpoint* Create(int32_t maxSize, int32_t slots);
void Destroy(Endpoint* endpoint);
// Opens a datagram socket bound to the IPv4 any-address at the port (0: the platform picks);
// an open one is closed first. -1 when no socket can be opened, else the bind's result.
int32_t Bind(Endpoint* endpoint, int32_t port);
// The send's result; -1 without socket.
int32_t Send(Endpoint* endpoint, const void* data, int32_t length, const sockaddr* address);
// Fills the ring from the socket; does nothing while Recv holds the ring.
void Update(Endpoint* endpoint);
// The oldest datagram: its length, 0 when none waits, -1 without socket or when the buffer is
// smaller than it (it then stays for the next call).
int32_t Recv(Endpoint* endpoint, void* buffer, int32_t size, sockaddr* source);
// The bound port (host order), 0 without socket.
int32_t Port(Endpoint* endpoint);

} // namespace Zazi::Net::ProtoUDP
