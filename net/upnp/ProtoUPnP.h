#pragma once
// The UPnP port-mapping client: finds the home router by SSDP discovery, reads its device
// description and talks to its WAN connection service. One shared state with a reference
// count.
#include <cstdint>

namespace Zazi::Net::ProtoUPnP {

struct Client;

// Stand-in until the UPnP client is built: the shared state exists so that start-up and
// shutdown run their steps, but every command is refused (-1) and nothing is sent.
Client* Create();
void Destroy(Client* client);
// -1: no command is carried out yet.
int32_t Control(Client* client, uint32_t selector, int32_t value, int32_t value2, void* pointer);
// 'stat' 0 (nothing found or mapped); every other selector -1.
int32_t Status(Client* client, uint32_t selector, void* buffer, int32_t size);

} // namespace Zazi::Net::ProtoUPnP
