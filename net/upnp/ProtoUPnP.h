#pragma once
// The UPnP port-mapping client: finds the home router by SSDP discovery, reads its device
// description over HTTP and talks to its WAN connection service with SOAP requests (external
// address, look up, add and delete a UDP port mapping), step by step through short macros of
// four-character commands. One shared state with a reference count.
//
// The discovery address is a setting ('ssdp': IPv4 address and port), by default the SSDP
// multicast group 239.255.255.250 port 1900; tests point it at the loopback address. Texts from
// the router that reach a request (service types, URLs) are refused when they hold characters
// that could end a header line or an XML element.
#include <cstdint>

namespace Zazi::Net::ProtoUPnP {

struct Client;

enum StatusBit : int32_t {
    kFoundAnswer = 1,
    kFoundService = 2,
    kHaveAddress = 4,
    kMappingAdded = 8,
    kMappingDeleted = 16,
};

// The shared state (one more reference when it exists), or null.
Client* Create();
// One reference less; freed at none.
void Destroy(Client* client);
// Commands and settings by selector (see the source); -1 when refused.
int32_t Control(Client* client, uint32_t selector, int32_t value, int32_t value2, void* pointer);
int32_t Status(Client* client, uint32_t selector, void* buffer, int32_t size);
// One pass: the next macro step, discovery, and the request in progress.
int32_t Update(void* client);

} // namespace Zazi::Net::ProtoUPnP
